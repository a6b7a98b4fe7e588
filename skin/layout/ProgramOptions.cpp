/*
 * Fills ProgramOptions from one layout section by walking three tables, each pairing a key with a
 * pointer to the member it sets, then clamps the two gun counts. Every key is required, and the
 * first missing or malformed one ends parsing with its error.
 */
#include "skin/layout/ProgramOptions.h"

#include "skin/layout/LayoutResources.h"
#include "skin/layout/LayoutText.h"

#include <algorithm>

namespace tarvik::skin {

namespace {

template <class T>
struct OptionField
{
    std::string_view key;
    // Pointer to the member of ProgramOptions that the key's value is written to.
    T ProgramOptions::*member;
};

constexpr OptionField<std::string> kTextOptions[] = {
    {"Web", &ProgramOptions::web},
    {"Path", &ProgramOptions::path},
};

constexpr OptionField<int> kIntegerOptions[] = {
    {"Web_X", &ProgramOptions::webX},
    {"Web_Y", &ProgramOptions::webY},
    {"Rev_Manu_ID", &ProgramOptions::revManuId},
    {"Rev_Pro_ID", &ProgramOptions::revProId},
    {"BE_Enable", &ProgramOptions::beEnable},
    {"DPILED_Status", &ProgramOptions::dpiLedStatus},
    {"Gun6_Num", &ProgramOptions::gun6Num},
    {"Gun7_Num", &ProgramOptions::gun7Num},
};

// Switches: on when the value is 1.
constexpr OptionField<bool> kSwitchOptions[] = {
    {"Web_Enable", &ProgramOptions::webEnable},
    {"TR_Enable", &ProgramOptions::trEnable},
    {"GD_Enable", &ProgramOptions::gdEnable},
};

// The most variants gun 6 and gun 7 can have; a value of 0 or less gives one variant.
constexpr int kGun6MaxVariants = 2;
constexpr int kGun7MaxVariants = 3;

} // namespace

Result<ProgramOptions> parseOptions(std::string_view resourceName, std::string_view text)
{
    auto section = LayoutSection::parse(resourceName, text);
    if (!section)
        return section.error();
    ProgramOptions options;
    for (const auto& field : kTextOptions) {
        auto value = section->text(field.key);
        if (!value)
            return value.error();
        options.*field.member = std::move(value).value();
    }
    for (const auto& field : kIntegerOptions) {
        const auto value = section->integer(field.key);
        if (!value)
            return value.error();
        options.*field.member = *value;
    }
    for (const auto& field : kSwitchOptions) {
        const auto value = section->integer(field.key);
        if (!value)
            return value.error();
        // Any value other than 1, such as 2 or -1, leaves the switch off.
        options.*field.member = *value == 1;
    }
    // Clamped after reading, so 0 or -3 gives 1, and 5 gives 2 for gun 6 and 3 for gun 7.
    options.gun6Num = std::clamp(options.gun6Num, 1, kGun6MaxVariants);
    options.gun7Num = std::clamp(options.gun7Num, 1, kGun7MaxVariants);
    return options;
}

Result<ProgramOptions> LoadOptions()
{
    const auto text = layoutResourceText("org");
    if (!text)
        return text.error();
    // Parse failures of the built-in text are re-blamed on the program; a missing resource already
    // is.
    return blamingProgram(parseOptions("org", *text));
}

} // namespace tarvik::skin
