#pragma once
// The state the main window holds for every part of the program: the configuration as last read
// (or the default image while no mouse is there), what the program expects of the mouse, what the
// connected mouse reported, and the flags that guard the handlers.
#include "config/ConfigImage.h"
#include "config/SectionDefaults.h"
#include "sensor/Cpi.h"
#include "sensor/Led.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tarvik::shell {

// The seven pages of the window.
enum class Page { Keys = 1, Advanced, Breathing, Macro, Update, Gun, Engineer };
constexpr int kPageCount = 7;
// The pages that carry the main bar, each with its own copy of every bar button.
constexpr int kBarPageCount = 5;

// The hidden radio markers rb_1 .. rb_8: which page is current. Markers 1 to 3 also name the
// current profile of the key page.
enum class Marker { Profile1 = 1, Profile2, Profile3, Advanced, Breathing, Macro, Update, Engineer };

// The page a marker shows; the engineer marker changes nothing on a re-show.
std::optional<Page> pageOfMarker(Marker marker);

// A vendor and product id to search for; a slot with a zero id is empty.
struct TargetId
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    bool empty() const { return vendorId == 0 || productId == 0; }
};

struct ShellState
{
    config::ConfigState config;                           // DataBuf and its companion buffers
    config::DeviceImage deviceImage;                      // the mouse's memory as last read
    std::optional<config::StorageKind> storageKind;       // what this program expects (default image 1)
    std::optional<config::StorageKind> deviceStorageKind; // what the connected mouse reported
    std::uint8_t expectedVendorNo = 0xFF;
    std::uint8_t expectedProductNo = 0xFF;
    int reserveVendorNo = 0; // "Rev_Manu_ID", "Rev_Pro_ID": a second accepted pair
    int reserveProductNo = 0;
    std::array<TargetId, 2> targetIds{};
    std::array<std::uint8_t, 12> stagedExtended{}; // the Extended section as the mouse reported it

    int languageIndex = 1;
    Marker marker = Marker::Profile1; // the page bar's marked button
    // The profile 1..3 the key page shows and edits (`rb_1` .. `rb_3`), whichever page is shown:
    // set from User byte 164 at every refresh and by the profile buttons.
    int keyProfile = 1;

    bool refreshing = false; // the screen is being filled from DataBuf: handlers send nothing
    bool errorPageShown = true;
    bool pollBusy = false;
    int lastDeviceCount = 0;
    bool hiddenMode = false;
    int hiddenClickCount = 0;

    std::string ledTypeText; // the LED type chosen on the lighting page; empty counts as "RGB"
    int packageItem = -1;    // the engineer page's LED package choice; -1 while none is made
    sensor::LedControls led; // what the LED controls show (lighting page, engineer LED groups)
    sensor::CpiState cpi;    // what the CPI controls show (Advanced page, engineer CPI groups)
    // The gun-key codes 1 to 10 of "Fire Macro.bin", when that file was there at start-up.
    std::optional<std::array<config::ButtonCode, 10>> fireMacroFile;

    // What the section builders need to know now.
    config::BuilderInputs builderInputs() const;
};

} // namespace tarvik::shell
