#include "device/Trace.h"

#include "common/Hex.h"

#include <cstdio>

namespace tarvik::device {

std::unique_ptr<TraceSink> appendingFileSink(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file)
        return nullptr;
    std::shared_ptr<std::FILE> owned(file, [](std::FILE* f) { std::fclose(f); });
    return std::make_unique<TraceSink>([owned](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), owned.get());
        std::fputc('\n', owned.get());
        std::fflush(owned.get());
    });
}

void TracingHidService::write(std::string_view direction, HidHandle handle,
                              std::span<const std::uint8_t> bytes, bool failed)
{
    std::string line(direction);
    line += ' ';
    line += std::to_string(handle);
    if (!bytes.empty()) {
        line += ' ';
        line += hexBytes(bytes);
    }
    if (failed)
        line += " failed";
    std::lock_guard lock(m_mutex);
    m_sink(line);
}

bool TracingHidService::setFeature(HidHandle handle, std::span<const std::uint8_t> report)
{
    const bool ok = m_inner.setFeature(handle, report);
    write("send", handle, report, !ok);
    return ok;
}

bool TracingHidService::getFeature(HidHandle handle, std::span<std::uint8_t> report)
{
    const bool ok = m_inner.getFeature(handle, report);
    write("recv", handle, ok ? std::span<const std::uint8_t>(report) : std::span<const std::uint8_t>(), !ok);
    return ok;
}

int TracingHidService::readInput(HidHandle handle, std::span<std::uint8_t> report)
{
    const int length = m_inner.readInput(handle, report);
    if (length > 0)
        write("input", handle, report.first(static_cast<std::size_t>(length)), false);
    return length;
}

} // namespace tarvik::device
