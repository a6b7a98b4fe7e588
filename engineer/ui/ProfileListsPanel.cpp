/*
 * Builds the operator tab's profile rows as label and list pairs stacked 22 pixels apart. The rows
 * are the current profile, its colour, and one switch colour per profile. `applyLayout` sets the
 * captions and items from engineer terms. `drawLed` shows `ShellState::led` and hides the switch
 * colours when the LED type has no colours. The handlers pass each choice through the sensor LED
 * logic and `takeLed`, and send nothing while the screen is being filled.
 */
#include "engineer/ui/ProfileListsPanel.h"

#include "window/ui/PageHost.h"
#include "buttons/ButtonReport.h"
#include "engineer/ui/EngineerHints.h"
#include "engineer/ui/LightingGroupsShared.h"

#include <QComboBox>
#include <QLabel>

#include <vector>

namespace tarvik::engineer::ui {

using namespace lighting;
using tarvik::ui::PageHost;

namespace {

const HintTexts kProfileHint{"The current profile and the LED colour it shows.", "当前按键模式及其灯光颜色。",
                             "目前按鍵模式及其燈光顏色。"};
const HintTexts kSwitchColourHint{"The colour each profile-switch key gives its profile.",
                                  "按键模式切换键切换到各模式时的灯光颜色。",
                                  "按鍵模式切換鍵切換到各模式時的燈光顏色。"};

// Only the language, the fire key settings from DataBuf and the storage kind are filled; the
// context serves just to name the buttons for the switch colour change.
buttons::DisplayContext displayContext(PageHost& window)
{
    const shell::ShellState& state = window.state();
    return {window.language(),
            buttons::fireKeySettings(state.config.dataBuf),
            std::nullopt,
            {},
            state.deviceStorageKind};
}

} // namespace

void ProfileListsPanel::build(PageHost& window, QWidget* tab)
{
    const QRect& area = kOperatorLightingArea;
    // Current profile, its colour and the colours of the profile switches.
    struct ProfileList
    {
        QString label;
        QString list;
        const HintTexts* hint;
    };
    // Rows 0 and 1 share the profile hint.
    std::vector<ProfileList> profileLists = {
        {QStringLiteral("lbl_Profile"), QStringLiteral("cb_Profile"), &kProfileHint},
        {QStringLiteral("lbl_ProfileColor"), QStringLiteral("cb_ProfileColor"), &kProfileHint}};
    // Rows 2 onward are the switch colours of profiles 1 to `kProfileCount`, in order.
    for (int p = 1; p <= config::kProfileCount; ++p)
        profileLists.push_back(
            {named("lbl_Profile%1Color", p), named("cb_Profile%1Color", p), &kSwitchColourHint});
    for (std::size_t row = 0; row < profileLists.size(); ++row) {
        // Row r sits 22·r pixels below the first row; for example, row 3 starts 66 pixels lower.
        const QRect at = kProfileLists.translated(area.topLeft() + QPoint(0, 22 * static_cast<int>(row)));
        // With the 200-pixel row, the label keeps the first 112 pixels; both controls lose 4
        // pixels of height.
        create<QLabel>(tab, profileLists[row].label, at.adjusted(0, 0, kListLabelWidth - at.width(), -4));
        auto* chosen =
            create<QComboBox>(tab, profileLists[row].list, at.adjusted(kListLabelWidth + 2, 0, 0, -4));
        setGroupHint(window, chosen, *profileLists[row].hint);
        if (row < 2) {
            // Both rows read the current index of both lists, so a change in either sends the same
            // combined choice.
            QObject::connect(chosen, &QComboBox::activated, tab, [this, &window] { profileChosen(window); });
        } else {
            // Row 2 maps to profile 1, so `p` counts from 1.
            const int p = static_cast<int>(row) - 1;
            QObject::connect(chosen, &QComboBox::activated, tab,
                             [this, &window, p](int item) { profileSwitchColourChosen(window, p, item); });
        }
    }
}

void ProfileListsPanel::applyLayout(PageHost& window)
{
    QStringList placed = {QStringLiteral("lbl_Profile"), QStringLiteral("cb_Profile"),
                          QStringLiteral("lbl_ProfileColor"), QStringLiteral("cb_ProfileColor")};
    for (int p = 1; p <= config::kProfileCount; ++p)
        placed << named("lbl_Profile%1Color", p) << named("cb_Profile%1Color", p);
    setCompactFont(window, placed);
    setTermCaption(window, QStringLiteral("lbl_Profile"), kTermProfile);
    setTermCaption(window, QStringLiteral("lbl_ProfileColor"), kTermProfileColour);
    for (int p = 1; p <= config::kProfileCount; ++p)
        setTermCaption(window, named("lbl_Profile%1Color", p), kTermFirstSwitchColour + p - 1);
    setItems(list(window, QStringLiteral("cb_Profile")),
             termItems(window, kTermFirstProfileItem, config::kProfileCount));
    // Every colour list gets the same items: term `kTermFirstColourItem` and the next
    // `kColourItemCount - 1` terms.
    const QStringList colours = termItems(window, kTermFirstColourItem, sensor::kColourItemCount);
    setItems(list(window, QStringLiteral("cb_ProfileColor")), colours);
    for (int p = 1; p <= config::kProfileCount; ++p)
        setItems(list(window, named("cb_Profile%1Color", p)), colours);
}

void ProfileListsPanel::drawLed(PageHost& window) const
{
    const sensor::LedControls& led = window.state().led;
    // Applies only to the switch colour rows; `cb_ProfileColor` stays visible whatever the type.
    const bool coloursShown = sensor::ledTypeSettings(led.type).coloursShown;
    list(window, QStringLiteral("cb_Profile"))->setCurrentIndex(led.profileItem);
    list(window, QStringLiteral("cb_ProfileColor"))->setCurrentIndex(led.profileColourItem);
    for (int p = 1; p <= config::kProfileCount; ++p) {
        QComboBox* colour = list(window, named("cb_Profile%1Color", p));
        // Profile p's colour choice is stored at index p - 1.
        colour->setCurrentIndex(led.profileSwitch.colourItems[static_cast<std::size_t>(p - 1)]);
        colour->setVisible(coloursShown);
        window.control(named("lbl_Profile%1Color", p))->setVisible(coloursShown);
    }
}

void ProfileListsPanel::profileChosen(PageHost& window)
{
    if (refreshing(window))
        return;
    const shell::ShellState& state = window.state();
    takeLed(window,
            sensor::chooseProfileAndColour(state.config.dataBuf, state.led,
                                           list(window, QStringLiteral("cb_Profile"))->currentIndex(),
                                           list(window, QStringLiteral("cb_ProfileColor"))->currentIndex()));
}

void ProfileListsPanel::profileSwitchColourChosen(PageHost& window, int profile, int item)
{
    if (refreshing(window))
        return;
    // Menus are hidden before the change is made.
    window.HideAllMenu();
    const shell::ShellState& state = window.state();
    const config::DataBuf& dataBuf = state.config.dataBuf;
    // The names come from DataBuf as it stands before this change.
    const buttons::ButtonNames names = buttons::buttonNames(dataBuf, displayContext(window));
    takeLed(window, sensor::chooseProfileSwitchColour(dataBuf, state.led, names, window.language(), profile,
                                                      item, false));
}

} // namespace tarvik::engineer::ui
