#pragma once
// How a subsystem's page code attaches to the main window: it creates its controls on the pages,
// places and texts them in every layout pass, and fills them at its steps of the screen refresh.
#include "window/ShellState.h"

#include <optional>

namespace tarvik::skin {
class LayoutConfig;
class LanguageTable;
} // namespace tarvik::skin

namespace tarvik::ui {

class PageHost;

// The screen refresh from DataBuf runs these steps in this order; each module fills its controls
// at the steps it owns.
enum class RefreshStep {
    EngineerOptions,  // option bytes, report rate remembered, engineer profile-table rows
    EngineerIdentity, // USB ids and string, sensor registers, LED init
    CpiAndColours,    // CPI level count and lists, breathing, colour table, CPI colours
    ProfileAndLed,    // current profile and colours, LED type and mode, current CPI, gun offsets
    Extended,         // vendor and product numbers, rapid-fire values
    ComboCaptions,    // the nine combo-key captions
    EngineerKeyViews, // rapid-fire, AIM, profile tables, LED switch key, fire function
    AdvancedPage,     // CPI bars and values, report rate, speed bar, LED page, current CPI marker
    RapidFire,        // the advanced page's rapid-fire edits, rapid-fire and AIM key views
    CurrentProfile,   // the current profile's page: background, marker, panels, key view
    FireFunction,     // fire function view and the continuous-fire markers
};

class PageModule
{
public:
    virtual ~PageModule() = default;
    // Creates the module's controls on the window's pages (once, after the shell's own controls).
    virtual void build(PageHost& window) = 0;
    // The one page that holds all of the module's controls and is their only way in, if there is
    // one: the window may then build the module when that page is first opened instead of at
    // start-up (PageHost::deferPageBuilding).
    virtual std::optional<shell::Page> homePage() const { return std::nullopt; }
    // Places, colours and texts the controls for the current layout and language.
    virtual void applyLayout(PageHost& window) = 0;
    // Fills the module's controls at `step` of a screen refresh; the refresh flag is set meanwhile.
    virtual void refresh(PageHost& window, RefreshStep step) = 0;
    // A page button has shown the page of `marker` (after the shell's own steps).
    virtual void pageShown(PageHost&, shell::Marker) {}
    // The PC macro list is refreshed before a whole read.
    virtual void beforeWholeRead(PageHost&) {}
    // The mouse is gone: lists that show its content are emptied.
    virtual void deviceLost(PageHost&) {}
    // Every pop-up menu of the module is closed.
    virtual void hideMenus(PageHost&) {}
    // The mouse's own key has changed its CPI level: the module that shows the current level
    // reads it from the mouse and shows it (RefreshCurrentDPIStatus).
    virtual void refreshCurrentCpi(PageHost&) {}
    // The hidden mode's unlocked controls are shown (the engineer's code) or hidden again.
    virtual void hiddenModeChanged(PageHost&, bool /*engineerUnlocked*/) {}
};

} // namespace tarvik::ui
