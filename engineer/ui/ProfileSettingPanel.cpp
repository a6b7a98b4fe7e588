/*
 * Builds and runs the gun tab's profile-switch group: three lists and a hex offset edit, each
 * wired to the one handler cb_RTZChange. show copies ShellState::led.profileSwitch into the
 * controls. cb_RTZChange reads all four controls back into a copy of those settings and asks
 * sensor::changeProfileSwitchSettings for a new DataBuf and LED state. On success it stores the
 * LED state and passes the DataBuf to the shared commit, flagging only the profile writes. show
 * and the handler find the controls by object name, so build has to run before either of them.
 */
#include "engineer/ui/ProfileSettingPanel.h"

#include "window/ui/PageHost.h"
#include "engineer/ui/EditWidgets.h"
#include "sensor/Led.h"

#include <QComboBox>
#include <QGroupBox>

#include <algorithm>

namespace tarvik::engineer::ui {

using tarvik::ui::PageHost;

namespace {

constexpr QRect kProfileSettingGroup{316, 316, 420, 196};

// Fixed English captions that applyLayout applies by object name; each name is one of the labels
// or the group created in build.
constexpr FixedCaption kCaptions[] = {
    {"gbProfileSetting", "Profile Setting"},
    {"lbl_RTZ", "return to zero:"},
    {"lbl_AXY", "Adjust XY:"},
    {"lbl_CC", "Change color:"},
    {"lbl_OffSet", "OffSet:"},
    {"lbl_OffSetHex", "0x"},
};

constexpr HintTexts kProfileSettingHint{
    "Flags and offset that every profile-switch key carries (return to zero, adjust XY, change colour).",
    "每个模式切换键所带的标志与偏移（归零、调整XY、变色）。",
    "每個模式切換鍵所帶的標誌與偏移（歸零、調整XY、變色）。"};

// The control named edt_OffSet is created as a THexEdit in build, which is what makes this
// downcast from the QLineEdit lookup hold.
THexEdit* offsetEdit(PageHost& window)
{
    return static_cast<THexEdit*>(window.control<QLineEdit>(QStringLiteral("edt_OffSet")));
}

} // namespace

void ProfileSettingPanel::build(PageHost& window, QWidget* tab)
{
    QWidget* page = window.page(shell::Page::Engineer);
    QGroupBox* profile =
        addGunTabGroup(window, tab, "gbProfileSetting", kProfileSettingGroup, kProfileSettingHint);
    // Label and list names of the three flags in row order; flag i sits on row kGunTabFirstRow + i
    // * kGunTabRow.
    const std::pair<const char*, const char*> flags[] = {
        {"lbl_RTZ", "cb_RTZ"}, {"lbl_AXY", "cb_AXY"}, {"lbl_CC", "cb_CC"}};
    for (std::size_t i = 0; i < std::size(flags); ++i) {
        const int y = kGunTabFirstRow + static_cast<int>(i) * kGunTabRow;
        addGunTabLabel(profile, flags[i].first, QRect(8, y, 140, kGunTabRow - 4));
        // show selects item 1 for a set flag and item 0 for a clear one, and cb_RTZChange counts
        // only item 1 as set.
        QComboBox* list = addGunTabList(profile, QLatin1String(flags[i].second), disableEnableItems(),
                                        QRect(150, y, 100, kGunTabRow - 4));
        // All three lists share one handler, which rereads every control, so it does not matter
        // which list fired.
        QObject::connect(list, &QComboBox::activated, page, [this, &window] { cb_RTZChange(window); });
    }
    // The offset takes the fourth row, directly below the three flags.
    const int offsetRow = kGunTabFirstRow + 3 * kGunTabRow;
    addGunTabLabel(profile, "lbl_OffSet", QRect(8, offsetRow, 120, kGunTabRow - 4));
    addGunTabLabel(profile, "lbl_OffSetHex", QRect(130, offsetRow, 18, kGunTabRow - 4));
    // The edit is limited to two hex digits; cb_RTZChange still clamps the value before storing
    // it.
    auto* offset = new THexEdit(2, profile);
    offset->setObjectName(QStringLiteral("edt_OffSet"));
    offset->setGeometry(150, offsetRow, 100, kGunTabRow - 4);
    // Shows the offset of a value-initialised ProfileSwitchSettings until show puts in the stored
    // one.
    offset->setValue(buttons::ProfileSwitchSettings{}.offset);
    // Qt emits textEdited only for user edits, so text set from code does not reach the handler
    // through this connection.
    QObject::connect(offset, &QLineEdit::textEdited, page, [this, &window] { cb_RTZChange(window); });
}

void ProfileSettingPanel::applyLayout(PageHost& window) { applyFixedCaptions(window, kCaptions); }

void ProfileSettingPanel::show(PageHost& window)
{
    const buttons::ProfileSwitchSettings& settings = window.state().led.profileSwitch;
    window.control<QComboBox>(QStringLiteral("cb_RTZ"))->setCurrentIndex(settings.returnToZero ? 1 : 0);
    window.control<QComboBox>(QStringLiteral("cb_AXY"))->setCurrentIndex(settings.adjustXY ? 1 : 0);
    window.control<QComboBox>(QStringLiteral("cb_CC"))->setCurrentIndex(settings.changeColour ? 1 : 0);
    offsetEdit(window)->setValue(settings.offset);
}

void ProfileSettingPanel::cb_RTZChange(PageHost& window)
{
    window.HideAllMenu();
    shell::ShellState& state = window.state();
    // Works on a copy, so state.led is replaced only after the change has succeeded.
    buttons::ProfileSwitchSettings settings = state.led.profileSwitch;
    settings.returnToZero = window.control<QComboBox>(QStringLiteral("cb_RTZ"))->currentIndex() == 1;
    settings.adjustXY = window.control<QComboBox>(QStringLiteral("cb_AXY"))->currentIndex() == 1;
    settings.changeColour = window.control<QComboBox>(QStringLiteral("cb_CC"))->currentIndex() == 1;
    // The value is clamped to kMaxSwitchOffset before it is narrowed to 16 bits; the edit keeps
    // showing the text as typed.
    settings.offset = static_cast<std::uint16_t>(
        std::min<std::uint32_t>(offsetEdit(window)->value(), buttons::kMaxSwitchOffset));
    const config::DataBuf& dataBuf = state.config.dataBuf;
    auto change = sensor::changeProfileSwitchSettings(dataBuf, state.led,
                                                      buttons::buttonNames(dataBuf, m_shared.context(window)),
                                                      window.language(), settings, state.refreshing);
    // On failure the error text is shown and neither the LED state nor the configuration changes,
    // while the controls keep the user's choices.
    if (!change) {
        window.showMessage(QString::fromStdString(change.error().message));
        return;
    }
    state.led = change->controls;
    // Of the three write flags, only the profile writes come from the change; the other two are
    // false.
    m_shared.commit(window, change->dataBuf, buttons::Writes{false, change->writeProfiles, false});
}

} // namespace tarvik::engineer::ui
