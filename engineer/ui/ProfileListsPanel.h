#pragma once
// The operator tab's profile lists: the current profile `cb_Profile` and its colour
// `cb_ProfileColor`, and the colour each profile-switch key gives its profile (`cb_Profile1Color`
// .. `cb_Profile3Color`). They show and change `ShellState::led` through sensor/Led.h.
class QWidget;

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::engineer::ui {

class ProfileListsPanel
{
public:
    void build(tarvik::ui::PageHost& window, QWidget* tab);
    void applyLayout(tarvik::ui::PageHost& window);
    // The lists from the LED state; the switch colours as the LED type allows.
    void drawLed(tarvik::ui::PageHost& window) const;

private:
    // Handlers of the user's changes; each does nothing while the screen is being filled.
    void profileChosen(tarvik::ui::PageHost& window);
    void profileSwitchColourChosen(tarvik::ui::PageHost& window, int profile, int item);
};

} // namespace tarvik::engineer::ui
