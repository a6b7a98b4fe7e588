#pragma once
// Runs one tarvikctl command line in the test process and keeps what it printed.
#include "app/tarvikctl/Cli.h"
#include "common/Hex.h"
#include "device/Reports.h"
#include "tests/common/TempFolder.h"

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
        m_folder = tarvik::testing::makeUniqueFolder("tarvik-command");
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

    // The reports the last run sent, as report bytes.
    std::vector<std::string> sentReports() const
    {
        std::ifstream in(m_folder / "trace");
        std::vector<std::string> reports;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("send ", 0) == 0)
                reports.push_back(line.substr(line.find(' ', 5) + 1));
        return reports;
    }
    // The register writes among them.
    std::vector<std::string> registerWrites() const
    {
        std::vector<std::string> writes = sentReports();
        std::erase_if(writes, [](const std::string& report) { return report.rfind("40 05 00 ", 0) != 0; });
        return writes;
    }

    static std::string registerWrite(std::uint8_t address, std::vector<std::uint8_t> bytes)
    {
        return hexBytes(device::registerWriteReport(address, bytes));
    }

    std::filesystem::path m_folder;
};

} // namespace tarvik::cli
