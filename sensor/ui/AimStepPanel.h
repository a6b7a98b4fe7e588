#pragma once
// The Advanced page's AIM step: the CPI step every AIM key's button switches to while held, chosen
// on a bar scale; choosing one rewrites every AIM key.
#include "buttons/CodeText.h"

#include <optional>

class QWidget;

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::sensor::ui {

struct AdvancedLook;
struct ProfileButtons;

class AimStepPanel
{
public:
    void build(tarvik::ui::PageHost& window, QWidget* page);
    void applyLayout(tarvik::ui::PageHost& window, const AdvancedLook& look) const;
    // The step the current profile's AIM keys carry when DataBuf names a valid profile,
    // then the bars.
    void refresh(tarvik::ui::PageHost& window, const std::optional<ProfileButtons>& current);
    // A step changed elsewhere (already in DataBuf and sent): the bars show it.
    void show(tarvik::ui::PageHost& window, int step);

private:
    void barClicked(tarvik::ui::PageHost& window, int step);
    void draw(tarvik::ui::PageHost& window) const;

    int m_step = 1;
};

} // namespace tarvik::sensor::ui
