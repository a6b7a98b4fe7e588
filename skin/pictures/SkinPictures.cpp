/*
 * Lists every picture the program uses with the size it is drawn at, builds the per-language
 * background and page picture names, and finds and decodes compiled-in pictures by name.
 * loadPictureInto calls findPictureBytes, which scans pictureResources() for the first entry whose
 * name matches with letter case ignored. It then passes the bytes to decodePngInto with
 * Checksums::Skip. Both a failed lookup and a failed decode come back as programError. The size
 * table is only read here through skinPictures(); this file makes no check that it matches the
 * decoded pictures.
 */
#include "skin/pictures/SkinPictures.h"

#include "common/Text.h"

#include "skin/pictures/PictureResources.h"

#include <algorithm>
#include <string>

namespace tarvik::skin {

namespace {

// The L2_ and L3_ pictures have the sizes of their L1_ counterparts: they play the same roles. The
// five gun mode pictures share one square size.
constexpr SkinPicture kSkinPictures[] = {
    {"L1_BackGround", 1030, 662},
    {"L1_Back1", 680, 380},
    {"L1_Back2", 800, 375},
    {"L1_Back3", 800, 375},
    {"L1_Back4", 800, 375},
    {"L1_Back5", 720, 650},
    {"L2_BackGround", 1030, 662},
    {"L2_Back1", 680, 380},
    {"L2_Back2", 800, 375},
    {"L2_Back3", 800, 375},
    {"L2_Back4", 800, 375},
    {"L2_Back5", 720, 650},
    {"L3_BackGround", 1030, 662},
    {"L3_Back1", 680, 380},
    {"L3_Back2", 800, 375},
    {"L3_Back3", 800, 375},
    {"L3_Back4", 800, 375},
    {"L3_Back5", 720, 650},
    {"Update", 540, 102},
    {"Msg", 530, 200},
    {"BtnS_01", 110, 27},
    {"BtnS_02", 110, 27},
    {"BtnS_03", 110, 27},
    {"ExitS_01", 18, 18},
    {"ExitS_02", 18, 18},
    {"ExitS_03", 18, 18},
    {"SetS_01", 92, 27},
    {"SetS_02", 92, 27},
    {"SetS_03", 92, 27},
    {"KeyS_01", 170, 27},
    {"KeyS_02", 170, 27},
    {"KeyS_03", 170, 27}, // compiled in, never shown
    {"WebS_01", 250, 60},
    {"WebS_02", 250, 60},
    {"WebS_03", 250, 60},
    {"MacroS_01", 110, 27},
    {"MacroS_02", 110, 27},
    {"MacroS_03", 110, 27},
    {"MacroBtnS_01", 44, 27},
    {"MacroBtnS_02", 44, 27},
    {"MacroBtnS_03", 44, 27},
    {"CbS_D", 16, 16},
    {"CbS_E", 16, 16},
    {"RdS_D", 15, 15},
    {"RdS_E", 15, 15},
    {"Bar1_D", 26, 18},
    {"Bar1_E", 26, 18},
    {"Bar2_D", 20, 18},
    {"Bar2_E", 20, 18},
    {"Col_F", 32, 40},
    {"Gun1_01", 120, 56},
    {"Gun2_01", 120, 56},
    {"Gun3_01", 120, 56},
    {"Gun4_01", 120, 56},
    {"Gun5_01", 120, 56},
    {"Gun6_01", 120, 56},
    {"Gun7_01", 120, 56},
    {"Gun1_02", 120, 56},
    {"Gun2_02", 120, 56},
    {"Gun3_02", 120, 56},
    {"Gun4_02", 120, 56},
    {"Gun5_02", 120, 56},
    {"Gun6_02", 120, 56},
    {"Gun7_02", 120, 56},
    {"GunMode1", 52, 52},
    {"GunMode2", 52, 52},
    {"GunMode3", 52, 52},
    {"GunMode4", 52, 52},
    {"GunMode5", 52, 52},
    {"InsertDelayBase", 207, 162},
    {"InsertKeyBase", 207, 162},
    {"InsertXYBase", 207, 162},
};

} // namespace

// The span views the static constexpr table, so it stays valid for the whole run and keeps the
// table's order.
std::span<const SkinPicture> skinPictures() { return kSkinPictures; }

// Language 2 gives "L2_BackGround". The number is not range-checked, so a language outside 1 to 3
// yields a name that has no entry in the table.
std::string backgroundPictureName(int language) { return "L" + std::to_string(language) + "_BackGround"; }

std::string pagePictureName(int language, int page)
{
    // Language 3 and page 5 give "L3_Back5", which the table lists at 720 x 650.
    return "L" + std::to_string(language) + "_Back" + std::to_string(page);
}

std::optional<std::span<const std::uint8_t>> findPictureBytes(std::string_view name)
{
    const auto files = pictureResources();
    // A linear scan where the first case-insensitive match wins. Two resources whose names differ
    // only in case can never both be found.
    const auto it = std::ranges::find_if(
        files, [name](const EmbeddedFile& file) { return equalsIgnoringCase(file.name, name); });
    if (it == files.end())
        return std::nullopt;
    return it->bytes;
}

Status loadPictureInto(std::string_view name, const PictureMemory& memory)
{
    const auto bytes = findPictureBytes(name);
    // The picture's name is quoted in the message so that the missing resource can be identified.
    if (!bytes)
        return programError("There is no compiled-in picture \"" + std::string(name) + "\".");
    // The decoder's own failure is reissued through programError with its message text unchanged,
    // so the blame moves to the program.
    if (Status decoded = decodePngInto(*bytes, name, Checksums::Skip, memory); !decoded)
        return programError(decoded.error().message);
    // Done{} is the success value of Status; the decoded picture is already in the caller's
    // memory.
    return Done{};
}

} // namespace tarvik::skin
