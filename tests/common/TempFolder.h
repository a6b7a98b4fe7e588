#pragma once
// A folder of the running test's own under the system's temporary folder, emptied at the start
// and removed at the end, with small helpers to put and read whole files.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <unistd.h>

#include <csignal>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace tarvik::testing {

class TempFolderTest : public ::testing::Test
{
protected:
    using Bytes = std::vector<std::uint8_t>;

    void SetUp() override
    {
        folder = base() / ("tarvik-" + std::to_string(::getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Where the folder is made; a test that writes many files may choose a faster place.
    virtual std::filesystem::path base() const { return std::filesystem::temp_directory_path(); }
    // A folder in memory where the system offers one (flushing files there costs nothing).
    static std::filesystem::path inMemoryBase()
    {
        std::error_code error;
        return std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                                : std::filesystem::temp_directory_path();
    }

    static Bytes contentOf(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void put(const std::filesystem::path& path, const Bytes& bytes)
    {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path folder;
};

// A new empty folder under the system's temporary folder, named `prefix` and a random number:
// creating it fails when the name is taken, so no other run, of this test or another, shares it.
// The caller removes it.
inline std::filesystem::path makeUniqueFolder(const std::string& prefix)
{
    std::random_device random;
    for (;;) {
        const auto folder = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(random()));
        if (std::filesystem::create_directory(folder))
            return folder;
    }
}

// Such a folder, removed with all it holds when this object ends.
class UniqueFolder
{
public:
    explicit UniqueFolder(const std::string& prefix) : m_path(makeUniqueFolder(prefix)) {}
    ~UniqueFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    UniqueFolder(const UniqueFolder&) = delete;
    UniqueFolder& operator=(const UniqueFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

#ifndef _WIN32
// While it lives, no file of this process may grow past `bytes`: a write beyond fails as on a full
// disk (even for root, unlike a folder without write permission).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes) : m_handler(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    void (*m_handler)(int);
    rlimit m_old{};
};
#endif

} // namespace tarvik::testing
