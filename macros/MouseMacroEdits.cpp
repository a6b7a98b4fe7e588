/*
 * Builds the device-macro list that the button texts use, and carries out Add to Mouse and Delete
 * on copies of the current macros and data buffer. Each edit changes the copy, maps every old
 * macro's start address to its new start, or to none for a deleted macro, and passes that map to
 * followMacroMoves. The resulting data buffer, the new macros and the entry to select come back
 * together.
 */
#include "macros/MouseMacroEdits.h"

#include "buttons/ButtonRewrites.h"

namespace tarvik::macros {

namespace {

// Each macro of `before` and where it starts in `after`: macro k of `before` is macro
// `k + shift` there, or gone when it is `deleted`.
std::vector<buttons::MacroMove> movesOf(const DeviceMacros& before, const DeviceMacros& after,
                                        std::optional<std::size_t> deleted)
{
    std::vector<buttons::MacroMove> moves;
    // Index shift: with macro 1 of three deleted, macro 0 keeps index 0, macro 1 maps to nullopt
    // and macro 2 becomes index 1; with no deletion every k maps to k.
    for (std::size_t k = 0; k < before.size(); ++k) {
        buttons::MacroMove move{before.macros()[k].start, std::nullopt};
        if (k != deleted) {
            const std::size_t now = deleted && k > *deleted ? k - 1 : k;
            move.to = after.macros()[now].start;
        }
        moves.push_back(move);
    }
    return moves;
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
                                    const config::DataBuf& dataBuf)
{
    // A slot past the library's end is refused with an empty user message.
    if (slot >= library.size())
        return userError("");
    // The change starts as copies of the inputs, so `macros` and `dataBuf` stay untouched when the
    // add fails.
    MouseMacroChange change{macros, dataBuf, 0};
    NameField name{};
    std::ranges::copy(library.nameField(slot), name.begin());
    const auto added = change.macros.add(name, library.code(slot));
    if (!added)
        return added.error();
    change.selected = *added;
    // The moves compare the old macros with the copy after the add, because the add can change
    // where existing macros start.
    change.dataBuf = buttons::followMacroMoves(dataBuf, movesOf(macros, change.macros, std::nullopt)).dataBuf;
    return change;
}

MouseMacroChange deleteFromMouse(const DeviceMacros& macros, std::size_t k, const config::DataBuf& dataBuf)
{
    MouseMacroChange change{macros, dataBuf, 0};
    // remove gives back the entry to select after the deletion.
    change.selected = change.macros.remove(k);
    change.dataBuf = buttons::followMacroMoves(dataBuf, movesOf(macros, change.macros, k)).dataBuf;
    return change;
}

} // namespace tarvik::macros
