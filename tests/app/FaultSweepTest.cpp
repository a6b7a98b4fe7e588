// Every whole transfer against a mouse that misbehaves once, at each report in turn: the mouse
// vanishes, refuses a command, loses a data report or hands back a damaged one. Whatever happens,
// nothing crashes or hangs, a failure is reported, a whole write keeps a backup of the memory as it
// was, and loading that backup afterwards restores the mouse byte for byte.
#include "transfer/ImageOperations.h"
#include "app/tarvikctl/Cli.h"
#include "config/FactoryImages.h"
#include "config/ProfileFile.h"
#include "device/Reports.h"
#include "macros/MacroTransfer.h"
#include "tests/common/TempFolder.h"

#include "../device/SimFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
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
struct Counts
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
};

struct ReportCounts : Counts
{
    // The counts before the first write command: the reads a change builds on.
    std::optional<Counts> beforeWrites;

    // Counts from the trace lines "send H 40 ...", "recv H 41 ...", "recv H failed".
    device::TraceSink sink()
    {
        return [this](std::string_view line) {
            const bool fetch = line.starts_with("recv");
            const bool command = !fetch && line.find(" 40 ") == line.find(' ', 5);
            const std::string_view code = command ? line.substr(line.find(" 40 ") + 4, 2) : "";
            if (!beforeWrites && (code == "05" || code == "07"))
                beforeWrites = static_cast<const Counts&>(*this);
            ++reports;
            fetched += fetch ? 1 : 0;
            commands += command ? 1 : 0;
            dataReports += command ? 0 : 1;
        };
    }
};

// The memory addresses a run's command reports write: block writes, and register writes with the
// check byte of each section they touch (the mouse keeps it valid).
struct WrittenAddresses
{
    config::StorageKind kind;
    std::set<std::uint32_t> addresses;

    void addRegister(unsigned offset)
    {
        if (const auto address = config::memoryAddressOf(static_cast<std::uint16_t>(offset), kind))
            addresses.insert(*address);
        const config::SectionLayout* section = config::sectionAt(static_cast<std::uint16_t>(offset));
        if (section && section->checked)
            addresses.insert(config::sectionAddress(section->section, kind) + section->size - 1u);
    }
    // From the trace lines "send H 40 CC ...".
    device::TraceSink sink()
    {
        return [this](std::string_view line) {
            unsigned handle = 0;
            unsigned b[8] = {};
            if (std::sscanf(std::string(line).c_str(), "send %u %x %x %x %x %x %x %x %x", &handle, &b[0], &b[1],
                            &b[2], &b[3], &b[4], &b[5], &b[6], &b[7]) != 9 ||
                b[0] != 0x40)
                return;
            if (b[1] == static_cast<unsigned>(device::Command::BlockWrite)) {
                for (unsigned i = 0; i < (b[4] << 8 | b[5]); ++i)
                    addresses.insert((b[2] << 8 | b[3]) + i);
            } else if (b[1] == static_cast<unsigned>(device::Command::RegisterWrite)) {
                const unsigned count = b[2] == device::kQuadRegisterWriteMode ? 4 : b[7];
                for (unsigned i = 0; i < count; ++i)
                    addRegister(b[3] + i);
            }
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

    // Pauses that only move the simulated mouse's clock on.
    struct ClockPause final : device::Pause
    {
        std::chrono::steady_clock::time_point now{};
        void waitMicroseconds(unsigned microseconds) override { now += std::chrono::microseconds(microseconds); }
    };

    // One tarvikctl run on a simulated mouse holding `memory`, which afterwards holds what the mouse
    // holds; pauses are skipped, the mouse's clock moves by them.
    Run runOn(StorageKind kind, std::vector<std::uint8_t>& memory, const std::vector<SimFault>& faults,
              const std::vector<std::string>& arguments, device::TraceSink sink = {})
    {
        ClockPause pause;
        const cli::BackendOpener opener = [&](const device::BackendOptions&) {
            auto simulation = std::make_unique<SimulatedHidService>([&pause] { return pause.now; });
            simulation->addMouse(kind, memory);
            simulation->injectFaults(faults);
            auto backend =
                std::make_unique<device::HidBackend>(std::move(simulation), [&](device::HidService& base) {
                    const auto now = static_cast<SimulatedHidService&>(base).mouse().memory();
                    memory.assign(now.begin(), now.end());
                    return Status(Done{});
                });
            if (sink)
                backend->trace(sink);
            return Result<std::unique_ptr<device::HidBackend>>(std::move(backend));
        };
        std::ostringstream out;
        std::ostringstream err;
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
        const Run clean = runOn(kind, memory, {}, arguments, counts.sink());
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
        ASSERT_EQ(runOn(kind, memory, {}, arguments, counts.sink()).code, cli::kExitOk);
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
// (the next one runs), a write that did not land as intended is an error (each range is read back),
// and a backup taken before brings the mouse back.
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
            for (FaultKind fault : kFaultKinds) {
                for (unsigned at : sweepIndices(counts.of(fault), kind == StorageKind::I2C ? 2 : 17)) {
                    SCOPED_TRACE(device::simFaultText({fault, at}));
                    const auto [written, memory] = attempt(SimFault{fault, at}, nullptr);
                    EXPECT_FALSE(written && memory != intended) << "reported as written";
                    if (::testing::Test::HasFailure())
                        return;
                }
            }
        }
    }
}

// The commands that change part of the mouse, each with every fault at every report index of a
// stride (the reads a change builds on at a wider one). Each run ends exact (exit 0, and the mouse
// holds what a fault-free run leaves) or failed and restorable (a message; the backup it names
// holds the memory as it was and loading it restores the mouse, or, without a backup, nothing
// changed but the bytes the command writes). A table of the outcomes is printed.
class PartialEditSweep : public FaultSweep
{
protected:
    enum Outcome { Exact, Restorable, Other, kOutcomeCount };

    struct Edit
    {
        std::string name;
        StorageKind kind;
        std::vector<std::uint8_t> before;
        std::vector<std::string> arguments;
    };

    // The outcome of one run that ended with `memory` and `run` (the backup it names is removed).
    Outcome outcomeOf(const Edit& edit, const std::vector<std::uint8_t>& target, const std::set<std::uint32_t>& written,
                      std::vector<std::uint8_t>& memory, const Run& run)
    {
        if (run.code == cli::kExitOk)
            return memory == target ? Exact : Other;
        if (run.err.empty())
            return Other;
        const std::string said = "Backed up the mouse's memory to ";
        const auto at = run.out.find(said);
        if (at == std::string::npos) {
            for (std::size_t i = 0; i < memory.size(); ++i)
                if (memory[i] != edit.before[i] && !written.contains(static_cast<std::uint32_t>(i)))
                    return Other;
            return Restorable;
        }
        const auto end = run.out.find(".\n", at);
        const fs::path backup = run.out.substr(at + said.size(), end - at - said.size());
        const bool kept = contentOf(backup) == edit.before;
        const Run load = runOn(edit.kind, memory, {}, {"load", backup.string()});
        fs::remove(backup);
        return kept && load.code == cli::kExitOk && memory == edit.before ? Restorable : Other;
    }

    // The indices tried for `fault`: the reads before the first write every `readStride`-th, the rest
    // every `writeStride`-th.
    static std::vector<unsigned> indicesFor(const ReportCounts& counts, FaultKind fault, unsigned readStride,
                                            unsigned writeStride)
    {
        const unsigned reads = counts.beforeWrites ? counts.beforeWrites->of(fault) : counts.of(fault);
        std::vector<unsigned> at = sweepIndices(reads, readStride);
        for (unsigned n = reads + 1; n <= counts.of(fault); n += writeStride)
            at.push_back(n);
        if (counts.of(fault) > reads && at.back() != counts.of(fault))
            at.push_back(counts.of(fault));
        return at;
    }

    void sweep(const std::vector<Edit>& edits, unsigned readStride, unsigned writeStride)
    {
        constexpr const char* kOutcomeNames[] = {"exact", "failed-and-restorable", "other"};
        std::printf("%-34s %-8s %6s %22s %6s\n", "command", "fault", kOutcomeNames[0], kOutcomeNames[1],
                    kOutcomeNames[2]);
        for (const Edit& edit : edits) {
            SCOPED_TRACE(edit.name);
            ReportCounts counts;
            WrittenAddresses written{edit.kind, {}};
            std::vector<std::uint8_t> memory = edit.before;
            const device::TraceSink countSink = counts.sink();
            const device::TraceSink writtenSink = written.sink();
            const Run clean = runOn(edit.kind, memory, {}, edit.arguments, [&](std::string_view line) {
                countSink(line);
                writtenSink(line);
            });
            ASSERT_EQ(clean.code, cli::kExitOk) << clean.err;
            ASSERT_FALSE(memory == edit.before) << "the command changes nothing";
            const std::vector<std::uint8_t> target = memory;
            // A backup the clean run left is no one's concern.
            fs::remove_all(session::backupFolder());
            for (FaultKind fault : kFaultKinds) {
                int outcomes[kOutcomeCount] = {};
                for (unsigned at : indicesFor(counts, fault, readStride, writeStride)) {
                    const SimFault injected{fault, at};
                    memory = edit.before;
                    const Run run = runOn(edit.kind, memory, {injected}, edit.arguments);
                    const Outcome outcome = outcomeOf(edit, target, written.addresses, memory, run);
                    ++outcomes[outcome];
                    EXPECT_NE(outcome, Other) << device::simFaultText(injected) << ": exit " << run.code << "\n"
                                              << run.out << run.err;
                }
                const std::string faultName = device::simFaultText({fault, 1});
            std::printf("%-34s %-8s %6d %22d %6d\n", edit.name.c_str(),
                        faultName.substr(0, faultName.find('@')).c_str(), outcomes[Exact], outcomes[Restorable],
                        outcomes[Other]);
            }
        }
    }
};

TEST_F(PartialEditSweep, CommandsOfAnI2cMouse)
{
    const auto before = image2(StorageKind::I2C);
    // A mouse that holds a library macro, for the delete.
    std::vector<std::uint8_t> withMacro = before;
    ASSERT_EQ(runOn(StorageKind::I2C, withMacro, {}, {"macros", "add", "macro1"}).code, cli::kExitOk);
    // A mouse with a switch to profile 2, whose colour the profile-colour edit sets.
    std::vector<std::uint8_t> withSwitch = before;
    ASSERT_EQ(runOn(StorageKind::I2C, withSwitch, {}, {"buttons", "set", "1", "9", "Game Mode"}).code, cli::kExitOk);
    std::vector<std::uint8_t> patch(528, 0x00);
    for (std::size_t i = 8; i < 16; ++i)
        patch[i] = static_cast<std::uint8_t>(i);
    const fs::path patchFile = folder / "patch.bin";
    put(patchFile, patch);
    const StorageKind k = StorageKind::I2C;
    sweep({{"buttons set 1 2 \"Middle Key\"", k, before, {"buttons", "set", "1", "2", "Middle Key"}},
           {"macros add macro1", k, before, {"macros", "add", "macro1"}},
           {"macros delete macro1", k, withMacro, {"macros", "delete", "macro1"}},
           {"fire set 3 shots=300 y=9", k, before, {"fire", "set", "3", "shots=300", "y=9"}},
           {"cpi set 4 3200", k, before, {"cpi", "set", "4", "3200"}},
           {"numbers 12 34", k, before, {"numbers", "12", "34"}},
           {"led colour 3 FF8000", k, before, {"led", "colour", "3", "FF8000"}},
           {"led profile-colour 2 5", k, withSwitch, {"led", "profile-colour", "2", "5"}},
           {"led type NT", k, before, {"led", "type", "NT"}},
           {"patch program", k, before, {"patch", "program", patchFile.string()}}},
          3, 1);
}

TEST_F(PartialEditSweep, CommandsOfAFlashMouse)
{
    const auto before = image2(StorageKind::Flash);
    const StorageKind k = StorageKind::Flash;
    sweep({{"buttons set 1 2 \"Middle Key\"", k, before, {"buttons", "set", "1", "2", "Middle Key"}},
           {"macros delete Macro32", k, before, {"macros", "delete", "Macro32"}},
           {"numbers 12 34", k, before, {"numbers", "12", "34"}}},
          631, 7);
}

} // namespace
} // namespace tarvik
