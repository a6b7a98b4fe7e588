#pragma once
// Whole-file reads and atomic writes, and the per-user data folder.

#include "common/Result.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace tarvik {

// The file's bytes; a file longer than `maxBytes` is an error (nothing past the limit is read).
[[nodiscard]] Result<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path,
                                                              std::size_t maxBytes);

// Writes to a temporary file beside `path`, flushes it and renames it into place, so that `path`
// holds either its old content or all of `bytes`, never a part.
[[nodiscard]] Status writeFileAtomically(const std::filesystem::path& path,
                                         std::span<const std::uint8_t> bytes);

// Where the program keeps its files for the user: $XDG_DATA_HOME/tarvik-mouse, else
// ~/.local/share/tarvik-mouse (on Windows %APPDATA%\tarvik-mouse). Not created here.
std::filesystem::path userDataFolder();

// Where the program keeps its own settings for the user: $XDG_CONFIG_HOME/tarvik-mouse, else
// ~/.config/tarvik-mouse (on Windows %APPDATA%\tarvik-mouse). Not created here.
std::filesystem::path userConfigFolder();

} // namespace tarvik
