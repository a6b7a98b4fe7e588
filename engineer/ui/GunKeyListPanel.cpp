/*
 * Builds the gun tab's gun-key group: a list of the used entries, add and delete buttons, and five
 * setting lists, where the type list chooses whether the keep-left, start and count lists or the
 * colour list are visible. The window's `fireMacroFile` holds the entries as codes copied four
 * bytes apart. `gunKeys` packs them into a `GunKeyList`, and `show` lists the used entries and
 * records their numbers in `m_shared.scriptEntries`, so a list row maps to an entry number. Add
 * and delete go through `changeGunKeys`, which changes the list, stores the codes back in the
 * window state and shows the list again. Clicking a row loads that entry's settings into the
 * lists.
 */
#include "engineer/ui/GunKeyListPanel.h"

#include "window/ui/PageHost.h"
#include "buttons/ui/ButtonMenuView.h"
#include "engineer/ui/EngineerText.h"
#include "macros/MouseMacroEdits.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <iterator>

namespace tarvik::engineer::ui {

using tarvik::ui::PageHost;

namespace {

constexpr QRect kSosGroup{316, 8, 420, 300};

constexpr TermCaption kTermCaptions[] = {
    {"gbSOS", 138},         {"lbl_SOSLB", 139},     {"lbl_SOSStartIndex", 140},
    {"lbl_SOSNumber", 141}, {"btn_AddScript", 142}, {"btn_DelScript", 143},
};
constexpr FixedCaption kFixedCaptions[] = {
    {"lbl_SOSType", "Script Offset Type:"},
    {"lbl_SOSColor", "Script Color:"},
};

constexpr HintTexts kSosHint{
    "Gun keys of \"Fire Macro.bin\": start fire macro, count and keep-left choice of each prepared code.",
    "\"Fire Macro.bin\"的枪键：每个代码的起始压枪宏、数量与保持左键。",
    "\"Fire Macro.bin\"的槍鍵：每個代碼的起始壓槍巨集、數量與保持左鍵。"};

// `cb_SOSColor`: list position 0..9 are colours 1 to 10, position 10 the user colour.
constexpr int kUserColourItem = 10;
// Eleven items: the loop adds colours 1 to 9, then the tenth colour and the user colour are
// appended separately.
QStringList sosColourItems()
{
    QStringList items;
    for (int k = 1; k <= 9; ++k)
        items << QStringLiteral("LED Color%1").arg(k);
    items << QStringLiteral("LED Colo10") << QStringLiteral("User Color");
    return items;
}

} // namespace

void GunKeyListPanel::build(PageHost& window, QWidget* tab)
{
    QWidget* page = window.page(shell::Page::Engineer);
    QGroupBox* sos = addGunTabGroup(window, tab, "gbSOS", kSosGroup, kSosHint);
    m_scriptNames = new QListWidget(sos);
    m_scriptNames->setObjectName(QStringLiteral("LB_ScriptName"));
    m_scriptNames->setGeometry(8, kGunTabFirstRow, 140, 262);
    // The clicked item is turned into its row, which `LB_ScriptNameClick` maps through
    // `scriptEntries`.
    QObject::connect(m_scriptNames, &QListWidget::itemClicked, page, [this, &window](QListWidgetItem* item) {
        LB_ScriptNameClick(window, m_scriptNames->row(item));
    });
    auto* add = new QPushButton(sos);
    add->setObjectName(QStringLiteral("btn_AddScript"));
    add->setGeometry(160, kGunTabFirstRow + 236, 120, 26);
    QObject::connect(add, &QPushButton::clicked, page, [this, &window] { btn_AddScriptClick(window); });
    auto* del = new QPushButton(sos);
    del->setObjectName(QStringLiteral("btn_DelScript"));
    del->setGeometry(288, kGunTabFirstRow + 236, 120, 26);
    QObject::connect(del, &QPushButton::clicked, page, [this, &window] { btn_DelScriptClick(window); });
    // The settings a new gun key is built from: type, then keep-left, start slot and count, or colour.
    struct Setting
    {
        const char* label;
        const char* list;
        QStringList items;
        int initial;
    };
    // `cb_SOSLB` starts at index 1, which `settingsShown` reads as keep-left on. Every other list
    // starts at its first item.
    const Setting settings[] = {
        {"lbl_SOSType", "cb_SOSType", disableEnableItems(), 0},
        {"lbl_SOSLB", "cb_SOSLB", disableEnableItems(), 1},
        {"lbl_SOSStartIndex", "cb_SOSStartIndex", numberItems(macros::kFireMacroCount), 0},
        {"lbl_SOSNumber", "cb_SOSNumber", numberItems(macros::kFireMacroCount), 0},
        {"lbl_SOSColor", "cb_SOSColor", sosColourItems(), 0},
    };
    for (std::size_t i = 0; i < std::size(settings); ++i) {
        // Each setting gets its own row, i × `kGunTabRow` below the first row: type at row 0
        // (hidden), then keep-left, start, count and colour.
        const int y = kGunTabFirstRow + static_cast<int>(i) * kGunTabRow;
        addGunTabLabel(sos, settings[i].label, QRect(160, y, 130, kGunTabRow - 4));
        QComboBox* list = addGunTabList(sos, QLatin1String(settings[i].list), settings[i].items,
                                        QRect(292, y, 116, kGunTabRow - 4));
        list->setCurrentIndex(settings[i].initial);
    }
    // The offset type is a hidden setting: only a listed code with it selects it again.
    for (const char* name : {"lbl_SOSType", "cb_SOSType"})
        window.control(QLatin1String(name))->hide();
    // The handler is connected only after the initial indexes are set, so building does not
    // trigger it. It is then called once directly, and with type index 0 it shows the keep-left,
    // start and count rows and hides the colour row.
    QObject::connect(window.control<QComboBox>(QStringLiteral("cb_SOSType")), &QComboBox::currentIndexChanged,
                     page, [this, &window] { cb_SOSTypeChange(window); });
    cb_SOSTypeChange(window);
}

void GunKeyListPanel::applyLayout(PageHost& window)
{
    applyTermCaptions(window, kTermCaptions);
    applyFixedCaptions(window, kFixedCaptions);
}

macros::GunKeyList GunKeyListPanel::gunKeys(PageHost& window) const
{
    std::array<std::uint8_t, macros::GunKeyList::kFileSize> bytes{};
    // Without a file, every byte stays zero. Otherwise code i fills bytes 4i to 4i + 3.
    if (const auto& codes = window.state().fireMacroFile)
        for (std::size_t i = 0; i < codes->size(); ++i)
            std::copy((*codes)[i].begin(), (*codes)[i].end(),
                      bytes.begin() + static_cast<std::ptrdiff_t>(i * 4));
    return macros::GunKeyList::fromBytes(bytes);
}

void GunKeyListPanel::show(PageHost& window, int selectEntry)
{
    const macros::GunKeyList list = gunKeys(window);
    std::vector<int>& entries = m_shared.scriptEntries;
    entries.clear();
    QStringList names;
    // Entry numbers start at 1. Only used entries get a row, so row r stands for entry
    // `entries[r]`.
    for (int i = 1; i <= macros::GunKeyList::kEntryCount; ++i)
        if (list.used(i)) {
            entries.push_back(i);
            names << QString::fromStdString(macros::GunKeyList::entryName(i));
        }
    m_scriptNames->clear();
    m_scriptNames->addItems(names);
    const auto row = std::ranges::find(entries, selectEntry);
    // When `selectEntry` is not listed, for example 0, no row is selected.
    if (row != entries.end())
        m_scriptNames->setCurrentRow(static_cast<int>(row - entries.begin()));
    m_shared.menu->setScriptNames(names);
}

void GunKeyListPanel::changeGunKeys(PageHost& window, bool byEntry,
                                    const std::function<Result<int>(macros::GunKeyList&)>& change)
{
    macros::GunKeyList list = gunKeys(window);
    const std::vector<int>& entries = m_shared.scriptEntries;
    const int row = m_scriptNames->currentRow();
    // `shown` is the entry of the selected row, or 0 when no valid row is selected.
    const int shown =
        row >= 0 && row < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(row)] : 0;
    const auto select = macros::changeGunKeys(macros::gunKeyPath(), list, byEntry, change);
    std::array<config::ButtonCode, macros::GunKeyList::kEntryCount> codes{};
    for (int i = 1; i <= macros::GunKeyList::kEntryCount; ++i)
        codes[static_cast<std::size_t>(i - 1)] = list.code(i);
    // The window's codes are replaced with the list's contents whether or not the change
    // succeeded.
    window.state().fireMacroFile = codes;
    // On success the entry returned by the change is selected; on failure the entry shown before
    // is selected again.
    show(window, select ? *select : shown);
    // A failure with an empty message shows nothing; the silent refusal of a full list in
    // `btn_AddScriptClick` relies on this.
    if (!select && !select.error().message.empty())
        window.showMessage(QString::fromStdString(select.error().message));
}

macros::GunKeySettings GunKeyListPanel::settingsShown(PageHost& window) const
{
    const auto item = [&window](const char* name) {
        return window.control<QComboBox>(QLatin1String(name))->currentIndex();
    };
    macros::GunKeySettings settings;
    // Only index 1 counts as on. The count is the index plus 1, so item 0 gives count 1. Colour
    // position 10 becomes `kUserColourNumber`, and any other position is used unchanged as the
    // colour.
    settings.offsetType = item("cb_SOSType") == 1;
    settings.keepLeft = item("cb_SOSLB") == 1;
    settings.startSlot = item("cb_SOSStartIndex");
    settings.count = item("cb_SOSNumber") + 1;
    const int colour = item("cb_SOSColor");
    settings.colour = colour == kUserColourItem ? macros::kUserColourNumber : colour;
    return settings;
}

void GunKeyListPanel::btn_AddScriptClick(PageHost& window)
{
    window.HideAllMenu();
    // The code is built before the list is touched, so invalid settings leave the list unchanged.
    auto code = macros::gunKeyCode(settingsShown(window));
    if (!code) {
        window.showMessage(QString::fromStdString(code.error().message));
        return;
    }
    // Refused without a message when all ten entries are in use.
    changeGunKeys(window, false, [&](macros::GunKeyList& list) { return list.add(*code); });
}

void GunKeyListPanel::btn_DelScriptClick(PageHost& window)
{
    window.HideAllMenu();
    const std::vector<int>& entries = m_shared.scriptEntries;
    const int row = m_scriptNames->currentRow();
    // With no row selected (row -1), or a row outside the entries, nothing is deleted.
    if (row < 0 || row >= static_cast<int>(entries.size()))
        return;
    const int entry = entries[static_cast<std::size_t>(row)];
    changeGunKeys(window, true,
                  [entry](macros::GunKeyList& list) -> Result<int> { return list.remove(entry); });
}

void GunKeyListPanel::LB_ScriptNameClick(PageHost& window, int row)
{
    window.HideAllMenu();
    const std::vector<int>& entries = m_shared.scriptEntries;
    if (row < 0 || row >= static_cast<int>(entries.size()))
        return;
    const macros::GunKeySettings settings =
        macros::gunKeySettings(gunKeys(window).code(entries[static_cast<std::size_t>(row)]));
    // Changing the type index raises `currentIndexChanged`, so the visible rows follow the loaded
    // code's type.
    window.control<QComboBox>(QStringLiteral("cb_SOSType"))->setCurrentIndex(settings.offsetType ? 1 : 0);
    window.control<QComboBox>(QStringLiteral("cb_SOSLB"))->setCurrentIndex(settings.keepLeft ? 1 : 0);
    window.control<QComboBox>(QStringLiteral("cb_SOSStartIndex"))->setCurrentIndex(settings.startSlot);
    window.control<QComboBox>(QStringLiteral("cb_SOSNumber"))->setCurrentIndex(settings.count - 1);
    window.control<QComboBox>(QStringLiteral("cb_SOSColor"))
        ->setCurrentIndex(settings.colour == macros::kUserColourNumber ? kUserColourItem : settings.colour);
}

void GunKeyListPanel::cb_SOSTypeChange(PageHost& window)
{
    // Index 1 shows only the colour row; any other index shows the keep-left, start and count rows
    // instead.
    const bool colour = window.control<QComboBox>(QStringLiteral("cb_SOSType"))->currentIndex() == 1;
    for (const char* name :
         {"lbl_SOSLB", "cb_SOSLB", "lbl_SOSStartIndex", "cb_SOSStartIndex", "lbl_SOSNumber", "cb_SOSNumber"})
        window.control(QLatin1String(name))->setVisible(!colour);
    for (const char* name : {"lbl_SOSColor", "cb_SOSColor"})
        window.control(QLatin1String(name))->setVisible(colour);
}

} // namespace tarvik::engineer::ui
