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

// Both find the buttons that play a device macro by their codes (`followMacroMoves`), never by
// their captions: a button whose function shares a macro's name keeps its function.
//
// Add to Mouse: library macro `slot` becomes the last device macro; a button of a macro whose
// start moved follows it. Refused when all slots are used (no message) or the "I2C" area is full
// ("Str103").
[[nodiscard]] Result<MouseMacroChange> addToMouse(const DeviceMacros& macros, const MacroLibrary& library,
                                                  std::size_t slot, const config::DataBuf& dataBuf);

// Delete of device macro `k`: every button (all profiles) that plays a device macro follows its
// macro to its new address, or becomes the left key when its macro is gone.
[[nodiscard]] MouseMacroChange deleteFromMouse(const DeviceMacros& macros, std::size_t k,
                                               const config::DataBuf& dataBuf);

} // namespace tarvik::macros
