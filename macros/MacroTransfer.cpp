/*
 * Sends a mouse's macros, its Profile sections and its fire macro block over the command protocol,
 * stopping at the first failing write and returning its status. SaveMacrosToMouse seals the three
 * Profile sections, writes them from an image joined from the state, and then hands on to
 * WriteDeviceMacros. WriteDeviceMacros checks that the state's pieces are shaped for the storage
 * kind, stores the macro table into them and writes them out. WriteFireConfirm needs the User and
 * Profile sections to have been read, writes colours, User section, profile blocks and fire block
 * in turn, and applies the profiles last. Every address comes from the layout for the storage
 * kind.
 */
#include "macros/MacroTransfer.h"

#include <string>

namespace tarvik::macros {

namespace {

using config::Piece;
using config::Section;
using config::StorageKind;

using config::kFlashProfileBlockSize;

// Every write in this file goes through this helper: the layout's 32-bit address is passed
// narrowed to 16 bits, and `what` labels the write in the status it returns.
Status write(device::CommandProtocol& protocol, std::uint32_t address, std::span<const std::uint8_t> bytes,
             std::string_view what)
{
    return config::WriteBlockVerified(protocol, static_cast<std::uint16_t>(address), bytes, what);
}

} // namespace

Status WriteDeviceMacros(device::CommandProtocol& protocol, const DeviceMacros& macros,
                         config::ConfigState& state)
{
    const StorageKind kind = macros.kind();
    // Each piece must already have the size its layout gives for this kind, and a piece the kind
    // has no location for must be empty; this guards storeInto and the subspans below against
    // running past a piece.
    for (Piece piece : {Piece::MacroArea, Piece::FlashMacroNames, Piece::FlashMacroSlots}) {
        const auto location = config::pieceLocation(piece, kind);
        if (state.pieces[piece].size() != (location ? location->size : 0))
            return programError("The configuration was not split for a " +
                                std::string(config::storageKindName(kind)) + " mouse.");
    }
    // The table is stored into the state before any byte is sent, so the state holds the new
    // macros even when a later write fails.
    macros.storeInto(state.pieces);
    if (kind == StorageKind::I2C) {
        const std::uint32_t address = config::pieceLocation(Piece::MacroArea, kind)->address;
        const auto area = state.pieces[Piece::MacroArea];
        // The area goes out in kI2cAreaHalf-sized chunks at consecutive addresses, the first at
        // `address` and the next at `address + kI2cAreaHalf`.
        for (std::size_t half = 0; half < kI2cAreaSize; half += kI2cAreaHalf)
            if (Status status = write(protocol, address + static_cast<std::uint32_t>(half),
                                      area.subspan(half, kI2cAreaHalf), "macro area write");
                !status)
                return status;
        // An I2C mouse has no name block or slots to write.
        return Done{};
    }
    // Flash: the name block is written first, then the slots.
    if (Status status = write(protocol, config::pieceLocation(Piece::FlashMacroNames, kind)->address,
                              state.pieces[Piece::FlashMacroNames], "macro name write");
        !status)
        return status;
    const std::uint32_t slots = config::pieceLocation(Piece::FlashMacroSlots, kind)->address;
    // Each slot is its own write, at slots + k * kMacroSlotSize (slot 2 at slots + 2 *
    // kMacroSlotSize); a failure leaves the later slots unsent.
    for (std::size_t k = 0; k < kFlashMacroCount; ++k) {
        const std::size_t at = k * kMacroSlotSize;
        if (Status status =
                write(protocol, slots + static_cast<std::uint32_t>(at),
                      state.pieces[Piece::FlashMacroSlots].subspan(at, kMacroSlotSize), "macro write");
            !status)
            return status;
    }
    return Done{};
}

Status SaveMacrosToMouse(device::CommandProtocol& protocol, const DeviceMacros& macros,
                         config::ConfigState& state)
{
    // Nothing is sealed or written unless all three Profile sections have been read into the
    // state.
    if (Status read =
            config::RequireReadSections(state, {Section::Profile1, Section::Profile2, Section::Profile3});
        !read)
        return read;
    const StorageKind kind = macros.kind();
    // Sealing happens in dataBuf before the join, so the image carries the sealed sections.
    for (Section profile : {Section::Profile1, Section::Profile2, Section::Profile3})
        config::SealSection(state.dataBuf, profile);
    // The Profile sections as they lie in memory, taken from an image joined from the state.
    config::DeviceImage image = config::DeviceImage::filled(kind, 0x00);
    // Bytes of the image that the join does not set keep the 0x00 fill.
    config::JoinImage(state, image);
    // The image is indexed by device address, so the same value serves as the offset into
    // image.bytes and as the write address.
    const std::uint32_t first = config::sectionAddress(Section::Profile1, kind);
    const std::uint32_t address =
        kind == StorageKind::I2C ? first : config::pieceLocation(Piece::FlashPatchHeader, kind)->address;
    // I2C sends one run from the start of Profile1 to the end of Profile3; Flash sends
    // kFlashProfileBlockSize bytes from the patch header's address.
    const std::uint32_t size = kind == StorageKind::I2C
                                   ? config::sectionAddress(Section::Profile3, kind) +
                                         config::sectionLayout(Section::Profile3).size - first
                                   : kFlashProfileBlockSize;
    if (Status status =
            write(protocol, address, std::span<const std::uint8_t>(image.bytes).subspan(address, size),
                  "profile write");
        !status)
        return status;
    // The macros are written only after the profile write succeeded.
    return WriteDeviceMacros(protocol, macros, state);
}

Status WriteFireBlock(device::CommandProtocol& protocol, StorageKind kind, const config::ConfigState& state)
{
    // Sends the FireMacroArea piece as the state holds it; nothing here builds or checks the
    // block.
    return write(protocol, config::pieceLocation(Piece::FireMacroArea, kind)->address,
                 state.pieces[Piece::FireMacroArea], "fire macro write");
}

Status WriteFireConfirm(device::CommandProtocol& protocol, StorageKind kind, config::ConfigState& state,
                        config::StagedExtended& stagedExtended)
{
    // The User section and all three Profile sections must have been read before anything is sent.
    if (Status read = config::RequireReadSections(
            state, {Section::User, Section::Profile1, Section::Profile2, Section::Profile3});
        !read)
        return read;
    // The colour table is one run of registers, 3 bytes a colour: one register write each.
    const std::uint8_t first = config::ledColourOffset(1);
    // The length runs from colour 1's offset to the last byte of the last colour: with ten colours
    // 3 bytes apart that is 30 bytes.
    const auto colours = std::span<const std::uint8_t>(state.dataBuf).subspan(
        first, static_cast<std::size_t>(config::ledColourOffset(config::kLedColourCount) + 3 - first));
    if (Status status = config::WriteRegistersVerified(protocol, first, colours, "LED colour write"); !status)
        return status;
    if (Status status = config::WriteUserSection(protocol, state.dataBuf); !status)
        return status;
    // Steps go in a fixed order (colours, User section, profile blocks, fire block); a failure
    // stops the chain, so ApplyProfiles runs only after every write succeeded.
    if (Status status = config::WriteProfileBlocks(protocol, kind, state, stagedExtended, true); !status)
        return status;
    if (Status status = WriteFireBlock(protocol, kind, state); !status)
        return status;
    return config::ApplyProfiles(protocol, state.dataBuf);
}

} // namespace tarvik::macros
