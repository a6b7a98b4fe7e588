#pragma once
// Macro names as the macro code uses them; their stored form belongs to the configuration image.
#include "config/MacroName.h"

namespace tarvik::macros {

using config::decodeName;
using config::encodeName;
using config::kMaxNameUnits;
using config::kNameSize;
using config::NameField;
using config::nameInUse;
using config::nameInUseOrErased;

} // namespace tarvik::macros
