#include "app/tarvikctl/CliNames.h"

#include "buttons/ButtonReport.h"
#include "macros/MouseMacroEdits.h"
#include "skin/language/LanguageTable.h"

namespace tarvik::cli {

Result<ButtonNaming> ButtonNaming::of(config::StorageKind kind, const config::ImagePieces& pieces)
{
    const auto gunKeys = macros::loadGunKeys(macros::gunKeyPath());
    if (!gunKeys)
        return gunKeys.error();
    ButtonNaming naming;
    naming.m_kind = kind;
    naming.m_macros = macros::buttonMacros(kind, pieces);
    naming.m_gunKeyFile = gunKeys->exists;
    for (int i = 1; i <= macros::GunKeyList::kEntryCount; ++i)
        naming.m_gunKeys[static_cast<std::size_t>(i - 1)] = gunKeys->list.code(i);
    return naming;
}

buttons::DisplayContext ButtonNaming::context(const config::DataBuf& dataBuf) const
{
    std::optional<std::span<const config::ButtonCode>> gunKeys;
    if (m_gunKeyFile)
        gunKeys = m_gunKeys;
    return {skin::LanguageTable::shipped()[0], buttons::fireKeySettings(dataBuf), gunKeys, m_macros, m_kind};
}

buttons::ButtonNames ButtonNaming::names(const config::DataBuf& dataBuf) const
{
    return buttons::buttonNames(dataBuf, context(dataBuf));
}

} // namespace tarvik::cli
