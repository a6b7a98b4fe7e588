#pragma once
// A file compiled into the program (see tools/embed and cmake/Embed.cmake).
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tarvik {

struct EmbeddedFile
{
    std::string_view name;
    std::span<const std::uint8_t> bytes;
};

// The file of that exact name in `files`, if any.
inline std::optional<std::span<const std::uint8_t>> findEmbedded(std::span<const EmbeddedFile> files,
                                                                 std::string_view name)
{
    for (const auto& file : files)
        if (file.name == name)
            return file.bytes;
    return std::nullopt;
}

} // namespace tarvik
