// tarvikctl against a hostile user: odd files, a shared simulated mouse, invalid text, lost traces.
#include "app/tarvikctl/Cli.h"
#include "tests/app/CliRunner.h"
#include "tests/common/TempFolder.h"

#include "../device/SimFixture.h"

#include "common/Files.h"
#include "config/ConfigFields.h"
#include "config/FactoryImages.h"
#include "config/ImageLayout.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

namespace tarvik::cli {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Each test gets its own folder, and XDG_DATA_HOME points the CLI's data files there, such as the
// macro library under tarvik-mouse. TearDown clears both variables before the folder is removed,
// so later tests start without them.
class CliReliability : public testing::TempFolderTest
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
        ::unsetenv("TARVIK_TRACE");
        TempFolderTest::TearDown();
    }

    fs::path image() const { return folder / "mouse.bin"; }
    // The simulate and sim-image options go first, so every call in one test works on the same
    // simulated mouse stored in mouse.bin.
    Outcome onMouse(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"--simulate=i2c", "--sim-image=" + image().string()});
        return runCli(arguments);
    }
};

// Runs `arguments` on a thread; fails (and lets the FIFO go) when it does not end within 5 s.
Outcome runWithin5s(const std::vector<std::string>& arguments, const fs::path& fifo)
{
    // runCli runs on its own thread so that a run blocked on a FIFO can be noticed. Capturing by
    // reference holds because running.get() waits for the thread before this function returns.
    auto running = std::async(std::launch::async, [&] { return runCli(arguments); });
    // After 5 s a failure is recorded. The FIFO is then opened for writing without blocking and
    // closed at once, which gives a blocked reader an end of file, so the thread ends and get()
    // returns.
    if (running.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << arguments.back() << " blocked on a FIFO";
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    }
    return running.get();
}

TEST_F(CliReliability, NonRegularFilesAreRefusedWithoutBlocking)
{
    const fs::path fifo = folder / "fifo.bin";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Each case names a FIFO, or /dev/zero, where a file is expected: a dump source, a load
    // source, the simulated mouse image, a library import and a patch source. Each must be refused
    // with kExitFileProblem and "not a regular file" instead of being read.
    const std::vector<std::vector<std::string>> cases = {
        {"dump", fifo.string()},
        {"--simulate=i2c", "load", fifo.string()},
        {"--simulate=i2c", "--sim-image=" + fifo.string(), "info"},
        {"--simulate=i2c", "load", "/dev/zero"},
        {"library", "import", fifo.string()},
        {"--simulate=i2c", "patch", "program", fifo.string()},
    };
    for (const auto& arguments : cases) {
        const Outcome outcome = runWithin5s(arguments, fifo);
        EXPECT_EQ(outcome.code, kExitFileProblem) << arguments.back() << ": " << outcome.err;
        EXPECT_NE(outcome.err.find("not a regular file"), std::string::npos) << outcome.err;
    }

    // The PC macro library itself.
    const fs::path library = folder / "tarvik-mouse" / "Tarvik-Macro.bin";
    fs::create_directories(library.parent_path());
    // Any regular library file is removed first, so mkfifo can put the FIFO at the path under
    // XDG_DATA_HOME that "library list" reads.
    fs::remove(library);
    ASSERT_EQ(::mkfifo(library.c_str(), 0600), 0);
    const Outcome listed = runWithin5s({"library", "list"}, library);
    EXPECT_EQ(listed.code, kExitFileProblem) << listed.err;
    EXPECT_NE(listed.err.find("not a regular file"), std::string::npos) << listed.err;
}

TEST_F(CliReliability, TheSimulatedMouseImageIsHeldByOneProcessAndSavedOnlyWhenItChanged)
{
    // The first run creates mouse.bin; dump only reads. Comparing inode numbers afterwards shows
    // the file was not replaced by a newly written one.
    ASSERT_EQ(onMouse({"info"}).code, kExitOk);
    struct stat before
    {
    };
    ASSERT_EQ(::stat(image().c_str(), &before), 0);
    ASSERT_EQ(onMouse({"dump"}).code, kExitOk);
    struct stat after
    {
    };
    ASSERT_EQ(::stat(image().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "an unchanged image was written again";

    {
        // This process holds the image's lock file. A second backend on the same image must wait
        // out its simImageWait of 200 ms, fail, and name this process's pid as the holder.
        auto held = FileLock::acquire(image().string() + ".lock", std::chrono::milliseconds(0));
        ASSERT_TRUE(held) << held.error().message;
        device::BackendOptions options;
        options.simulate = config::StorageKind::I2C;
        options.simImage = image();
        options.simImageWait = std::chrono::milliseconds(200);
        const auto start = std::chrono::steady_clock::now();
        const auto second = device::openHidBackend(options);
        ASSERT_FALSE(second);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
        EXPECT_NE(second.error().message.find("held by process " + std::to_string(::getpid())),
                  std::string::npos)
            << second.error().message;
    }
    // The lock is released when `held` leaves the block above, so this run can take the image
    // again.
    EXPECT_EQ(onMouse({"info"}).code, kExitOk); // let go when the holder ends

    // A write-back that fails is an error of the run.
    const BackendOpener vanishingFolder = [&](const device::BackendOptions& options) {
        auto backend = device::openHidBackend(options);
        fs::remove_all(folder);
        return backend;
    };
    std::ostringstream out;
    std::ostringstream err;
    const int code = run({"--simulate=i2c", "--sim-image=" + image().string(), "reg", "write", "164", "15"},
                         out, err, vanishingFolder);
    EXPECT_EQ(code, kExitFileProblem);
    EXPECT_NE(err.str().find("simulated mouse's memory was not saved"), std::string::npos) << err.str();
}

// Faults asked for on the command line reach the simulated mouse: the same read that succeeds
// without them ends as a problem of the mouse, with a message.
TEST_F(CliReliability, FaultsAskedOnTheCommandLineEndTheReadWithAMessage)
{
    ASSERT_EQ(runCli({"--simulate=i2c", "dump"}).code, kExitOk);
    // The dump above succeeds without faults, so each failure below comes from the injected fault.
    // Each must end with kExitDeviceProblem and a message about the device query.
    for (const char* fault : {"unplug@3", "refuse@2", "drop@2", "garbage@2"}) {
        const Outcome outcome = runCli({"--simulate=i2c", std::string("--sim-fault=") + fault, "dump"});
        EXPECT_EQ(outcome.code, kExitDeviceProblem) << fault;
        EXPECT_NE(outcome.err.find("device query"), std::string::npos) << fault << ": " << outcome.err;
    }
}

TEST_F(CliReliability, WrongCommandLinesOfThisCampaign)
{
    // Each line is wrong in one way: an empty sim-image, --json on info or save, an empty or
    // folder-shaped save target, an unknown fault, a fault at 0, or a fault without --simulate.
    // Each must be a usage error with a message.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--simulate=i2c", "--sim-image=", "info"},
             {"--simulate=i2c", "info", "--json"},
             {"--simulate=i2c", "save", (folder / "profile").string(), "--json"},
             {"--simulate=i2c", "save", ""},
             {"--simulate=i2c", "save", folder.string()},
             {"--simulate=i2c", "save", (folder / "sub/").string()},
             {"--simulate=i2c", "--sim-fault=melt@3", "info"},
             {"--simulate=i2c", "--sim-fault=drop@0", "info"},
             {"--sim-fault=drop@3", "info"}}) {
        const Outcome outcome = runCli(arguments);
        EXPECT_EQ(outcome.code, kExitUsage) << arguments[1] << ' ' << arguments.back() << ": " << outcome.err;
        EXPECT_FALSE(outcome.err.empty());
    }
    // save appends ".bin" to its target (profile becomes profile.bin), so an accepted empty name
    // would have created ".bin" here or in the working directory.
    EXPECT_FALSE(fs::exists(folder / ".bin"));
    EXPECT_FALSE(fs::exists(fs::path(".bin")));
}

TEST_F(CliReliability, MemoryWritesPastTheEndOfTheMouseAreRefusedBeforeAnythingIsSent)
{
    ASSERT_EQ(onMouse({"info"}).code, kExitOk);
    const Bytes before = contentOf(image());
    const fs::path trace = folder / "trace.txt";
    ::setenv("TARVIK_TRACE", trace.c_str(), 1);
    // 4096 starts beyond the 2048-byte memory. At 2047, two bytes would end one byte past it. The
    // final write at 2046 fills bytes 2046 and 2047 exactly, so it must succeed.
    for (const char* address : {"4096", "2047"}) {
        const Outcome outcome = onMouse({"mem", "write", address, "0102"});
        EXPECT_EQ(outcome.code, kExitUsage) << address;
        EXPECT_NE(outcome.err.find("2048 bytes"), std::string::npos) << outcome.err;
        EXPECT_TRUE(outcome.out.empty()) << outcome.out;
    }
    ::unsetenv("TARVIK_TRACE");
    EXPECT_EQ(contentOf(trace).size() > 0, true);
    const std::string lines(reinterpret_cast<const char*>(contentOf(trace).data()), contentOf(trace).size());
    // The trace must not contain " 40 07 ", which the message names a block write. The image must
    // also be byte for byte as before.
    EXPECT_EQ(lines.find(" 40 07 "), std::string::npos) << "a block write was sent";
    EXPECT_EQ(contentOf(image()), before);
    EXPECT_EQ(onMouse({"mem", "write", "2046", "0102"}).code, kExitOk);
}

TEST_F(CliReliability, OutputIsValidTextWhateverTheMouseHolds)
{
    Bytes bytes = config::factoryFreshImage(config::StorageKind::I2C).bytes;
    const auto product = *config::memoryAddressOf(config::kProductStringOffset, config::StorageKind::I2C);
    // The bytes overwrite the start of the product string in a factory image. Among them is a lead
    // byte (E2) followed by just one continuation byte (82), a truncated sequence.
    const Bytes odd = {'A', 0x01, 0xFF, 0xC3, 0xA9, '"', 0x1B, 0xE2, 0x82}; // é valid, the rest not text
    std::copy(odd.begin(), odd.end(), bytes.begin() + product);
    const fs::path file = folder / "odd.bin";
    put(file, bytes);

    const Outcome json = runCli({"dump", file.string(), "--json"});
    ASSERT_EQ(json.code, kExitOk) << json.err;
    // Bytes that are no UTF-8 text become U+FFFD; the JSON stays valid.
    EXPECT_EQ(nlohmann::json::parse(json.out)["usb_product_string"],
              "A\x01\xEF\xBF\xBD\xC3\xA9\"\x1B\xEF\xBF\xBD")
        << json.out.substr(0, 2000);
    const Outcome text = runCli({"dump", file.string()});
    ASSERT_EQ(text.code, kExitOk);
    // Text output prints invalid and control bytes as \xNN escapes, while the valid é passes
    // through as UTF-8.
    EXPECT_NE(text.out.find("  USB product string: \"A\\x01\\xFF\xC3\xA9\"\\x1B\\xE2\\x82"),
              std::string::npos);
    for (const std::string* output : {&json.out, &text.out}) {
        // The char is cast to unsigned so UTF-8 bytes of 0x80 and above pass. Only control
        // characters other than newline fail.
        for (const char c : *output)
            EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
        EXPECT_EQ(output->find('\xFF'), std::string::npos);
    }
}

// Factory images are laid out for the mouse they are restored into: a "Flash" mouse keeps its
// storage marker, so that what is saved from it afterwards can be loaded again.
TEST_F(CliReliability, ARestoredFlashMouseCanLoadWhatItSaves)
{
    const std::string sim = "--sim-image=" + image().string();
    // Without the pauses after fetched reports: a "Flash" read takes seconds otherwise.
    const auto fast = [](std::vector<std::string> arguments) {
        std::ostringstream out;
        std::ostringstream err;
        device::testing::CountingPause pause;
        // Passing a CountingPause as the pause takes away the waits after fetched reports that a
        // Flash read would otherwise make.
        const int code = run(arguments, out, err, device::openHidBackend, &pause);
        return Outcome{code, out.str(), err.str()};
    };
    ASSERT_EQ(fast({"--simulate=flash", sim, "restore", "2"}).code, kExitOk);
    // The restored Flash image must carry the Flash storage marker at 0x600B. Otherwise saving it
    // and loading the result would fail the marker check.
    EXPECT_EQ(contentOf(image()).at(0x600B), config::kFlashStorageMarker);
    const fs::path saved = folder / "saved.bin";
    ASSERT_EQ(fast({"--simulate=flash", sim, "save", saved.string()}).code, kExitOk);
    const Outcome load = fast({"--simulate=flash", sim, "load", saved.string()});
    EXPECT_EQ(load.code, kExitOk) << load.err;
}

TEST_F(CliReliability, ExitCodesFollowTheTableForBackendsAndTraces)
{
    // A 100-byte image is refused as a file problem that states its length. It is then removed so
    // the runs below use a fresh simulated mouse.
    put(image(), Bytes(100, 0));
    const Outcome badImage = onMouse({"info"});
    EXPECT_EQ(badImage.code, kExitFileProblem) << badImage.err;
    EXPECT_NE(badImage.err.find("100 bytes long"), std::string::npos);
    fs::remove(image());

    ::setenv("TARVIK_TRACE", (folder / "no-such-folder" / "trace.txt").c_str(), 1);
    const Outcome noTrace = runCli({"--simulate=i2c", "info"});
    EXPECT_EQ(noTrace.code, kExitFileProblem) << noTrace.err;
    EXPECT_NE(noTrace.err.find("Cannot open the trace file"), std::string::npos);

    ::setenv("TARVIK_TRACE", "/dev/full", 1);
    const Outcome fullDisk = runCli({"--simulate=i2c", "info"});
    EXPECT_EQ(fullDisk.code, kExitFileProblem) << fullDisk.err;
    EXPECT_NE(fullDisk.err.find("/dev/full lost lines"), std::string::npos) << fullDisk.err;
}

} // namespace
} // namespace tarvik::cli
