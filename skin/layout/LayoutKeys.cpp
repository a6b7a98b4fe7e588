/*
 * Holds the fixed list of layout key names in the order the layout pass applies them, and turns a
 * key name in any letter case into its place in that list. A permutation of the places, sorted at
 * compile time without regard to case, serves a binary search. A static_assert refuses a list in
 * which two names differ only in case, so each name found has exactly one place. A separate
 * twelve-entry table maps the layout key numbers of the key page to the labels they show, and
 * back.
 */
#include "skin/layout/LayoutConfig.h"

#include "common/Text.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <numeric>

namespace tarvik::skin {

namespace {

// Every key of a layout resource, grouped as the layout pass applies them.
constexpr std::array<std::string_view, kLayoutKeyCount> kLayoutKeys{
    // Confirm and exit buttons
    "Size_A", "Color_A_R", "Color_A_G", "Color_A_B", "Btn_A2_Enable", "Btn_A2_X", "Btn_A2_Y", "Btn_A3_Enable",
    "Btn_A3_X", "Btn_A3_Y", "Btn_A5_Enable", "Btn_A5_X", "Btn_A5_Y", "Btn_A4_Enable", "Btn_A4_X", "Btn_A4_Y",
    "Btn_A6_Enable", "Btn_A6_X", "Btn_A6_Y",
    // Main bar
    "Size_B", "Color_B_R", "Color_B_G", "Color_B_B", "Btn_Space_F", "Btn_Space_B", "Btn_B1_Enable",
    "Btn_B1_X", "Btn_B1_Y", "Btn_B2_Enable", "Btn_B2_X", "Btn_B2_Y", "Btn_B3_Enable", "Btn_B3_X", "Btn_B3_Y",
    "Btn_B4_Enable", "Btn_B4_X", "Btn_B4_Y", "Btn_B5_Enable", "Btn_B5_X", "Btn_B5_Y", "Btn_B11_Enable",
    "Btn_B11_X", "Btn_B11_Y", "Btn_B12_Enable", "Btn_B12_X", "Btn_B12_Y", "Btn_B6_Enable", "Btn_B6_X",
    "Btn_B6_Y", "Btn_B7_Enable", "Btn_B7_X", "Btn_B7_Y", "Btn_B8_Enable", "Btn_B8_X", "Btn_B8_Y",
    "Btn_B9_Enable", "Btn_B9_X", "Btn_B9_Y", "Btn_B10_Enable", "Btn_B10_X", "Btn_B10_Y",
    // Key page
    "Size_C", "Color_C_R", "Color_C_G", "Color_C_B", "P1_X", "P1_Y", "Key1_Enable", "Key1_X", "Key1_Y",
    "Key2_Enable", "Key2_X", "Key2_Y", "Key3_Enable", "Key3_X", "Key3_Y", "Key4_Enable", "Key4_X", "Key4_Y",
    "Key5_Enable", "Key5_X", "Key5_Y", "Key6_Enable", "Key6_X", "Key6_Y", "Key7_Enable", "Key7_X", "Key7_Y",
    "Key8_Enable", "Key8_X", "Key8_Y", "Key9_Enable", "Key9_X", "Key9_Y", "Key10_Enable", "Key10_X",
    "Key10_Y", "Key11_Enable", "Key11_X", "Key11_Y", "Key12_Enable", "Key12_X", "Key12_Y",
    // Combo switches
    "ComboKey1_Enable", "ComboKey1_X", "ComboKey1_Y", "ComboKey2_Enable", "ComboKey2_X", "ComboKey2_Y",
    "ComboKey3_Enable", "ComboKey3_X", "ComboKey3_Y", "ComboKey4_Enable", "ComboKey4_X", "ComboKey4_Y",
    "ComboKey5_Enable", "ComboKey5_X", "ComboKey5_Y", "ComboKey6_Enable", "ComboKey6_X", "ComboKey6_Y",
    "ComboKey7_Enable", "ComboKey7_X", "ComboKey7_Y", "ComboKey8_Enable", "ComboKey8_X", "ComboKey8_Y",
    // Button menu
    "Size_G", "Color_G_R", "Color_G_G", "Color_G_B", "Color_G_Back_R", "Color_G_Back_G", "Color_G_Back_B",
    "Color_G_Border_R", "Color_G_Border_G", "Color_G_Border_B", "Color_G_SF_R", "Color_G_SF_G",
    "Color_G_SF_B", "Color_G_SP_R", "Color_G_SP_G", "Color_G_SP_B", "M_L_W", "SP_L_W", "O_L_W",
    // Advanced page
    "Size_D", "Color_D_Selected_R", "Color_D_Selected_G", "Color_D_Selected_B", "Color_D_notSelected_R",
    "Color_D_notSelected_G", "Color_D_notSelected_B", "Color_D_Back_R", "Color_D_Back_G", "Color_D_Back_B",
    "Color_D_Border_R", "Color_D_Border_G", "Color_D_Border_B", "P2_X", "P2_Y", "FK1Cnt_X", "FK1Cnt_Y",
    "FK1Delay_X", "FK1Delay_Y", "FK1Continue_X", "FK1Continue_Y", "FK2Cnt_X", "FK2Cnt_Y", "FK2Delay_X",
    "FK2Delay_Y", "FK2Continue_X", "FK2Continue_Y", "FK3Cnt_X", "FK3Cnt_Y", "FK3Delay_X", "FK3Delay_Y",
    "FK3Continue_X", "FK3Continue_Y", "Rep1_X", "Rep1_Y", "Rep2_X", "Rep2_Y", "Rep3_X", "Rep3_Y", "Rep4_X",
    "Rep4_Y", "Spd_X", "Spd_Y", "Spd_D", "IsControl_X", "IsControl_Y", "DbSpd_X", "DbSpd_Y", "DbSpd_D",
    "ScrSpd_X", "ScrSpd_Y", "ScrSpd_D", "IsScreen_X", "IsScreen_Y", "DPI_Orientation", "DPI1_Color_X",
    "DPI1_Color_Y", "DPI1_Check_X", "DPI1_Check_Y", "DPI1_X", "DPI1_Y", "DPI1_Value_X", "DPI1_Value_Y",
    "DPI1_Steps_X", "DPI1_Steps_Y", "DPI1_Steps_D", "DPI2_Color_X", "DPI2_Color_Y", "DPI2_Check_X",
    "DPI2_Check_Y", "DPI2_X", "DPI2_Y", "DPI2_Value_X", "DPI2_Value_Y", "DPI2_Steps_X", "DPI2_Steps_Y",
    "DPI2_Steps_D", "DPI3_Color_X", "DPI3_Color_Y", "DPI3_Check_X", "DPI3_Check_Y", "DPI3_X", "DPI3_Y",
    "DPI3_Value_X", "DPI3_Value_Y", "DPI3_Steps_X", "DPI3_Steps_Y", "DPI3_Steps_D", "DPI4_Color_X",
    "DPI4_Color_Y", "DPI4_Check_X", "DPI4_Check_Y", "DPI4_X", "DPI4_Y", "DPI4_Value_X", "DPI4_Value_Y",
    "DPI4_Steps_X", "DPI4_Steps_Y", "DPI4_Steps_D", "DPI5_Color_X", "DPI5_Color_Y", "DPI5_Check_X",
    "DPI5_Check_Y", "DPI5_X", "DPI5_Y", "DPI5_Value_X", "DPI5_Value_Y", "DPI5_Steps_X", "DPI5_Steps_Y",
    "DPI5_Steps_D", "DPI6_Color_X", "DPI6_Color_Y", "DPI6_Check_X", "DPI6_Check_Y", "DPI6_X", "DPI6_Y",
    "DPI6_Value_X", "DPI6_Value_Y", "DPI6_Steps_X", "DPI6_Steps_Y", "DPI6_Steps_D", "DPI7_Color_X",
    "DPI7_Color_Y", "DPI7_Check_X", "DPI7_Check_Y", "DPI7_X", "DPI7_Y", "DPI7_Value_X", "DPI7_Value_Y",
    "DPI7_Steps_X", "DPI7_Steps_Y", "DPI7_Steps_D", "DPI8_Color_X", "DPI8_Color_Y", "DPI8_Check_X",
    "DPI8_Check_Y", "DPI8_X", "DPI8_Y", "DPI8_Value_X", "DPI8_Value_Y", "DPI8_Steps_X", "DPI8_Steps_Y",
    "DPI8_Steps_D", "AIMDPI_X", "AIMDPI_Y", "AIMDPI_Value_X", "AIMDPI_Value_Y", "AIMDPI_Steps_X",
    "AIMDPI_Steps_Y", "AIMDPI_Steps_D",
    // Breathing page
    "Size_E", "Color_E_R", "Color_E_G", "Color_E_B", "P3_X", "P3_Y", "StepTime_X", "StepTime_Y", "StepTime_D",
    "LEDMode1_X", "LEDMode1_Y", "LEDMode2_X", "LEDMode2_Y", "LEDMode3_X", "LEDMode3_Y", "LEDMode4_X",
    "LEDMode4_Y", "LEDMode5_X", "LEDMode5_Y", "LEDMode6_X", "LEDMode6_Y", "LEDColor1_X", "LEDColor1_Y",
    "LEDColor2_X", "LEDColor2_Y", "LEDColor3_X", "LEDColor3_Y", "LEDColor4_X", "LEDColor4_Y", "LEDColor5_X",
    "LEDColor5_Y", "LEDColor6_X", "LEDColor6_Y", "LEDColor7_X", "LEDColor7_Y", "LEDColor8_X", "LEDColor8_Y",
    "LEDColor9_X", "LEDColor9_Y", "LEDColor10_X", "LEDColor10_Y",
    // Macro page
    "Size_F", "Color_F_R", "Color_F_G", "Color_F_B", "Color_F_LBack_R", "Color_F_LBack_G", "Color_F_LBack_B",
    "Color_F_LBorder_R", "Color_F_LBorder_G", "Color_F_LBorder_B", "Color_F_Font_R", "Color_F_Font_G",
    "Color_F_Font_B", "Color_F_Back_R", "Color_F_Back_G", "Color_F_Back_B", "P4_X", "P4_Y", "MacroNameHeight",
    "PCMacroName_X", "PCMacroName_Y", "PCMacroName_H", "PCMacroName_W", "MseMacroName_X", "MseMacroName_Y",
    "MseMacroName_H", "MseMacroName_W", "MacroContent_X", "MacroContent_Y", "MacroContent_H",
    "MacroContent_W", "BtnNew_X", "BtnNew_Y", "BtnStart_X", "BtnStart_Y", "DelayTime_X", "DelayTime_Y",
    "RecDelay_X", "RecDelay_Y", "RecDelay_H", "DelayEdit_X", "DelayEdit_Y", "Insert_X", "Insert_Y",
    "InsertList_X", "InsertList_Y", "InsertRecDelay_X", "InsertRecDelay_Y", "InsertRecDelay_H",
    "InsertDelayEdit_X", "InsertDelayEdit_Y", "InsertAxisEdit_X", "InsertAxisEdit_Y", "InsertBtnStart_X",
    "InsertBtnStart_Y", "InsertBtnOK_X", "InsertBtnOK_Y", "InsertBtnCancel_X", "InsertBtnCancel_Y",
    // Firmware update page
    "Size_I", "Color_I_R", "Color_I_G", "Color_I_B", "P5_X", "P5_Y", "lbl_BINPath_X", "lbl_BINPath_Y",
    "lbl_LoadBin_X", "lbl_LoadBin_Y", "Btn_LoadBin_X", "Btn_LoadBin_Y", "Btn_Program_X", "Btn_Program_Y",
    // Fire macro page
    "Size_J", "Color_J_R", "Color_J_G", "Color_J_B", "Color_J_Font_R", "Color_J_Font_G", "Color_J_Font_B",
    "Color_J_Back_R", "Color_J_Back_G", "Color_J_Back_B", "Color_J_Border_R", "Color_J_Border_G",
    "Color_J_Border_B", "P6_X", "P6_Y", "Fire1_X", "Fire1_Y", "Fire2_X", "Fire2_Y", "Fire3_X", "Fire3_Y",
    "Fire4_X", "Fire4_Y", "Fire5_X", "Fire5_Y", "Fire6_X", "Fire6_Y", "Fire7_X", "Fire7_Y", "GunMode1_X",
    "GunMode1_Y", "GunMode2_X", "GunMode2_Y", "GunMode3_X", "GunMode3_Y", "GunMode4_X", "GunMode4_Y",
    "GunMode5_X", "GunMode5_Y", "IsHasLK_X", "IsHasLK_Y", "FireCnt1_X", "FireCnt1_Y", "FireCnt2_X",
    "FireCnt2_Y", "FireCnt3_X", "FireCnt3_Y", "FireX1_X", "FireX1_Y", "FireX2_X", "FireX2_Y", "FireX3_X",
    "FireX3_Y", "FireX1_Offset_X", "FireX1_Offset_Y", "FireX2_Offset_X", "FireX2_Offset_Y", "FireX3_Offset_X",
    "FireX3_Offset_Y", "FireY1_X", "FireY1_Y", "FireY2_X", "FireY2_Y", "FireY3_X", "FireY3_Y",
    "FireY1_Offset_X", "FireY1_Offset_Y", "FireY2_Offset_X", "FireY2_Offset_Y", "FireY3_Offset_X",
    "FireY3_Offset_Y", "FireTime1_X", "FireTime1_Y", "FireTime2_X", "FireTime2_Y", "FireTime3_X",
    "FireTime3_Y", "FireColor1_X", "FireColor1_Y", "FireColor2_X", "FireColor2_Y", "FireColor3_X",
    "FireColor3_Y", "FireConfirm_X", "FireConfirm_Y", "FireCancel_X", "FireCancel_Y",
    // Key capture dialog
    "Size_K", "Color_K_R", "Color_K_G", "Color_K_B", "Color_K_AK_R", "Color_K_AK_G", "Color_K_AK_B", "AKT_X",
    "AKT_Y", "AKC_X", "AKC_Y", "AKC_W", "MK_C_X", "MK_C_Y", "MK_S_X", "MK_S_Y", "MK_A_X", "MK_A_Y", "MK_W_X",
    "MK_W_Y", "AK_Cfm_X", "AK_Cfm_Y", "AK_Clear_X", "AK_Clear_Y", "AK_Close_X", "AK_Close_Y",
    // Name, edit-key and delay dialogs
    "Size_L", "Color_L_R", "Color_L_G", "Color_L_B", "Color_L_MN_R", "Color_L_MN_G", "Color_L_MN_B", "MNT_X",
    "MNT_Y", "MNC_X", "MNC_Y", "MNC_W", "MN_Cfm_X", "MN_Cfm_Y", "MN_Clear_X", "MN_Clear_Y", "MN_Close_X",
    "MN_Close_Y"};

// Orders two names as if both were lowered by asciiLower, so names equal but for case are neither
// less than the other, as with "Key1_X" and "KEY1_x". The sort, the distinctness check and the
// search all use this one order, which the binary search needs.
constexpr bool lessIgnoringCase(std::string_view a, std::string_view b)
{
    // Characters compare by value after lowering, so "_" (0x5F) sorts after digits:
    // "Btn_B11_Enable" comes before "Btn_B1_Enable" because "1" is less than "_" at the seventh
    // character.
    return std::ranges::lexicographical_compare(a, b, {}, asciiLower, asciiLower);
}

// The places of kLayoutKeys sorted by key without regard to letter case, for binary search.
constexpr auto kSortedKeys = [] {
    // std::uint16_t holds every place as long as there are at most 65536 keys.
    std::array<std::uint16_t, kLayoutKeyCount> order{};
    // Starts from the identity 0, 1, 2, ... so each place of kLayoutKeys appears exactly once.
    std::iota(order.begin(), order.end(), std::uint16_t{0});
    // Sorts the places by the name each one points at; the names themselves stay in layout-pass
    // order, so a found place is still the key's index in that order.
    std::ranges::sort(order, lessIgnoringCase, [](std::uint16_t i) { return kLayoutKeys[i]; });
    return order;
}();

// True when no two names are equal without regard to case; after sorting such names would be
// neighbours, so checking each neighbouring pair suffices.
constexpr bool keysDistinct()
{
    for (std::size_t i = 1; i < kSortedKeys.size(); ++i) {
        // Strictly less is required: a neighbouring pair equal but for case ends the check with
        // false.
        if (!lessIgnoringCase(kLayoutKeys[kSortedKeys[i - 1]], kLayoutKeys[kSortedKeys[i]]))
            return false;
    }
    return true;
}
// A new key that repeats an existing one in any letter case stops the build, so layoutKeyIndex
// never has more than one match.
static_assert(keysDistinct(), "layout keys differ in more than letter case");

// Layout key k places the key page label kKeyLabelOfLayoutKey[k - 1].
constexpr std::array<int, 12> kKeyLabelOfLayoutKey{1, 4, 7, 2, 5, 8, 3, 6, 9, 10, 11, 12};

} // namespace

// The array has static storage, so the span stays valid for the whole run.
std::span<const std::string_view> layoutKeys() { return kLayoutKeys; }

std::optional<std::size_t> layoutKeyIndex(std::string_view key)
{
    // lower_bound gives the first sorted place whose name is not less than `key`, comparing with
    // the same order used to sort.
    const auto it = std::ranges::lower_bound(kSortedKeys, key, lessIgnoringCase,
                                             [](std::uint16_t i) { return kLayoutKeys[i]; });
    // That place matches only if `key` is also not less than its name. For example, "color_a_r"
    // lands on "Color_A_R", neither is less, and the result is 1; a key past the last name or
    // between two names yields nothing.
    if (it == kSortedKeys.end() || lessIgnoringCase(key, kLayoutKeys[*it]))
        return std::nullopt;
    // The sorted entry holds the original place, not the position within kSortedKeys.
    return *it;
}

// Keys 1 to 9 transpose a three-by-three grid: key k takes label ((k - 1) % 3) * 3 + (k - 1) / 3 +
// 1, so key 2 gives 4 and key 4 gives 2. Keys 10 to 12 keep their number.
int keyLabelOfLayoutKey(int layoutKey)
{
    assert(layoutKey >= 1 && layoutKey <= static_cast<int>(kKeyLabelOfLayoutKey.size()));
    // Layout keys start at 1, the table at 0.
    return kKeyLabelOfLayoutKey[static_cast<std::size_t>(layoutKey - 1)];
}

// Inverse of keyLabelOfLayoutKey: the table holds each label 1 to 12 once, so the first match is
// the only one. Label 4 is found at position 1 and gives layout key 2.
int layoutKeyOfKeyLabel(int keyLabel)
{
    const auto it = std::ranges::find(kKeyLabelOfLayoutKey, keyLabel);
    // A label outside 1 to 12 is not in the table and trips the assert.
    assert(it != kKeyLabelOfLayoutKey.end());
    return static_cast<int>(it - kKeyLabelOfLayoutKey.begin()) + 1;
}

} // namespace tarvik::skin
