#pragma once

#include "common/Result.h"
#include "skin/pictures/Picture.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarvik::skin {

// A picture the program shows, with the size it is drawn for.
struct SkinPicture
{
    std::string_view name;
    int width;
    int height;
};

// Every picture the program uses: backgrounds and page pictures per language ("L<n>_"), and the
// states of each button family ("_01" normal, "_02" hover, "_03" selected or pressed; "_D" off,
// "_E" on).
std::span<const SkinPicture> skinPictures();

// The window's background in language `language` ("L<language>_BackGround"), and the picture of
// page `page` in it ("L<language>_Back<page>").
std::string backgroundPictureName(int language);
std::string pagePictureName(int language, int page);

// The PNG bytes of the compiled-in picture `name`, compared without regard to letter case.
std::optional<std::span<const std::uint8_t>> findPictureBytes(std::string_view name);

// The compiled-in picture `name` (any letter case), decoded into the memory `memory` gives (see
// decodePngInto). Its checksums are not verified again: the bytes are the program's own. A missing
// or undecodable picture is a fault of the build (Blame::Program); the message names the picture.
[[nodiscard]] Status loadPictureInto(std::string_view name, const PictureMemory& memory);

} // namespace tarvik::skin
