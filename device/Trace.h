#pragma once

#include "common/Result.h"
#include "device/HidService.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik::device {

// Receives one finished trace line (no line end). Called from any thread, one call at a time.
using TraceSink = std::function<void(std::string_view line)>;

// A sink that appends lines to a file, flushing each one so that the trace is complete even when the
// program ends abruptly, and the check that tells whether the file took every line. Nothing when the
// file cannot be opened for appending.
struct FileTrace
{
    TraceSink sink;
    std::function<Status()> check;
};
std::optional<FileTrace> appendingFileTrace(const std::string& path);

// A HidService that passes everything to another one and writes one line per report sent or
// received:
//   send <handle> 40 05 00 A4 0F 00 00 01      a feature report sent (" failed" appended if refused)
//   recv <handle> 41 12 3A C0 00 00 00 00      a feature report fetched ("recv <handle> failed")
//   input <handle> 42 00 00 01 00 00 00 00     an input report read
class TracingHidService final : public HidService
{
public:
    TracingHidService(HidService& inner, TraceSink sink) : m_inner(inner), m_sink(std::move(sink)) {}

    std::vector<HidInterfaceInfo> enumerate() override { return m_inner.enumerate(); }
    OpenResult open(const std::string& path) override { return m_inner.open(path); }
    bool setFeature(HidHandle handle, std::span<const std::uint8_t> report) override;
    bool getFeature(HidHandle handle, std::span<std::uint8_t> report) override;
    int readInput(HidHandle handle, std::span<std::uint8_t> report) override;
    void close(HidHandle handle) override { m_inner.close(handle); }

private:
    void write(std::string_view direction, HidHandle handle, std::span<const std::uint8_t> bytes,
               bool failed);

    HidService& m_inner;
    TraceSink m_sink;
    std::mutex m_mutex;
};

} // namespace tarvik::device
