/*
 * Provides a file sink for trace lines and a HidService wrapper that forwards each call to the
 * inner service, then formats one trace line for it. The file sink and its check share one state
 * object. That object records the first write failure and closes the file once the last of the two
 * functions holding it is destroyed.
 */
#include "device/Trace.h"

#include "common/Hex.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace tarvik::device {

std::optional<FileTrace> appendingFileTrace(const std::string& path)
{
    // Binary: the same bytes on every system (no CR added on Windows).
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file)
        return std::nullopt;
    struct Appended
    {
        std::FILE* file;
        int error = 0; // errno of the first line the file did not take
        ~Appended() { std::fclose(file); }
    };
    auto state = std::make_shared<Appended>(file);
    FileTrace trace;
    trace.sink = [state](std::string_view line) {
        // Cleared first so that a stale errno from earlier calls is not recorded; EIO is recorded
        // when the failing call set none.
        errno = 0;
        const bool written = std::fwrite(line.data(), 1, line.size(), state->file) == line.size() &&
                             std::fputc('\n', state->file) != EOF && std::fflush(state->file) == 0;
        // Only the first failure is kept; later lines are still attempted.
        if (!written && state->error == 0)
            state->error = errno != 0 ? errno : EIO;
    };
    trace.check = [state, path]() -> Status {
        if (state->error == 0)
            return Done{};
        return fileError("The trace file " + path + " lost lines: " +
                         std::error_code(state->error, std::generic_category()).message() + ".");
    };
    return trace;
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
    // Only the sink call is locked; the line is built beforehand, so the sink sees one call at a
    // time from any thread.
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
    // On failure no bytes are written, giving "recv <handle> failed".
    write("recv", handle, ok ? std::span<const std::uint8_t>(report) : std::span<const std::uint8_t>(), !ok);
    return ok;
}

int TracingHidService::readInput(HidHandle handle, std::span<std::uint8_t> report)
{
    const int length = m_inner.readInput(handle, report);
    // Zero or negative lengths are passed back without a trace line.
    if (length > 0)
        write("input", handle, report.first(static_cast<std::size_t>(length)), false);
    return length;
}

} // namespace tarvik::device
