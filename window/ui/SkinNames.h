#pragma once
// The skinned window's fixed names: the families of picture buttons, the layout keys that place
// them, the language texts that caption them and the pictures of their states.
#include <array>
#include <string_view>

namespace tarvik::ui {

// The main window's caption; a second start looks for the first by it.
constexpr std::string_view kWindowCaption = "Tarvik Gaming Mouse v1.0";
constexpr int kEngineerPageWidth = 1256;
constexpr int kEngineerPageHeight = 680;

// A button of the main bar; every bar page carries a copy "Btn_<family>_<page>".
struct BarButton
{
    std::string_view family;
    int layoutKey;           // "Btn_B<layoutKey>_..." places it; 0: no key of its own
    std::string_view textId; // its caption; empty: `fixedText`
    std::string_view fixedText;
};
constexpr std::array<BarButton, 13> kBarButtons = {{
    {"Main", 1, "Str004", {}},
    {"Switch", 2, "Str005", {}},
    {"Fixed", 3, "Str006", {}},
    {"Adv", 4, "Str007", {}},
    {"Breath", 5, "Str008", {}},
    {"Macro", 11, "Str014", {}},
    {"Update", 12, "Str015", {}},
    {"Save", 6, "Str009", {}},
    {"Load", 7, "Str010", {}},
    {"Lang1", 8, "Str011", {}},
    {"Lang2", 9, "Str012", {}},
    {"Lang3", 10, "Str013", {}},
    {"Engineer", 0, {}, "Engineer"},
}};

// The confirm and exit buttons, each placed by its "Btn_A<n>" keys.
struct ActionButton
{
    std::string_view family;
    std::string_view layoutControl;
    std::string_view textId;   // empty: an icon without text
    std::string_view pictures; // picture family: "<pictures>_01" normal, "_02" hover, "_03" pressed
    std::string_view tipId;    // the tooltip of an icon without text
};
constexpr std::array<ActionButton, 5> kActionButtons = {{
    {"Confirm1", "Btn_A2", "Str001", "BtnS", {}},
    {"Confirm2", "Btn_A3", "Str002", "BtnS", {}},
    {"Confirm3", "Btn_A5", "Str016", "BtnS", {}},
    {"Exit1", "Btn_A4", {}, "ExitS", "Str003"},
    {"Exit2", "Btn_A6", "Str003", "BtnS", {}},
}};

} // namespace tarvik::ui
