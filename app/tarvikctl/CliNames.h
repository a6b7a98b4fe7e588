#pragma once
// How tarvikctl names the buttons of an image: as the window does after a whole read, with the
// macros the image holds and the gun keys of the user's "Fire Macro.bin", so that a command finds
// the same buttons by their texts as the window's handlers do.
#include "buttons/CodeText.h"
#include "common/Result.h"
#include "config/ConfigImage.h"
#include "macros/DeviceMacros.h"
#include "macros/FireMacros.h"

#include <array>
#include <vector>

namespace tarvik::cli {

class ButtonNaming
{
public:
    // The macros of `pieces` (the split image of a mouse or file of `kind`) and the gun-key list;
    // an error when "Fire Macro.bin" is there but cannot be read.
    [[nodiscard]] static Result<ButtonNaming> of(config::StorageKind kind, const config::ImagePieces& pieces);
    // The same for a whole image as read or loaded from a file.
    [[nodiscard]] static Result<ButtonNaming> of(const config::DeviceImage& image);
    // The same for the mouse's macros as a macro change leaves them.
    [[nodiscard]] static Result<ButtonNaming> of(const macros::DeviceMacros& macros);

    // Both refer to this object, which must outlive them.
    buttons::DisplayContext context(const config::DataBuf& dataBuf) const;
    buttons::ButtonNames names(const config::DataBuf& dataBuf) const;

private:
    [[nodiscard]] static Result<ButtonNaming> withMacros(config::StorageKind kind,
                                                         std::vector<buttons::DeviceMacro> macros);

    config::StorageKind m_kind = config::StorageKind::I2C;
    std::vector<buttons::DeviceMacro> m_macros;
    std::array<config::ButtonCode, macros::GunKeyList::kEntryCount> m_gunKeys{};
    bool m_gunKeyFile = false;
};

} // namespace tarvik::cli
