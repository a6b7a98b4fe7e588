/*
 * Reads an image's data buffer into fire key settings and plain-word report groups.
 * describeButtons walks profiles 1 to kProfileCount and buttons 1 to kButtonCount, reads each code
 * at its offset and pairs it with its display text through codeAndText, then adds one group for
 * the combo slots; fireKeySettings copies each fire key's stored rapid-fire count and interval.
 */
#include "buttons/ButtonReport.h"

#include "skin/language/LanguageTable.h"

namespace tarvik::buttons {

namespace {

// The code's own text is followed by a space and the display text only when that text is not
// empty, so a code without display text gets no trailing space.
std::string codeAndText(const ButtonCode& code, const DisplayContext& context)
{
    std::string value = config::buttonCodeText(code);
    const std::string text = CodeDisplayText(code, context).text;
    if (!text.empty())
        value += " " + text;
    return value;
}

} // namespace

std::array<FireKeySetting, kFireKeyCount> fireKeySettings(const config::DataBuf& dataBuf)
{
    std::array<FireKeySetting, kFireKeyCount> settings;
    for (int k = 1; k <= kFireKeyCount; ++k) {
        const config::RapidFire stored = config::rapidFire(dataBuf, k);
        // Keys count from 1 while the array starts at 0; the third field is always false here
        // because the stored rapid-fire values carry no such flag.
        settings[static_cast<std::size_t>(k - 1)] = {stored.shots, stored.interval, false};
    }
    return settings;
}

std::vector<config::ReportGroup> describeButtons(const config::DataBuf& dataBuf,
                                                 const DisplayContext& context)
{
    std::vector<config::ReportGroup> groups;
    for (int p = 1; p <= config::kProfileCount; ++p) {
        // The profile's name is the language text of that profile's profile-switch menu entry.
        const std::string& profileName =
            context.language.Text(menuEntryFor(CodeRule::ProfileSwitch, p).textId);
        config::ReportGroup group{"Profile " + std::to_string(p) + " (" + profileName + ")", {}};
        for (int n = 1; n <= config::kButtonCount; ++n)
            group.items.push_back(
                {"Button " + std::to_string(n),
                 codeAndText(config::readCode(dataBuf, config::buttonOffset(p, n)), context)});
        groups.push_back(std::move(group));
    }
    config::ReportGroup slots{"Combo slots", {}};
    for (int k = 1; k <= config::kComboKeyCount; ++k)
        slots.items.push_back({"Slot " + std::to_string(k),
                               codeAndText(config::readCode(dataBuf, config::comboKeyOffset(k)), context)});
    groups.push_back(std::move(slots));
    return groups;
}

} // namespace tarvik::buttons
