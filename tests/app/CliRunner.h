#pragma once
// Runs one tarvikctl command line in the test process and keeps what it printed.
#include "app/tarvikctl/Cli.h"
#include "common/Hex.h"
#include "device/Reports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tarvik::cli {

struct Outcome
{
    int code;
    std::string out;
    std::string err;
};

inline Outcome runCli(std::vector<std::string> arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    const int code = run(arguments, out, err);
    return {code, out.str(), err.str()};
}

// Commands against a simulated "I2C" mouse kept in a file between runs, with the reports of the
// last run traced.
class SimulatedMouseCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = std::filesystem::path(::testing::TempDir()) /
                   (std::string("command-") + test->test_suite_name() + "-" + test->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        ::setenv("TARVIK_TRACE", (m_folder / "trace").c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("TARVIK_TRACE");
        std::filesystem::remove_all(m_folder);
    }

    Outcome run(std::vector<std::string> words)
    {
        std::filesystem::remove(m_folder / "trace");
        words.insert(words.begin(), {"--simulate=i2c", "--sim-image=" + (m_folder / "mouse.bin").string()});
        return runCli(words);
    }

    // The register writes of the last run, as report bytes.
    std::vector<std::string> registerWrites() const
    {
        std::ifstream in(m_folder / "trace");
        std::vector<std::string> writes;
        for (std::string line; std::getline(in, line);)
            if (line.find(" 40 05 00 ") != std::string::npos)
                writes.push_back(line.substr(line.find("40 05")));
        return writes;
    }

    static std::string registerWrite(std::uint8_t address, std::vector<std::uint8_t> bytes)
    {
        return hexBytes(device::registerWriteReport(address, bytes));
    }

    std::filesystem::path m_folder;
};

} // namespace tarvik::cli
