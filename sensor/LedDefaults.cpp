/*
 * Builds the image the defaults procedure writes. It starts from the held state and image,
 * rebuilds every `DataBuf` section from `inputs`, and resets the macro pieces by storage kind. It
 * then names the fire macros and clears the head of each fire record. The pieces are edited
 * through the views `pieces[...]` gives, so none of these edits reach `result.image` until
 * `JoinImage` runs at the end.
 */
#include "sensor/LedDefaults.h"

#include "config/MacroName.h"
#include "macros/DeviceMacros.h"
#include "macros/FireMacros.h"

#include <algorithm>
#include <string>

namespace tarvik::sensor {

namespace {

// The first bytes of each fire macro record that the defaults clear; the rest stays as held.
constexpr std::size_t kFireRecordDefaultBytes = 24;

config::NameField defaultName(std::size_t n)
{
    // `n` is the 1-based macro number, so callers pass slot + 1 or the fire slot as is.
    return config::encodeName("Macro" + std::to_string(n)).value();
}

} // namespace

DefaultImage TLDefaultParameter(const config::ConfigState& held, const config::DeviceImage& heldImage,
                                const config::BuilderInputs& inputs)
{
    using config::Piece;
    DefaultImage result{held, heldImage};
    config::BuildAllSections(result.state.dataBuf, inputs);

    config::ImagePieces& pieces = result.state.pieces;
    // "I2C" clears the whole macro area in one go; the other kind clears names and slots
    // separately.
    if (heldImage.kind == config::StorageKind::I2C) {
        std::ranges::fill(pieces[Piece::MacroArea], 0);
    } else {
        const auto names = pieces[Piece::FlashMacroNames];
        // Zeroed first so any bytes the name copies below do not reach stay zero.
        std::ranges::fill(names, 0);
        for (std::size_t slot = 0; slot < macros::kFlashMacroCount; ++slot)
            std::ranges::copy(defaultName(slot + 1),
                              names.begin() + static_cast<std::ptrdiff_t>(slot * config::kNameSize));
        std::ranges::fill(pieces[Piece::FlashMacroSlots], 0);
    }
    const macros::FireBlock fire = pieces[Piece::FireMacroArea].first<macros::kFireBlockSize>();
    for (int s = 1; s <= macros::kFireMacroCount; ++s) {
        std::ranges::copy(defaultName(static_cast<std::size_t>(s)), macros::fireNameField(fire, s).begin());
        // Only the first `kFireRecordDefaultBytes` of each record are cleared.
        std::ranges::fill(macros::fireMacroSlot(fire, s).first(kFireRecordDefaultBytes), 0);
    }
    // Must come after every piece edit.
    config::JoinImage(result.state, result.image);
    return result;
}

} // namespace tarvik::sensor
