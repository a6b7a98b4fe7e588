/*
 * Maps the page bar's markers to the pages they show, and gathers from the shell state what the
 * section builders need.
 */
#include "window/ShellState.h"

#include "config/ConfigFields.h"

namespace tarvik::shell {

std::optional<Page> pageOfMarker(Marker marker)
{
    switch (marker) {
    case Marker::Profile1:
    case Marker::Profile2:
    case Marker::Profile3:
        return Page::Keys;
    case Marker::Advanced:
        return Page::Advanced;
    case Marker::Breathing:
        return Page::Breathing;
    case Marker::Macro:
        return Page::Macro;
    case Marker::Update:
        return Page::Update;
    case Marker::Engineer:
        return std::nullopt;
    }
    return std::nullopt;
}

config::BuilderInputs ShellState::builderInputs() const
{
    config::BuilderInputs inputs;
    inputs.deviceKind = deviceStorageKind;
    inputs.ledType = config::ledTypeFromText(ledTypeText);
    inputs.packageItem = packageItem;
    // Only the first target slot supplies the model ids, even when it is empty and the second slot
    // is filled.
    inputs.modelIds = {targetIds[0].vendorId, targetIds[0].productId};
    return inputs;
}

} // namespace tarvik::shell
