#pragma once
// The built-in defaults procedure (`TLDefaultParameter`) that every LED type change runs, as data:
// every section rebuilt from the built-in defaults for the LED type, and the image to write whole.

#include "config/ConfigImage.h"

namespace tarvik::sensor {

struct DefaultImage
{
    config::ConfigState state; // `DataBuf` rebuilt and sealed, the macro pieces at their defaults
    config::DeviceImage image; // what goes to the mouse
};

// `heldImage` and `held` are the mouse's memory and its split as last read; `inputs` name the new LED
// type (and the storage kind, which must be `heldImage`'s). The builders rebuild all sections (bytes
// they do not name keep their held values); the reserved block and the patch header and code stay as
// held; the macro area is emptied ("I2C": 512 zero bytes; "Flash": names "Macro1" to "Macro32", slots
// zero); the ten fire macros are named "Macro1" to "Macro10" with the first 24 bytes of each record
// zero.
DefaultImage TLDefaultParameter(const config::ConfigState& held, const config::DeviceImage& heldImage,
                                const config::BuilderInputs& inputs);

} // namespace tarvik::sensor
