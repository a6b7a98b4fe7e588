/*
 * Helpers shared by the gun page panels: finding the fire macro block in the loaded configuration,
 * and showing errors.
 */
#include "macros/ui/GunPageParts.h"

#include "window/ui/PageHost.h"
#include "window/ui/QtText.h"

namespace tarvik::macros::ui {

std::optional<FireBlock> fireBlock(tarvik::ui::PageHost& window)
{
    const std::span<std::uint8_t> piece = window.state().config.pieces[config::Piece::FireMacroArea];
    // A piece of any other size, empty included, gives no block, and every caller then skips its
    // work.
    if (piece.size() != kFireBlockSize)
        return std::nullopt;
    return FireBlock(piece.data(), kFireBlockSize);
}

void showFireError(tarvik::ui::PageHost& window, const Error& error)
{
    if (error.message.empty())
        return;
    window.showMessage(window.language().contains(error.message) ? window.text(error.message.c_str())
                                                                 : tarvik::ui::qs(error.message));
}

} // namespace tarvik::macros::ui
