/*
 * Builds a ButtonNaming from a mouse's or a file's macros plus the user's gun-key list, then gives
 * the button-naming code a display context for any data buffer. All three public `of` overloads
 * only work out the storage kind and the macro list. Each then passes them to withMacros, which
 * reads the gun-key file once and copies its entries. After that, context and names can be called
 * again and again without reading any file.
 */
#include "app/tarvikctl/CliNames.h"

#include "buttons/ButtonReport.h"
#include "macros/MouseMacroEdits.h"
#include "skin/language/LanguageTable.h"

namespace tarvik::cli {

Result<ButtonNaming> ButtonNaming::withMacros(config::StorageKind kind,
                                              std::vector<buttons::DeviceMacro> macros)
{
    const auto gunKeys = macros::loadGunKeys(macros::gunKeyPath());
    // A gun-key file that cannot be read ends construction with its error, so every ButtonNaming
    // holds a settled gun-key state.
    if (!gunKeys)
        return gunKeys.error();
    ButtonNaming naming;
    naming.m_kind = kind;
    naming.m_macros = std::move(macros);
    // Whether the file existed decides, in context, between passing no gun-key list and passing
    // the stored one.
    naming.m_gunKeyFile = gunKeys->exists;
    // list.code counts entries from 1 and the array from 0: entry 1 goes to m_gunKeys[0], entry
    // kEntryCount to the last slot.
    for (int i = 1; i <= macros::GunKeyList::kEntryCount; ++i)
        naming.m_gunKeys[static_cast<std::size_t>(i - 1)] = gunKeys->list.code(i);
    return naming;
}

Result<ButtonNaming> ButtonNaming::of(config::StorageKind kind, const config::ImagePieces& pieces)
{
    return withMacros(kind, macros::buttonMacros(kind, pieces));
}

Result<ButtonNaming> ButtonNaming::of(const config::DeviceImage& image)
{
    return of(macros::DeviceMacros::fromImage(image));
}

Result<ButtonNaming> ButtonNaming::of(const macros::DeviceMacros& macros)
{
    return withMacros(macros.kind(), macros::buttonMacros(macros));
}

buttons::DisplayContext ButtonNaming::context(const config::DataBuf& dataBuf) const
{
    std::optional<std::span<const config::ButtonCode>> gunKeys;
    // The span points into this object's array, which is why the returned context must not outlive
    // the ButtonNaming.
    if (m_gunKeyFile)
        gunKeys = m_gunKeys;
    // Element 0 of the shipped language tables is used, and the fire-key settings come from
    // `dataBuf`, so each context belongs to that buffer.
    return {skin::LanguageTable::shipped()[0], buttons::fireKeySettings(dataBuf), gunKeys, m_macros, m_kind};
}

buttons::ButtonNames ButtonNaming::names(const config::DataBuf& dataBuf) const
{
    return buttons::buttonNames(dataBuf, context(dataBuf));
}

} // namespace tarvik::cli
