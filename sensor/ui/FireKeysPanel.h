#pragma once
// The Advanced page's three rapid-fire columns: shot count, interval and continuous box per fire
// key. Typed values are corrected as they come (buttons/FireKeyInput.h); a valid change rewrites
// the Extended section and every fire-key button.
#include "buttons/ButtonCodes.h"
#include "buttons/CodeText.h"

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::sensor::ui {

struct AdvancedLook;
struct ProfileButtons;

class FireKeysPanel
{
public:
    using Settings = std::array<buttons::FireKeySetting, buttons::kFireKeyCount>;

    void build(tarvik::ui::PageHost& window, QWidget* page);
    void applyLayout(tarvik::ui::PageHost& window, const AdvancedLook& look) const;
    // The current profile's settings when DataBuf names a valid profile, then the columns.
    void refresh(tarvik::ui::PageHost& window, const std::optional<ProfileButtons>& current);
    // Settings changed elsewhere (already in DataBuf and sent): the columns show them without running
    // their change handlers.
    void show(tarvik::ui::PageHost& window, const Settings& settings);

private:
    // A count or interval edit changed: its correction, else `SettingFireKey`.
    void editChanged(tarvik::ui::PageHost& window, const QString& name, std::string (*correct)(std::string_view));
    void countLeft(tarvik::ui::PageHost& window, int column);
    void continueClicked(tarvik::ui::PageHost& window, int column);
    void settingFireKey(tarvik::ui::PageHost& window);
    void draw(tarvik::ui::PageHost& window);

    Settings m_settings{{{2, 60}, {4, 120}, {8, 200}}};
};

} // namespace tarvik::sensor::ui
