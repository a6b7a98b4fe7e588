#pragma once
// Texts of the logic (UTF-8 in std::string and std::string_view) as Qt strings.
#include <QString>

#include <string_view>

namespace tarvik::ui {

inline QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace tarvik::ui
