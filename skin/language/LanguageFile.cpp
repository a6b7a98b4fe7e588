#include "skin/language/LanguageFile.h"

#include <cstdio>

namespace tarvik::skin {
namespace {

// With an empty place the message is just `language table "<name>": <what>`; otherwise the place
// and ": " go between the two.
Error tableError(std::string_view resourceName, std::string_view place, std::string_view what)
{
    std::string message = "language table \"";
    message += resourceName;
    message += "\": ";
    if (!place.empty()) {
        message += place;
        message += ": ";
    }
    message += what;
    return fileError(std::move(message));
}

std::string linePlace(int line) { return "line " + std::to_string(line); }

std::string tokenPlace(int line, int number)
{
    return "line " + std::to_string(line) + ", token " + std::to_string(number);
}

std::string hex2(std::uint8_t byte)
{
    char buf[4];
    // Always two upper-case hex digits; four bytes leave room for the terminating NUL.
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(byte));
    return buf;
}

std::string hex4(unsigned unit)
{
    char buf[8];
    // Masking to 16 bits keeps the result at four digits, so the eight-byte buffer never
    // truncates.
    std::snprintf(buf, sizeof buf, "%04X", unit & 0xFFFFu);
    return buf;
}

// Encodes by code point range: one byte below 0x80, two below 0x800, three below 0x10000, else
// four. Example: U+00E9 gives 0xC0|0x03 and 0x80|0x29, that is C3 A9.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The white space that separates tokens: space, tab, CR, LF.
bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

Result<std::string> decodeUtf16Le(std::span<const std::uint8_t> bytes, std::string_view resourceName)
{
    if (bytes.size() % 2 != 0)
        return tableError(resourceName, "byte offset " + std::to_string(bytes.size() - 1),
                          "half a UTF-16 code unit at the end (odd length of " +
                              std::to_string(bytes.size()) + " bytes)");
    // This test runs only after the parity test, so a one-byte resource is reported as an odd
    // length and an empty one reaches the "empty resource" text.
    if (bytes.size() < 2 || bytes[0] != kUtf16LeBom[0] || bytes[1] != kUtf16LeBom[1]) {
        std::string found = bytes.empty() ? "an empty resource" : "found " + hex2(bytes[0]);
        if (bytes.size() >= 2)
            found += " " + hex2(bytes[1]);
        return tableError(resourceName, "line 1",
                          "no UTF-16LE byte-order mark FF FE at the start (" + found + ")");
    }

    std::string text;
    text.reserve(bytes.size());
    int line = 1;
    const auto unitAt = [&](std::size_t offset) {
        // Little-endian: the first byte is the low one, so the bytes FF FE read as the unit
        // 0xFEFF.
        return static_cast<unsigned>(bytes[offset]) | static_cast<unsigned>(bytes[offset + 1]) << 8;
    };
    // Starts at offset 2, so the byte-order mark is skipped and never copied into the text.
    for (std::size_t offset = 2; offset < bytes.size(); offset += 2) {
        const unsigned unit = unitAt(offset);
        if (isHighSurrogate(unit)) {
            // The low half must be the very next unit; a high surrogate in the last unit counts as
            // unpaired.
            const bool paired = offset + 2 < bytes.size() && isLowSurrogate(unitAt(offset + 2));
            if (!paired)
                return tableError(resourceName, linePlace(line),
                                  "unpaired UTF-16 high surrogate " + hex4(unit) + " at byte offset " +
                                      std::to_string(offset));
            const unsigned low = unitAt(offset + 2);
            // Example: D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x10000 + 0xF400 +
            // 0x200 = U+1F600.
            appendUtf8(text, static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
            // Together with the loop's own step of 2, this skips both units of the pair.
            offset += 2;
            continue;
        }
        if (isLowSurrogate(unit))
            return tableError(resourceName, linePlace(line),
                              "unpaired UTF-16 low surrogate " + hex4(unit) + " at byte offset " +
                                  std::to_string(offset));
        // Lines are counted at LF only, so CR LF counts once; the count is used only in error
        // places.
        if (unit == '\n')
            ++line;
        appendUtf8(text, static_cast<char32_t>(unit));
    }
    return text;
}

Result<std::vector<LanguageToken>> tokenizeLanguageText(std::string_view text, std::string_view resourceName)
{
    std::vector<LanguageToken> tokens;
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        if (isSeparator(text[i])) {
            if (text[i] == '\n')
                ++line;
            ++i;
            continue;
        }
        LanguageToken token;
        token.line = line;
        // The number is the count of tokens already pushed plus one, so token numbers are 1-based
        // and have no gaps.
        token.number = static_cast<int>(tokens.size()) + 1;
        if (text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                const char c = text[i];
                if (c == '"') {
                    // Inside quotes, two quotes in a row give one literal quote: the token "a""b"
                    // yields a"b.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        token.text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                // A quoted token may span lines. The line counter keeps running so later tokens
                // get the right line, while token.line stays at the opening quote.
                if (c == '\n')
                    ++line;
                token.text += c;
                ++i;
            }
            if (!closed)
                return tableError(resourceName, tokenPlace(token.line, token.number),
                                  "unterminated quote (no closing \" before the end of the text)");
            // A closing quote at the very end of the text is accepted; any non-separator right
            // after it, as in "ab"c, fails.
            if (i < text.size() && !isSeparator(text[i]))
                return tableError(resourceName, tokenPlace(token.line, token.number),
                                  "text right after the closing quote (expected white space)");
        } else {
            // Quotes here are ordinary characters; the token runs to the next separator or to the
            // end of the text.
            const std::size_t start = i;
            while (i < text.size() && !isSeparator(text[i]))
                ++i;
            token.text.assign(text.substr(start, i - start));
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

} // namespace tarvik::skin
