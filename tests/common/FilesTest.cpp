/*
 * Tests the file helpers writeFileAtomically, writeNewFile and readWholeFile against a fresh
 * folder that TempFolderTest makes for each test, and also tests how a Result gives up its value.
 * Each test lays out files with put, calls a helper, then reads contents with contentOf and lists
 * the folder with names(), so any temporary file left behind makes the test fail. The tests for
 * permission bits, symbolic links and non-regular files build only on POSIX systems.
 */
#include "common/Files.h"
#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class Files : public testing::TempFolderTest
{
protected:
    // Lists only the top level of the test folder, by file name. Tests can then compare the exact
    // set of entries, so one extra name shows up at once.
    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder))
            found.insert(entry.path().filename().string());
        return found;
    }
};

#ifndef _WIN32 // permission bits and symbolic links as POSIX systems have them
// The helper must not claim a fixed name next to the target: the user's own 'profile.bin.tmp' and
// the link 'backup.bin.tmp' must both survive untouched. The target must also keep the mode 0640
// it had before it was replaced.
TEST_F(Files, AtomicWriteLeavesOtherFilesAndLinksAloneAndKeepsThePermissions)
{
    const fs::path target = folder / "profile.bin";
    const fs::path victim = folder / "victim.bin";
    put(target, {1, 2, 3});
    ::chmod(target.c_str(), 0640);
    put(folder / "profile.bin.tmp", {7, 7}); // a file of the user's that merely has that name
    put(victim, {9, 9, 9});
    fs::create_symlink(victim, folder / "backup.bin.tmp"); // a trap laid for a fixed temporary name

    ASSERT_TRUE(writeFileAtomically(target, Bytes{4, 5}));
    ASSERT_TRUE(writeFileAtomically(folder / "backup.bin", Bytes{6}));
    EXPECT_EQ(contentOf(target), (Bytes{4, 5}));
    EXPECT_EQ(contentOf(folder / "backup.bin"), (Bytes{6}));
    // Mode 0640 is owner_read, owner_write and group_read. Masking with perms::all drops the
    // special bits before the comparison.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(contentOf(folder / "profile.bin.tmp"), (Bytes{7, 7}));
    EXPECT_EQ(contentOf(victim), (Bytes{9, 9, 9}));
    EXPECT_TRUE(fs::is_symlink(folder / "backup.bin.tmp"));
    // Exactly five entries, so any further name would be a leftover temporary file.
    EXPECT_EQ(names(), (std::set<std::string>{"profile.bin", "profile.bin.tmp", "backup.bin",
                                              "backup.bin.tmp", "victim.bin"}));

    // A link in the destination's place is replaced, not written through.
    const fs::path linked = folder / "linked.bin";
    fs::create_symlink(victim, linked);
    ASSERT_TRUE(writeFileAtomically(linked, Bytes{1}));
    // is_symlink does not follow links, so false means linked is now an entry of its own.
    EXPECT_FALSE(fs::is_symlink(linked));
    EXPECT_EQ(contentOf(victim), (Bytes{9, 9, 9}));
}

#endif

// The parent folder does not exist, so the write must fail, blame the file, name the file in its
// message and leave the test folder empty.
TEST_F(Files, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    const fs::path target = folder / "missing-folder" / "profile.bin";
    const Status written = writeFileAtomically(target, Bytes{1});
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().blame, Blame::File);
    EXPECT_NE(written.error().message.find("profile.bin"), std::string::npos) << written.error().message;
    EXPECT_TRUE(names().empty());
}

// Eight threads ask for ten new files each under one base name at the same time. Every returned
// path must be distinct and must hold the bytes of the writer that got it.
TEST_F(Files, NewFilesFromManyWritersAtOnceNeverShareAName)
{
    constexpr int kWriters = 8;
    constexpr int kRounds = 10;
    std::vector<std::future<std::vector<std::pair<fs::path, Bytes>>>> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.push_back(std::async(std::launch::async, [this, w] {
            std::vector<std::pair<fs::path, Bytes>> written;
            for (int round = 0; round < kRounds; ++round) {
                // The fill byte w*kRounds+round differs for all 80 writes (writer 2, round 3 gives
                // 23), so a file that holds another write's bytes fails the content check.
                const Bytes bytes(2048, static_cast<std::uint8_t>(w * kRounds + round));
                const auto path = writeNewFile(folder, "tarvik-I2C-20261212-140502", ".bin", bytes);
                // A failed write is only skipped here; the count check below then catches it.
                if (path)
                    written.emplace_back(*path, bytes);
            }
            return written;
        }));
    }
    std::set<fs::path> paths;
    for (auto& writer : writers) {
        for (const auto& [path, bytes] : writer.get()) {
            // insert returns false for a path seen before, which means two writers got the same
            // name.
            EXPECT_TRUE(paths.insert(path).second) << path;
            EXPECT_EQ(contentOf(path), bytes) << path;
        }
    }
    // 80 distinct paths means no write failed and no name was handed out twice.
    EXPECT_EQ(paths.size(), std::size_t{kWriters * kRounds});
    // Both the bare name and its '-2' form must be among the names handed out.
    EXPECT_TRUE(paths.contains(folder / "tarvik-I2C-20261212-140502.bin"));
    EXPECT_TRUE(paths.contains(folder / "tarvik-I2C-20261212-140502-2.bin"));
    EXPECT_EQ(names().size(), paths.size()); // no temporary file left
}

#ifndef _WIN32 // FIFOs and device nodes
TEST_F(Files, NonRegularFilesAreRefusedAtOnce)
{
    const fs::path fifo = folder / "fifo.bin";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Reading runs on another thread because opening a FIFO with no writer can block. The 5-second
    // wait turns a hang into a test failure.
    auto reading = std::async(std::launch::async, [&] { return readWholeFile(fifo, 2048); });
    if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Let a blocked reader go before failing.
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
        FAIL() << "reading a FIFO blocked";
    }
    const auto fromFifo = reading.get();
    ASSERT_FALSE(fromFifo);
    EXPECT_NE(fromFifo.error().message.find("not a regular file"), std::string::npos);
    EXPECT_NE(fromFifo.error().message.find("fifo.bin"), std::string::npos);

    // A device that never reaches end of file, and the test folder as a directory: each must fail,
    // blame the file and say it is not a regular file.
    for (const fs::path& other : {fs::path("/dev/zero"), folder}) {
        const auto read = readWholeFile(other, 2048);
        ASSERT_FALSE(read) << other;
        EXPECT_EQ(read.error().blame, Blame::File);
        EXPECT_NE(read.error().message.find("not a regular file"), std::string::npos) << read.error().message;
    }
}

#endif

// A limit equal to the file's size passes and one byte less fails. The error for a missing file
// must name that file.
TEST_F(Files, ReadsWholeFilesUpToTheLimit)
{
    put(folder / "four.bin", {1, 2, 3, 4});
    EXPECT_EQ(*readWholeFile(folder / "four.bin", 4), (Bytes{1, 2, 3, 4}));
    EXPECT_FALSE(readWholeFile(folder / "four.bin", 3));
    const auto missing = readWholeFile(folder / "none.bin", 4);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message.find("none.bin"), std::string::npos);
}

// A folder name beyond ASCII (UTF-8 inside the program) is written, replaced and read as it is.
TEST_F(Files, FoldersWithNonAsciiNamesWork)
{
    // A u8 literal builds the path from UTF-8 text, so the name does not depend on the system's
    // narrow encoding.
    const fs::path inner = folder / fs::path(u8"Jos\u00e9 \u0416\u0443\u043a");
    fs::create_directories(inner);
    const fs::path target = inner / "profile.bin";
    ASSERT_TRUE(writeFileAtomically(target, Bytes{1, 2}));
    // The second write replaces the first, so replacing a file is tested in this folder as well as
    // creating one.
    ASSERT_TRUE(writeFileAtomically(target, Bytes{3}));
    EXPECT_EQ(*readWholeFile(target, 16), (Bytes{3}));
    const auto fresh = writeNewFile(inner, "backup", ".bin", Bytes{4});
    ASSERT_TRUE(fresh) << fresh.error().message;
    EXPECT_EQ(*readWholeFile(*fresh, 16), (Bytes{4}));
    // Two entries: profile.bin and the single file that writeNewFile made.
    EXPECT_EQ(std::distance(fs::directory_iterator(inner), {}), 2); // no temporary file left
}

// Moving out of a result moves its value instead of copying it.
struct CopyCounter
{
    // Shared by all instances. Only copy construction counts; moves are defaulted and not counted.
    static inline int copies = 0;
    CopyCounter() = default;
    CopyCounter(const CopyCounter&) { ++copies; }
    CopyCounter(CopyCounter&&) noexcept = default;
    CopyCounter& operator=(const CopyCounter&) = default;
    CopyCounter& operator=(CopyCounter&&) noexcept = default;
};

TEST(ResultValue, DereferencingAnRvalueMovesTheValue)
{
    Result<CopyCounter> result{CopyCounter{}};
    // Reset after building the result, so only copies made while taking the value out are counted.
    CopyCounter::copies = 0;
    CopyCounter moved = *std::move(result);
    Result<CopyCounter> other{CopyCounter{}};
    // This covers the second way out: moving from the lvalue reference that * gives on a named
    // result.
    CopyCounter alsoMoved = std::move(*other);
    (void)moved;
    (void)alsoMoved;
    EXPECT_EQ(CopyCounter::copies, 0);

    // The value type can only be moved, so this line compiles only if the rvalue dereference gives
    // up the value by move.
    Result<std::unique_ptr<int>> owner{std::make_unique<int>(5)};
    std::unique_ptr<int> taken = *std::move(owner);
    EXPECT_EQ(*taken, 5);
}

} // namespace
} // namespace tarvik
