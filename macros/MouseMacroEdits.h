#pragma once
// The changes of the mouse's macros that reach its buttons: Add to Mouse and Delete, as pure
// functions from the current state to the new one. The caller then saves to the mouse
// (`SaveMacrosToMouse`), which sends the Profile sections and the macros in their order.

#include "buttons/CodeText.h"
#include "common/Result.h"
#include "config/ConfigFields.h"
#include "macros/DeviceMacros.h"
#include "macros/MacroLibrary.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarvik::macros {

// The device macros as the button texts name them: decoded name and start address, in slot order.
std::vector<buttons::DeviceMacro> buttonMacros(const DeviceMacros& macros);
// The mouse's macros the split image holds; empty without a reported storage kind.
std::vector<buttons::DeviceMacro> buttonMacros(std::optional<config::StorageKind> deviceKind,
                                               const config::ImagePieces& pieces);

struct MouseMacroChange
{
    DeviceMacros macros;
    config::DataBuf dataBuf;
    std::size_t selected = 0; // entry of the device list to select
};

// `names` are the button texts (`buttonNames` with the device macros as they were) and
// `shownProfile` (1 to 3) the profile whose buttons are re-pointed by their captions.
//
// Add to Mouse: library macro `slot` becomes the last device macro, and the buttons of the shown
// profile whose caption names a device macro are pointed at its current address. Refused when all
// slots are used (no message) or the "I2C" area is full ("Str103").
[[nodiscard]] Result<MouseMacroChange> addToMouse(const DeviceMacros& macros, const MacroLibrary& library,
                                                  std::size_t slot, const config::DataBuf& dataBuf,
                                                  const buttons::ButtonNames& names, int shownProfile);

// Delete of device macro `k`: every button (all profiles) that plays a device macro follows its
// macro to its new address, or becomes the left key when its macro is gone; then the shown
// profile's buttons are pointed as for Add.
[[nodiscard]] MouseMacroChange deleteFromMouse(const DeviceMacros& macros, std::size_t k,
                                               const config::DataBuf& dataBuf,
                                               const buttons::ButtonNames& names, int shownProfile);

} // namespace tarvik::macros
