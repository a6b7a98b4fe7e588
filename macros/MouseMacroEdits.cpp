#include "macros/MouseMacroEdits.h"

#include "buttons/ButtonRewrites.h"

namespace tarvik::macros {

namespace {

std::span<const std::string> captionsOf(const buttons::ButtonNames& names, int profile)
{
    const int shown = std::clamp(profile, 1, config::kProfileCount);
    return names.buttons[static_cast<std::size_t>(shown - 1)];
}

} // namespace

std::vector<buttons::DeviceMacro> buttonMacros(const DeviceMacros& macros)
{
    std::vector<buttons::DeviceMacro> list;
    for (std::size_t k = 0; k < macros.size(); ++k)
        list.push_back({macros.macros()[k].start, macros.name(k)});
    return list;
}

std::vector<buttons::DeviceMacro> buttonMacros(std::optional<config::StorageKind> deviceKind,
                                               const config::ImagePieces& pieces)
{
    if (!deviceKind)
        return {};
    return buttonMacros(DeviceMacros::fromPieces(*deviceKind, pieces));
}

Result<MouseMacroChange> addToMouse(const DeviceMacros& macros, const MacroLibrary& library, std::size_t slot,
                                    const config::DataBuf& dataBuf, const buttons::ButtonNames& names,
                                    int shownProfile)
{
    if (slot >= library.size())
        return userError("");
    MouseMacroChange change{macros, dataBuf, 0};
    NameField name{};
    std::ranges::copy(library.nameField(slot), name.begin());
    const auto added = change.macros.add(name, library.code(slot));
    if (!added)
        return added.error();
    change.selected = *added;
    repointButtons(change.dataBuf, shownProfile, captionsOf(names, shownProfile), change.macros);
    return change;
}

MouseMacroChange deleteFromMouse(const DeviceMacros& macros, std::size_t k, const config::DataBuf& dataBuf,
                                 const buttons::ButtonNames& names, int shownProfile)
{
    const auto marked = buttons::markMacroButtons(names, buttonMacros(macros));
    MouseMacroChange change{macros, dataBuf, 0};
    change.selected = change.macros.remove(k);
    change.dataBuf = buttons::rebindMacroButtons(dataBuf, marked, buttonMacros(change.macros)).dataBuf;
    repointButtons(change.dataBuf, shownProfile, captionsOf(names, shownProfile), change.macros);
    return change;
}

} // namespace tarvik::macros
