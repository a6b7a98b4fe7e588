#pragma once
// What the gun tab's panels share: the engineer page's button menu, the device macros of the image
// shown (the menu lists them and the captions name them), the rows of the gun-key code list (on the
// tab and in the menu), the way a code change is stored and sent, and the tab's row grid and small
// builders.
#include "buttons/ButtonAssignment.h"
#include "buttons/ButtonRewrites.h"
#include "engineer/ui/EngineerHints.h"

#include <QRect>
#include <QStringList>

#include <optional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QWidget;

namespace tarvik::buttons::ui {
class ButtonMenuView;
}

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::engineer::ui {

struct GunTabShared
{
    buttons::ui::ButtonMenuView* menu = nullptr; // set once the tab's groups are built
    std::vector<buttons::DeviceMacro> macros;    // the device macros of the image shown
    std::vector<int> scriptEntries;              // the gun-key entry of each row of both gun-key lists

    buttons::DisplayContext context(tarvik::ui::PageHost& window) const;
    // The new DataBuf into the window's state, `writes` (after the code of combo key `comboSlot`) to
    // the mouse unless the refresh flag is set, then every view shows the new state.
    void commit(tarvik::ui::PageHost& window, const config::DataBuf& dataBuf, const buttons::Writes& writes,
                std::optional<int> comboSlot = std::nullopt) const;
};

// The rows inside the tab's groups.
inline constexpr int kGunTabRow = 26;      // one labelled control per row
inline constexpr int kGunTabFirstRow = 22; // below a group's caption

// A group on the tab with its hint, a named label, and a named list holding `items`.
QGroupBox* addGunTabGroup(tarvik::ui::PageHost& window, QWidget* tab, const char* name, const QRect& at,
                          const HintTexts& hint);
QLabel* addGunTabLabel(QWidget* parent, const char* name, const QRect& at);
QComboBox* addGunTabList(QWidget* parent, const QString& name, const QStringList& items, const QRect& at);

// The items of the lists that switch a setting off or on.
QStringList disableEnableItems();

} // namespace tarvik::engineer::ui
