// What every tarvikctl command shares (CliCommand.h): number arguments, exit codes, printing, and
// reading and writing the mouse's whole memory.
#include "app/tarvikctl/CliCommand.h"
#include "app/tarvikctl/Cli.h"

#include "common/Hex.h"
#include "transfer/ImageOperations.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace tarvik::cli {

Result<std::uint32_t> number(const std::string& text, std::string_view what, std::uint32_t minValue,
                             std::uint32_t maxValue)
{
    // parseNumber is given the upper bound, and a value below minValue is rejected here; both
    // cases give the same message, e.g. "0" for a range starting at 1 reads: Invalid profile "0":
    // expected a number from 1 to ….
    const auto value = parseNumber(text, maxValue);
    if (!value || *value < minValue) {
        std::ostringstream message;
        message << "Invalid " << what << " \"" << text << "\": expected a number from " << minValue << " to "
                << maxValue << " (decimal, or hexadecimal with 0x).";
        return userError(message.str());
    }
    return *value;
}

Error wrongArgumentCount(std::string_view usage)
{
    return userError("Usage: tarvikctl " + std::string(usage));
}

// "01E4: FF FF 02 00 ..." sixteen bytes a line, each line led by the address of its first byte.
void printDump(std::ostream& out, std::uint32_t address, std::span<const std::uint8_t> bytes)
{
    // Twenty bytes at 0x01E4 give two lines: "01E4:" with sixteen bytes, then "01F4:" with the
    // last four.
    for (std::size_t i = 0; i < bytes.size(); i += 16) {
        const std::size_t count = std::min<std::size_t>(16, bytes.size() - i);
        out << hexNumber(address + static_cast<std::uint32_t>(i), 4) << ": "
            << hexBytes(bytes.subspan(i, count)) << '\n';
    }
}

int refused(Session& session, std::string_view what)
{
    session.err << "The mouse did not accept the " << what << ".\n";
    return kExitDeviceProblem;
}

int exitCodeOf(const Error& error)
{
    // File and Program blame, and any value the switch does not list, all end as kExitFileProblem
    // (3).
    switch (error.blame) {
    case Blame::Device:
        return kExitDeviceProblem;
    case Blame::User:
        return kExitUsage;
    case Blame::File:
    case Blame::Program:
        break;
    }
    return kExitFileProblem;
}

int failed(Session& session, const Error& error)
{
    session.err << error.message << '\n';
    return exitCodeOf(error);
}

namespace {

// The length of the valid UTF-8 sequence at the start of `text` (1 to 4), or 0 when it is not one.
std::size_t utf8SequenceLength(std::string_view text)
{
    // Bytes are read as unsigned char so that the comparisons against 0x80 and higher work even
    // where char is signed.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    // C0 and C1 can only begin overlong forms, F5 to FF can only begin values past U+10FFFF, and a
    // stray continuation byte (80 to BF) cannot start a sequence, so each of these returns 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is not valid.
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits, e.g. E2 82 AC: 0x2, then 0x82, then 0x20AC, which
        // is at least 0x800, so the length is 3.
        code = code << 6 | (byte(i) & 0x3Fu);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not text.
    constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // kSmallest is indexed by length; e.g. E0 80 80 decodes to 0, below 0x800, and is rejected as
    // overlong.
    if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

// Invalid bytes and ASCII control bytes become \xNN, and the scan moves on by one byte; e.g.
// "a\tb" prints as a\x09b. A valid multibyte lead is at least 0xC2, so the control check only ever
// applies to single bytes.
std::string printableText(std::string_view text)
{
    std::string out;
    while (!text.empty()) {
        const std::size_t length = utf8SequenceLength(text);
        const auto c = static_cast<unsigned char>(text[0]);
        if (length == 0 || c < 0x20 || c == 0x7F) {
            char escaped[8];
            // "\x", two hex digits and the terminator need five of the eight chars.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
            text.remove_prefix(1);
            continue;
        }
        out.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    return out;
}

void printReport(Session& session, const std::vector<config::ReportGroup>& groups)
{
    for (const config::ReportGroup& group : groups) {
        // Titles, names and values all pass through printableText, so text read from the mouse
        // cannot write raw control bytes to the output.
        session.out << printableText(group.title) << ":\n";
        for (const config::ReportItem& item : group.items)
            session.out << "  " << printableText(item.name) << ": " << printableText(item.value) << '\n';
    }
}

// The mouse's whole memory; explains on `err` when it cannot be read.
std::optional<config::DeviceImage> readMouseImage(Session& session)
{
    // The error is written and its code discarded; callers only see nullopt and choose their own
    // exit code.
    auto image = session::readMouseImage(session.protocol());
    if (!image) {
        failed(session, image.error());
        return std::nullopt;
    }
    return std::move(image).value();
}

std::optional<config::DeviceImage> readSplitImage(Session& session, config::ConfigState& state, ReadFor purpose,
                                                  config::BuilderInputs inputs)
{
    // Editing reads through readConfirmedImage; every other purpose uses a plain read.
    auto image = purpose == ReadFor::Edit ? session::readConfirmedImage(session.protocol())
                                          : session::readMouseImage(session.protocol());
    if (!image) {
        failed(session, image.error());
        return std::nullopt;
    }
    // The device kind always comes from the image just read, replacing whatever the caller put in
    // `inputs`.
    inputs.deviceKind = image->kind;
    const config::SplitReport split = config::SplitImage(*image, inputs, state);
    // Only an edit refuses repaired sections; any other purpose gets the split state even when
    // sections were repaired. The section names are joined with ", ".
    if (purpose == ReadFor::Edit && !split.repaired.empty()) {
        std::string names;
        for (const config::Section section : split.repaired)
            names += (names.empty() ? "" : ", ") + std::string(config::sectionName(section));
        session.err << "The mouse's memory is damaged: the " << names
                    << " section(s) fail their check. Nothing was changed; a whole image (tarvikctl "
                       "restore 1|2|3 or load FILE) mends it.\n";
        return std::nullopt;
    }
    return std::move(image).value();
}

int backUpImage(Session& session, const config::DeviceImage& current)
{
    // The backup is named from the current time and goes to session::backupFolder(); on success
    // its path is printed.
    auto backup = session::writeBackup(current, session::backupFolder(), std::chrono::system_clock::now());
    if (!backup)
        return failed(session, backup.error());
    session.out << "Backed up the mouse's memory to " << backup->string() << ".\n";
    return kExitOk;
}

int writeImageAndRestart(Session& session, const config::DeviceImage& image)
{
    // The reset is asked for only after the written image has been read back unchanged. A refused
    // reset still exits with 1, although the image is already written.
    if (Status written = session::writeImageVerified(session.protocol(), image); !written)
        return failed(session, written.error());
    session.out << "Wrote " << image.bytes.size() << " bytes and read them back unchanged.\n";
    if (!session.protocol().DeviceReset())
        return refused(session, "reset");
    session.out << "The mouse restarts; it is back within a few seconds.\n";
    return kExitOk;
}

} // namespace tarvik::cli
