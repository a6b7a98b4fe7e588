/*
 * Turns what a person names for a mouse button or combo key into a ButtonChoice (code, shown text,
 * left-key guard), then writes that code into a copy of the DataBuf image. Text goes through
 * choiceFromText or comboChoiceFromText into choiceOnPage. That sends "key:" to keyChoice and
 * "macro:" to namedMacroChoice. Anything else becomes a menu-entry lookup: it is checked for
 * reachability on the page, then menuChoice builds the code. Each kind of choice carries its own
 * LeftKeyGuard, and assignButton asks leftKeyGuardRefuses before writing, returning the image
 * unchanged when refused.
 */
#include "buttons/ButtonAssignment.h"

#include "buttons/KeyCapture.h"
#include "buttons/KeyIndex.h"
#include "skin/language/LanguageTable.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tarvik::buttons {

namespace {

using config::DataBuf;
using config::kButtonCount;
using config::kProfileCount;
using skin::LanguageTable;

constexpr std::string_view kKeyPrefix = "key:";
constexpr std::string_view kMacroPrefix = "macro:";

bool equalNoCase(std::string_view a, std::string_view b)
{
    // Sizes are compared first; each char passes through unsigned char before tolower, whose
    // argument must fit unsigned char or be EOF.
    return a.size() == b.size() && std::ranges::equal(a, b, [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// How many buttons of `profile` other than `button` show the left key.
int otherLeftKeys(const ButtonNames& names, const std::string& leftKey, int profile, int button)
{
    // Buttons are matched by the text they show, not by their code.
    int count = 0;
    for (int n = 1; n <= kButtonCount; ++n)
        if (n != button && names.button(profile, n) == leftKey)
            ++count;
    return count;
}

} // namespace

bool leftKeyGuardRefuses(const ButtonNames& names, const LanguageTable& language, int profile, int button,
                         const ButtonChoice& choice)
{
    // The left key is recognised by the current language's text of its menu entry. Menu choices
    // and gun keys carry AfterChange, captured keys OnlyLeftKeyInProfile1 and macros OnlyLeftKey.
    // Example: in profile 1, button 1 is the only one showing the left key, so choosing "Middle
    // Key" from the menu there is refused; in profile 2 it is not.
    const std::string& leftKey = language.Text(findMenuEntry(kTagLeftKey)->textId);
    const bool othersHaveOne = otherLeftKeys(names, leftKey, profile, button) > 0;
    switch (choice.guard) {
    case LeftKeyGuard::AfterChange:
        // Judged on the new text: refused in profile 1 whenever no other button shows the left
        // key, whatever this button shows now.
        return profile == 1 && choice.text != leftKey && !othersHaveOne;
    case LeftKeyGuard::OnlyLeftKeyInProfile1:
        return profile == 1 && names.button(profile, button) == leftKey && !othersHaveOne;
    case LeftKeyGuard::OnlyLeftKey:
        return names.button(profile, button) == leftKey && !othersHaveOne;
    case LeftKeyGuard::None:
        return false;
    }
    return false;
}

namespace {

std::string keyNamesText()
{
    return "key names are those of the key table, as \"A\", \"F5\", \"Space bar\", \"Left Arrow\"";
}

// A key of the key index table that has a virtual key and a usage, or one of the keys named by
// position only.
std::optional<PositionKeyName> keyByName(std::string_view name)
{
    // Rows lacking a virtual key or a usage are skipped; the first row matched, case aside, wins,
    // and position keys are tried only when no row matches.
    for (const KeyIndexEntry& row : keyIndexTable())
        if (row.virtualKey != 0 && row.usage != 0 && equalNoCase(row.name, name))
            return PositionKeyName{row.usage, row.name};
    for (const PositionKeyName& key : positionKeyNames())
        if (equalNoCase(key.name, name))
            return key;
    return std::nullopt;
}

// "key:" followed by key names and modifiers joined by "+", fed to the key capture dialog as a
// person would: the boxes first, then the keys.
Result<ButtonChoice> keyChoice(std::string_view text)
{
    // The dialog both checks the keys and builds the code; the result is whatever it confirms,
    // handed on as a captured key.
    KeyCaptureDialog dialog;
    std::vector<PositionKeyName> keys;
    std::size_t start = 0;
    // Parts are split on '+', and the loop runs while start is at most the size. So an empty text,
    // or a leading, trailing or doubled '+', yields an empty part. Example "Ctrl+F5": "Ctrl" sets
    // a box and start becomes 5; "F5" ends at 7, and start becomes 8, which ends the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('+', start), text.size());
        const std::string_view part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            return userError("An empty key name in \"key:" + std::string(text) + "\"; " + keyNamesText() +
                             ".");
        const auto modifier =
            std::ranges::find_if(kModifierNames, [&](auto m) { return equalNoCase(m, part); });
        if (modifier != kModifierNames.end()) {
            // The position in kModifierNames is taken as the Modifier value, so both must list the
            // modifiers in the same order; a modifier named twice just sets its box again.
            dialog.setModifier(static_cast<Modifier>(modifier - kModifierNames.begin()), true);
            continue;
        }
        const auto key = keyByName(part);
        if (!key)
            return userError("\"" + std::string(part) + "\" is no key with a key code; " + keyNamesText() +
                             ", modifiers are Ctrl, Shift, Alt, Win.");
        keys.push_back(*key);
    }
    if (keys.empty() || keys.size() > 2)
        return userError("\"key:" + std::string(text) + "\" names " + std::to_string(keys.size()) +
                         " keys; a keyboard function has one or two keys besides the modifiers.");
    for (const PositionKeyName& key : keys) {
        // A key the dialog does not add leaves keyCount as it was, and that is reported as a
        // modifier key.
        const int before = dialog.keyCount();
        dialog.keyDown(key.usage, {});
        if (dialog.keyCount() == before)
            return userError("\"" + std::string(key.name) +
                             "\" is a modifier key; choose it with +Ctrl, +Shift, +Alt or +Win.");
    }
    KeyCaptureDialog::Captured captured = dialog.confirm();
    return capturedChoice(std::move(captured.text), captured.code);
}

Result<ButtonChoice> namedMacroChoice(std::string_view name, std::span<const DeviceMacro> macros)
{
    // The last macro of that name, as the window's list search finds it.
    for (std::size_t k = macros.size(); k-- > 0;)
        if (macros[k].name == name)
            return macroChoice(macros, k);
    std::string known;
    for (const DeviceMacro& macro : macros)
        known += (known.empty() ? "" : ", ") + ("\"" + macro.name + "\"");
    return userError("The mouse holds no macro named \"" + std::string(name) + "\"" +
                     (known.empty() ? std::string("; it holds no macros.") : "; it holds " + known + "."));
}

} // namespace

Result<Assignment> assignButton(const DataBuf& dataBuf, const ButtonNames& names,
                                const LanguageTable& language, int profile, int button,
                                const ButtonChoice& choice)
{
    // Checked before the guard, so an out-of-range profile or button never reaches the name
    // lookup.
    if (profile < 1 || profile > kProfileCount)
        return userError("The profile is " + std::to_string(profile) + "; it must be from 1 to 3.");
    if (button < 1 || button > kButtonCount)
        return userError("The button is " + std::to_string(button) + "; it must be from 1 to 12.");
    if (leftKeyGuardRefuses(names, language, profile, button, choice)) {
        // A refused menu entry still sends the profiles as they are.
        const bool writes = choice.guard == LeftKeyGuard::AfterChange;
        // The image is returned as given; the second member marks the refusal.
        return Assignment{{dataBuf, {false, writes, false}}, true};
    }
    // Otherwise the copy inside the result gets the choice's code at the button's offset, and the
    // second member stays false.
    Assignment result{{dataBuf, {false, true, false}}, false};
    config::writeCode(result.rewrite.dataBuf, config::buttonOffset(profile, button), choice.code);
    return result;
}

Result<Rewrite> assignComboSlot(const DataBuf& dataBuf, int slot, const ButtonChoice& choice)
{
    if (slot < 1 || slot > config::kComboKeyCount)
        return userError("The combo key is " + std::to_string(slot) + "; it must be from 1 to 9.");
    // Combo slots have no left-key guard: the code is written into the copy whatever it is.
    Rewrite result{dataBuf, {false, true, false}};
    config::writeCode(result.dataBuf, config::comboKeyOffset(slot), choice.code);
    return result;
}

Result<ButtonChoice> gunKeyChoice(std::span<const ButtonCode> codes, int entry)
{
    // entry counts from 1; a default-constructed code marks an empty slot of the list and is
    // refused like an entry out of range.
    if (entry < 1 || entry > static_cast<int>(codes.size()) ||
        codes[static_cast<std::size_t>(entry - 1)] == ButtonCode{})
        return userError("There is no gun key \"" + fireMacroListText(entry) + "\" in the gun-key list.");
    return ButtonChoice{codes[static_cast<std::size_t>(entry - 1)], fireMacroListText(entry),
                        LeftKeyGuard::AfterChange};
}

Result<std::optional<ButtonChoice>> menuChoice(int tag, const CodeParameters& parameters,
                                               const LanguageTable& language)
{
    const MenuEntry* entry = findMenuEntry(tag);
    // A failing code conversion is passed on as the error. An unknown tag, or a conversion that
    // gives no code, is an empty optional rather than an error; choiceOnPage turns that into the
    // storage-kind message.
    auto code = CodeFromMenuTag(tag, parameters);
    if (!code)
        return code.error();
    if (!entry || !*code)
        return std::optional<ButtonChoice>{};
    return std::optional(ButtonChoice{**code, language.Text(entry->textId), LeftKeyGuard::AfterChange});
}

ButtonChoice capturedChoice(std::string text, const config::ButtonCode& code)
{
    return {code, std::move(text), LeftKeyGuard::OnlyLeftKeyInProfile1};
}

Result<ButtonChoice> macroChoice(std::span<const DeviceMacro> macros, std::size_t index)
{
    if (index >= macros.size())
        return userError("There is no device macro " + std::to_string(index + 1) + "; the mouse holds " +
                         std::to_string(macros.size()) + ".");
    return ButtonChoice{macroCode(macros[index].address), macros[index].name, LeftKeyGuard::OnlyLeftKey};
}

CodeParameters parametersOfImage(const DataBuf& dataBuf, const DisplayContext& context)
{
    // Starts from combo parameters derived from the image, then takes the fire keys from the
    // context and corrects their continuous flags from what the buttons show.
    const ButtonNames names = buttonNames(dataBuf, context);
    CodeParameters parameters = deriveComboParameters(dataBuf, names, context.language, CodeParameters{});
    parameters.fireKeys = context.fireKeys;
    // Showing a fire key's code sets its continue box; the last button wins.
    for (int p = 1; p <= kProfileCount; ++p)
        for (int n = 1; n <= kButtonCount; ++n)
            if (const auto box =
                    CodeDisplayText(config::readCode(dataBuf, config::buttonOffset(p, n)), context)
                        .continueBox)
                parameters.fireKeys[static_cast<std::size_t>(box->fireKey - 1)].continuous = box->checked;
    parameters.aimStep = aimStepShown(dataBuf, names, context.language, std::nullopt).value_or(1);
    parameters.deviceKind = context.deviceKind;
    return parameters;
}

std::optional<std::string_view> menuEntryNamed(std::string_view text, const LanguageTable& language)
{
    // Entries are searched before categories, so a text that is both yields the entry; a
    // category's name then fails the entry search in choiceOnPage with the list, dialog or page
    // message.
    for (const MenuEntry& entry : menuEntries())
        if (equalNoCase(language.Text(entry.textId), text))
            return entry.name;
    for (const MenuCategory& category : menuCategories())
        if (equalNoCase(language.Text(category.textId), text))
            return category.name;
    return std::nullopt;
}

namespace {

// A function's text as the menu of `page` offers it (see `choiceFromText`); `where` names the page
// in errors.
Result<ButtonChoice> choiceOnPage(std::string_view function, MenuPage page, std::string_view where,
                                  const MenuOptions& options, const CodeParameters& parameters,
                                  const DisplayContext& context)
{
    // Prefixes are matched case aside, so "KEY:Ctrl+A" works; the text after the prefix goes on
    // unchanged.
    if (function.size() >= kKeyPrefix.size() &&
        equalNoCase(function.substr(0, kKeyPrefix.size()), kKeyPrefix))
        return keyChoice(function.substr(kKeyPrefix.size()));
    if (function.size() >= kMacroPrefix.size() &&
        equalNoCase(function.substr(0, kMacroPrefix.size()), kMacroPrefix))
        return namedMacroChoice(function.substr(kMacroPrefix.size()), context.deviceMacros);

    const auto name = menuEntryNamed(function, context.language);
    if (!name)
        return userError("\"" + std::string(function) +
                         "\" is no menu entry; give an entry's text as the window shows it (\"Middle Key\", "
                         "\"CPI +\", \"Game Mode\"), key:NAME[+MODIFIER...] or macro:NAME.");
    const auto entry = std::ranges::find(menuEntries(), *name, &MenuEntry::name);
    if (entry == menuEntries().end())
        return userError("\"" + std::string(function) +
                         "\" opens a list, a dialog or a page in the window; give one of its entries, "
                         "key:NAME[+MODIFIER...] or macro:NAME.");
    // The profile row cut is always taken from the Profile1 menu, whatever page is asked for, and
    // is 0 when it has none.
    const int profileRows = menuCuts(MenuPage::Profile1, options).profile.value_or(0);
    if (!entryReachable(*name, page, options, profileRows))
        return userError("\"" + std::string(function) + "\" is not offered for " + std::string(where) + ".");
    auto choice = menuChoice(entry->tag, parameters, context.language);
    if (!choice)
        return choice.error();
    if (!*choice)
        return userError("\"" + std::string(function) + "\" needs to know the mouse's storage kind.");
    return **choice;
}

} // namespace

Result<ButtonChoice> choiceFromText(std::string_view function, int profile, const MenuOptions& options,
                                    const CodeParameters& parameters, const DisplayContext& context)
{
    if (profile < 1 || profile > kProfileCount)
        return userError("\"" + std::string(function) + "\" is not offered for profile " +
                         std::to_string(profile) + ".");
    // The profile number is used directly as the MenuPage value, so profiles 1 to 3 map onto
    // MenuPage values 1 to 3.
    return choiceOnPage(function, static_cast<MenuPage>(profile), "profile " + std::to_string(profile),
                        options, parameters, context);
}

Result<ButtonChoice> comboChoiceFromText(std::string_view function, const MenuOptions& options,
                                         const CodeParameters& parameters, const DisplayContext& context)
{
    // Gun-key list texts are tried before the menu, so a text equal to one of them never reaches
    // the engineer menu; a match on an empty slot is still refused by gunKeyChoice.
    if (context.fireMacroFile)
        for (int entry = 1; entry <= static_cast<int>(context.fireMacroFile->size()); ++entry)
            if (equalNoCase(function, fireMacroListText(entry)))
                return gunKeyChoice(*context.fireMacroFile, entry);
    return choiceOnPage(function, MenuPage::Engineer, "a combo key", options, parameters, context);
}

} // namespace tarvik::buttons
