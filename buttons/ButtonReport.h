#pragma once
// The button assignments of an image in plain words, for `tarvikctl buttons`.

#include "buttons/CodeText.h"
#include "config/ImageReport.h"

#include <array>
#include <vector>

namespace tarvik::buttons {

// Count and interval of the three fire keys as the Extended section holds them.
std::array<FireKeySetting, kFireKeyCount> fireKeySettings(const config::DataBuf& dataBuf);

// One group per profile ("Profile 2 (Game Mode)") with its twelve buttons, then the nine combo
// slots; each item "Button 3" / "Slot 4" with the code and its display text.
std::vector<config::ReportGroup> describeButtons(const config::DataBuf& dataBuf,
                                                 const DisplayContext& context);

} // namespace tarvik::buttons
