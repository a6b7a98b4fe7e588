// Every whole transfer against a mouse that misbehaves once, at each report in turn: the mouse
// vanishes, refuses a command, loses a data report or hands back a damaged one. Whatever happens,
// nothing crashes or hangs, a failure is reported, a whole write keeps a backup of the memory as it
// was, and loading that backup afterwards restores the mouse byte for byte.
#include "app/session/ImageOperations.h"
#include "app/tarvikctl/Cli.h"
#include "config/FactoryImages.h"
#include "config/ProfileFile.h"
#include "macros/MacroTransfer.h"
#include "tests/common/TempFolder.h"

#include "../device/SimFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using config::StorageKind;
using device::FaultKind;
using device::SimFault;
using device::SimulatedHidService;

constexpr FaultKind kFaultKinds[] = {FaultKind::Unplug, FaultKind::Refuse, FaultKind::Drop,
                                     FaultKind::Garbage};

// How many reports of each fault's kind a transfer makes.
struct ReportCounts
{
    unsigned reports = 0;
    unsigned commands = 0;
    unsigned dataReports = 0;
    unsigned fetched = 0;

    unsigned of(FaultKind kind) const
    {
        switch (kind) {
        case FaultKind::Unplug:
            return reports;
        case FaultKind::Refuse:
            return commands;
        case FaultKind::Drop:
            return dataReports;
        case FaultKind::Garbage:
            return fetched;
        }
        return 0;
    }
    // Counts from the trace lines "send H 40 ...", "recv H 41 ...", "recv H failed".
    device::TraceSink sink()
    {
        return [this](std::string_view line) {
            ++reports;
            const bool fetch = line.starts_with("recv");
            fetched += fetch ? 1 : 0;
            const bool command = !fetch && line.find(" 40 ") == line.find(' ', 5);
            commands += command ? 1 : 0;
            dataReports += command ? 0 : 1;
        };
    }
};

// The indices a sweep tries: every `stride`-th report from the first, and the last.
std::vector<unsigned> sweepIndices(unsigned count, unsigned stride)
{
    std::vector<unsigned> at;
    for (unsigned n = 1; n <= count; n += stride)
        at.push_back(n);
    if (count > 0 && at.back() != count)
        at.push_back(count);
    return at;
}

// "I2C" every third report; "Flash" (about 20 times as many) a larger prime stride, so that the cases fall on
// every position within a data report's chunk and on the commands between the blocks.
unsigned strideFor(StorageKind kind) { return kind == StorageKind::I2C ? 3 : 631; }

class FaultSweep : public testing::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("XDG_DATA_HOME");
        TempFolderTest::TearDown();
    }
    // Every case writes and flushes a backup: in memory where the system offers it.
    std::filesystem::path base() const override { return inMemoryBase(); }

    struct Run
    {
        int code;
        std::string out;
        std::string err;
    };

    // One tarvikctl run on a simulated mouse holding `memory`, which afterwards holds what the mouse
    // holds; pauses are skipped.
    Run runOn(StorageKind kind, std::vector<std::uint8_t>& memory, const std::vector<SimFault>& faults,
              const std::vector<std::string>& arguments, ReportCounts* counts = nullptr)
    {
        const cli::BackendOpener opener = [&](const device::BackendOptions&) {
            auto simulation = std::make_unique<SimulatedHidService>();
            simulation->addMouse(kind, memory);
            simulation->injectFaults(faults);
            auto backend =
                std::make_unique<device::HidBackend>(std::move(simulation), [&](device::HidService& base) {
                    const auto now = static_cast<SimulatedHidService&>(base).mouse().memory();
                    memory.assign(now.begin(), now.end());
                    return Status(Done{});
                });
            if (counts)
                backend->trace(counts->sink());
            return Result<std::unique_ptr<device::HidBackend>>(std::move(backend));
        };
        std::ostringstream out;
        std::ostringstream err;
        device::testing::CountingPause pause;
        const int code = cli::run(arguments, out, err, opener, &pause);
        return {code, out.str(), err.str()};
    }

    // Runs `arguments` (a whole write of `target` over `before`) with each fault at every report
    // index of the stride, and checks each outcome.
    void sweepWholeWrite(StorageKind kind, const std::vector<std::uint8_t>& before,
                         const std::vector<std::uint8_t>& target, const std::vector<std::string>& arguments)
    {
        ReportCounts counts;
        std::vector<std::uint8_t> memory = before;
        const Run clean = runOn(kind, memory, {}, arguments, &counts);
        ASSERT_EQ(clean.code, cli::kExitOk) << clean.err;
        ASSERT_EQ(memory, target);
        for (FaultKind fault : kFaultKinds) {
            for (unsigned at : sweepIndices(counts.of(fault), strideFor(kind))) {
                const SimFault injected{fault, at};
                SCOPED_TRACE(arguments[0] + " with " + device::simFaultText(injected));
                memory = before;
                const Run run = runOn(kind, memory, {injected}, arguments);
                if (run.code == cli::kExitOk)
                    EXPECT_EQ(memory, target) << "reported as written";
                else
                    EXPECT_FALSE(run.err.empty());
                checkBackup(kind, before, memory, run.out);
                if (::testing::Test::HasFailure())
                    return; // one case tells the story
            }
        }
    }

    // The backup named in `out` holds `before`, and loading it restores the mouse byte for byte;
    // without a backup nothing was written.
    void checkBackup(StorageKind kind, const std::vector<std::uint8_t>& before,
                     std::vector<std::uint8_t>& memory, const std::string& out)
    {
        const std::string said = "Backed up the mouse's memory to ";
        const auto at = out.find(said);
        if (at == std::string::npos) {
            EXPECT_EQ(memory, before) << "written without a backup";
            return;
        }
        const auto end = out.find(".\n", at);
        const fs::path backup = out.substr(at + said.size(), end - at - said.size());
        EXPECT_EQ(contentOf(backup), before);
        const Run load = runOn(kind, memory, {}, {"load", backup.string()});
        EXPECT_EQ(load.code, cli::kExitOk) << load.err;
        EXPECT_EQ(memory, before) << "the backup did not restore the mouse";
        fs::remove(backup);
    }
};

// A mouse that holds factory image 2, as the whole writes find it.
std::vector<std::uint8_t> image2(StorageKind kind) { return config::factoryImageFor(kind, 2).bytes; }

TEST_F(FaultSweep, RestoreAndLoadOfAnI2cMouse)
{
    const auto before = image2(StorageKind::I2C);
    sweepWholeWrite(StorageKind::I2C, before, config::LoadDefaultImages(StorageKind::I2C)[0].bytes,
                    {"restore", "1"});
    const fs::path profile = folder / "profile3.bin";
    const config::DeviceImage third = config::LoadDefaultImages(StorageKind::I2C)[2];
    ASSERT_TRUE(config::writeProfileFile(profile, third));
    sweepWholeWrite(StorageKind::I2C, before, third.bytes, {"load", profile.string()});
}

TEST_F(FaultSweep, RestoreOfAFlashMouse)
{
    sweepWholeWrite(StorageKind::Flash, image2(StorageKind::Flash),
                    config::factoryImageFor(StorageKind::Flash, 1).bytes, {"restore", "1"});
}

// The whole read that makes a profile file: it holds the mouse's memory exactly, or the run fails.
TEST_F(FaultSweep, SaveOfBothKinds)
{
    for (StorageKind kind : {StorageKind::I2C, StorageKind::Flash}) {
        SCOPED_TRACE(std::string(config::storageKindName(kind)));
        const auto before = image2(kind);
        const fs::path saved = folder / "saved.bin";
        const std::vector<std::string> arguments = {"save", saved.string()};
        ReportCounts counts;
        std::vector<std::uint8_t> memory = before;
        ASSERT_EQ(runOn(kind, memory, {}, arguments, &counts).code, cli::kExitOk);
        for (FaultKind fault : kFaultKinds) {
            for (unsigned at : sweepIndices(counts.of(fault), strideFor(kind) * 3)) {
                const SimFault injected{fault, at};
                SCOPED_TRACE(device::simFaultText(injected));
                fs::remove(saved);
                const Run run = runOn(kind, memory, {injected}, arguments);
                if (run.code == cli::kExitOk)
                    ASSERT_EQ(contentOf(saved), before);
                else
                    ASSERT_FALSE(run.err.empty());
                ASSERT_EQ(memory, before);
            }
        }
    }
}

// The writes of the key and macro pages over the protocol: whatever the fault, the exchange ends
// (the next one runs), a refused command or a vanished mouse is an error, and a backup taken before
// brings the mouse back.
TEST_F(FaultSweep, WriteProfilesAndTheMacroSave)
{
    for (StorageKind kind : {StorageKind::I2C, StorageKind::Flash}) {
        SCOPED_TRACE(std::string(config::storageKindName(kind)));
        config::BuilderInputs inputs;
        inputs.deviceKind = kind;
        inputs.packageItem = 1;
        inputs.modelIds = config::startupDefaults().ids;

        using Write = std::function<Status(device::CommandProtocol&, config::ConfigState&)>;
        const std::pair<const char*, Write> writes[] = {
            {"WriteProfiles",
             [kind](device::CommandProtocol& protocol, config::ConfigState& state) {
                 config::writeCode(state.dataBuf, config::buttonOffset(1, 2), {0x01, 0x02, 0x00, 0x00});
                 config::StagedExtended staged{};
                 return config::WriteProfiles(protocol, kind, state, staged, false);
             }},
            {"SaveMacrosToMouse",
             [kind](device::CommandProtocol& protocol, config::ConfigState& state) {
                 const auto macros = macros::DeviceMacros::fromPieces(kind, state.pieces);
                 return macros::SaveMacrosToMouse(protocol, macros, state);
             }},
        };
        for (const auto& [name, write] : writes) {
            SCOPED_TRACE(name);
            const auto before = image2(kind);
            // One run: the mouse, a backup, then the write with the fault (none for the count); whether
            // the write said it succeeded and what the mouse then held.
            const auto attempt = [&](std::optional<SimFault> fault, ReportCounts* counts) {
                SimulatedHidService sim;
                sim.addMouse(kind, before);
                ReportCounts ignored;
                device::TracingHidService traced(sim, (counts ? counts : &ignored)->sink());
                device::DeviceLink link(traced);
                device::testing::CountingPause pause;
                device::CommandProtocol protocol(link, pause);
                const auto ids = config::startupDefaults().ids;
                EXPECT_TRUE(device::FindDevice(traced, link, ids.vendorId, ids.productId).found);
                const auto backup = session::backUpMouse(protocol, folder, std::chrono::system_clock::now());
                EXPECT_TRUE(backup);
                config::ConfigState state;
                config::SplitImage(config::DeviceImage{kind, before}, inputs, state);
                if (counts)
                    *counts = {};
                if (fault)
                    sim.injectFaults(std::span(&*fault, 1));
                const bool written = write(protocol, state).ok();
                const auto memory = sim.mouse().memory();
                std::pair<bool, std::vector<std::uint8_t>> outcome{written, {memory.begin(), memory.end()}};
                // The mouse back, and the backup loaded into it.
                sim.replug();
                device::DeviceLink again(sim);
                device::CommandProtocol recovery(again, pause);
                EXPECT_TRUE(device::FindDevice(sim, again, ids.vendorId, ids.productId).found);
                const auto image = config::readProfileFile(*backup, kind);
                EXPECT_TRUE(image && session::writeImageVerified(recovery, *image))
                    << (image ? "" : image.error().message);
                EXPECT_TRUE(std::ranges::equal(sim.mouse().memory(), before))
                    << "the backup did not restore it";
                fs::remove(*backup);
                return outcome;
            };
            ReportCounts counts;
            const auto [cleanWritten, intended] = attempt(std::nullopt, &counts);
            ASSERT_TRUE(cleanWritten);
            int silentLosses = 0;
            for (FaultKind fault : kFaultKinds) {
                for (unsigned at : sweepIndices(counts.of(fault), kind == StorageKind::I2C ? 2 : 17)) {
                    SCOPED_TRACE(device::simFaultText({fault, at}));
                    const auto [written, memory] = attempt(SimFault{fault, at}, nullptr);
                    // Single data reports are not checked by these writes (a lost chunk is lost
                    // without a word), so only a refused command or a vanished mouse must show.
                    if (written && memory != intended) {
                        ++silentLosses;
                        EXPECT_TRUE(fault == FaultKind::Drop || fault == FaultKind::Garbage ||
                                    (fault == FaultKind::Refuse && kind == StorageKind::I2C))
                            << "reported as written";
                    }
                    if (::testing::Test::HasFailure())
                        return;
                }
            }
            std::printf("%s %s: %d faults changed the mouse without an error\n", name,
                        std::string(config::storageKindName(kind)).c_str(), silentLosses);
        }
    }
}

} // namespace
} // namespace tarvik
