#pragma once

#include "common/Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The file format of the language tables: UTF-16LE text behind the byte-order mark
// FF FE, split into white-space separated tokens with double-quote quoting. Pure functions over
// bytes and text; errors blame the file and name the resource and the place.
namespace tarvik::skin {

// The UTF-16 little-endian byte-order mark every table begins with.
constexpr std::uint8_t kUtf16LeBom[] = {0xFF, 0xFE};

// The text of a table as UTF-8. `bytes` must begin with FF FE and hold whole UTF-16 code units; a
// surrogate must come in a high-low pair. Fails (Blame::File) on an odd length, a missing byte-order
// mark or an unpaired surrogate, naming `resourceName` and the line (and byte offset) of the fault.
[[nodiscard]] Result<std::string> decodeUtf16Le(std::span<const std::uint8_t> bytes,
                                                std::string_view resourceName);

// One token of a table's text.
struct LanguageToken
{
    std::string text; // without its quotes; a doubled quote inside quotes already made one
    int line = 0;     // 1-based line where the token starts (lines end at LF)
    int number = 0;   // 1-based position among the tokens
};

// Splits `text` at space, tab, CR and LF. A token that begins with a double quote runs to the
// closing quote and may hold white space; "" inside it stands for one quote, and the token is taken
// without its outer quotes. A quote inside a token that does not begin with one is an ordinary
// character. Fails (Blame::File) on a quote that is never closed or a closing quote followed directly
// by more text, naming `resourceName`, the line and the token number.
[[nodiscard]] Result<std::vector<LanguageToken>> tokenizeLanguageText(std::string_view text,
                                                                      std::string_view resourceName);

} // namespace tarvik::skin
