#pragma once

#include "common/Result.h"

#include <string>
#include <string_view>

namespace tarvik::skin {

// The program options of the "org" layout text, read once at start-up.
struct ProgramOptions
{
    bool webEnable = false; // "Web_Enable" 1: the web buttons open `web`
    std::string web;        // "Web": the vendor web page
    int webX = 0;           // "Web_X", "Web_Y": place of the five web buttons
    int webY = 0;
    int revManuId = 0; // "Rev_Manu_ID", "Rev_Pro_ID": a second accepted mouse identity
    int revProId = 0;
    std::string path;      // "Path": folder of the macro library; empty for the program's own folder
    bool trEnable = false; // "TR_Enable" 1: captions of hovered labels scroll
    int beEnable = 0;      // "BE_Enable": the button-effect value sent with the profile selection
    bool gdEnable = false; // "GD_Enable" 1: gun menu entries and fire macro page in profile 2
    int dpiLedStatus = 0;  // "DPILED_Status" 1: only the chosen step bar is lit; 0: all up to it
    int gun6Num = 1;       // "Gun6_Num": variants of gun 6, 1..2
    int gun7Num = 1;       // "Gun7_Num": variants of gun 7, 1..3

    // Whether bar `bar` of a step bar showing step `chosen` is lit ("DPILED_Status").
    bool stepBarLit(int bar, int chosen) const { return dpiLedStatus == 1 ? bar == chosen : bar <= chosen; }
};

// The options of section "[<resourceName>]" of `text`. "Gun6_Num" is clamped to 1..2 and "Gun7_Num"
// to 1..3. Fails (Blame::File) on a malformed text, a missing key or a value that is not a decimal
// integer (all keys but "Web" and "Path"), naming the resource, the key and the line.
[[nodiscard]] Result<ProgramOptions> parseOptions(std::string_view resourceName, std::string_view text);

// The options of the compiled-in "org" text; an error there is ours (Blame::Program).
[[nodiscard]] Result<ProgramOptions> LoadOptions();

} // namespace tarvik::skin
