#pragma once
// The engineer page's two kinds of number edit as text rules: which characters they take, the value
// of a text (empty counts as 0) and the text of a value (0 or less gives an empty text).
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvik::engineer {

enum class EditBase { Hex, Decimal };

// True for the characters an edit of `base` takes ("0123456789abcdefABCDEF" or "0123456789").
[[nodiscard]] bool editCharacter(EditBase base, char32_t character);
// `text` without the characters an edit of `base` does not take: what a paste or a drop leaves.
[[nodiscard]] std::string filterEditText(EditBase base, std::string_view text);
// The value of an edit's text; empty counts as 0, characters it does not take are skipped, and a
// value too large for 32 bits stays at the largest one.
[[nodiscard]] std::uint32_t editValue(EditBase base, std::string_view text);
// The text an edit shows for `value`: empty for 0 or less, otherwise upper-case hexadecimal or
// decimal without leading zeros.
[[nodiscard]] std::string editText(EditBase base, long long value);

} // namespace tarvik::engineer
