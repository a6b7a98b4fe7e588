/*
 * Moves configuration between the working state and the mouse through `CommandProtocol`, turning
 * each refused command into a device error that names what was refused. Whole images are read or
 * written block by block. A profile write seals the three Profile sections and sends them in one
 * write: on I2C as a 147-byte range, on Flash as the whole profile block. It can also send the
 * Extended section, then rereads the User section and reselects the current profile.
 * Single-section writes seal first, then send to the register address, which is the section's
 * `DataBuf` offset.
 */
#include "config/ConfigTransfer.h"

#include <algorithm>
#include <string>

namespace tarvik::config {

namespace {

// Three 49-byte Profile sections, which lie back to back from 0x0C0 in I2C memory.
constexpr std::uint16_t kProfilesLength = 3 * 49;
constexpr std::uint8_t kProfilePokeValue = 0x0F;

Error refused(std::string_view what)
{
    return deviceError("The mouse did not accept the " + std::string(what) + ".");
}

std::uint32_t blockSize(StorageKind kind)
{
    // I2C memory is one 2048-byte block and takes one transfer; Flash is 65536 / 2048 = 32 blocks.
    return kind == StorageKind::I2C ? kI2cMemorySize : kFlashBlockSize;
}

} // namespace

Result<DeviceImage> ReadWholeImage(device::CommandProtocol& protocol, StorageKind kind)
{
    // Bytes start as 0xFF. If a block is refused, the partly read image is dropped and only the
    // error is returned.
    DeviceImage image = DeviceImage::filled(kind, 0xFF);
    const std::uint32_t block = blockSize(kind);
    // Memory sizes are whole multiples of the block size, so the last subspan is full length; the
    // highest address, 63488, fits the 16-bit cast.
    for (std::uint32_t address = 0; address < image.bytes.size(); address += block) {
        const auto destination = std::span<std::uint8_t>(image.bytes).subspan(address, block);
        if (!protocol.BlockReadShowingBusy(static_cast<std::uint16_t>(address), destination))
            return refused("memory read at " + std::to_string(address));
    }
    return image;
}

Status WriteWholeImage(device::CommandProtocol& protocol, const DeviceImage& image)
{
    const std::uint32_t block = blockSize(image.kind);
    for (std::uint32_t address = 0; address < image.bytes.size(); address += block) {
        const auto source = std::span<const std::uint8_t>(image.bytes).subspan(address, block);
        // Stops at the first refused block; blocks written before it stay written.
        if (!protocol.BlockWrite(static_cast<std::uint16_t>(address), source))
            return refused("memory write at " + std::to_string(address));
    }
    return Done{};
}

Status WriteProfiles(device::CommandProtocol& protocol, StorageKind kind, ConfigState& state,
                     StagedExtended& stagedExtended, bool withExtended)
{
    // This buffer is only sent on I2C; Flash sends `flashProfileBlock` instead, which reads the
    // same sealed sections from the state.
    std::array<std::uint8_t, kProfilesLength> staged{};
    auto at = staged.begin();
    for (Section profile : {Section::Profile1, Section::Profile2, Section::Profile3}) {
        // Sealing changes `state.dataBuf` itself, so the state and the mouse end up with the same
        // check bytes.
        SealSection(state.dataBuf, profile);
        at = std::ranges::copy(sectionBytes(state.dataBuf, profile), at).out;
    }
    if (withExtended)
        std::ranges::copy(sectionBytes(state.dataBuf, Section::Extended), stagedExtended.begin());

    if (kind == StorageKind::I2C) {
        if (!protocol.BlockWrite(sectionAddress(Section::Profile1, kind), staged))
            return refused("profile write");
    } else {
        // The profiles share one 256-byte block with the patch header and the reserved block.
        const auto block = flashProfileBlock(state);
        // The whole 256-byte block goes to 0x1000, the Flash patch header's address.
        if (!protocol.BlockWrite(
                static_cast<std::uint16_t>(pieceLocation(Piece::FlashPatchHeader, kind)->address), block))
            return refused("profile write");
    }
    if (withExtended && !protocol.BlockWrite(identityAddress(kind), stagedExtended))
        return refused("Extended section write");

    // Replaces the local User section with the mouse's copy before its first byte is read as the
    // profile number.
    if (Status status = RefreshProfileParameter(protocol, state.dataBuf); !status)
        return status;
    const std::uint8_t profile = state.dataBuf[sectionLayout(Section::User).offset];
    const std::uint8_t address = static_cast<std::uint8_t>(sectionLayout(Section::User).offset);
    // Writes 0x0F and then the current profile number to the register at the User offset (164).
    // Both writes must be accepted.
    if (!protocol.RegisterWrite(address, kProfilePokeValue) || !protocol.RegisterWrite(address, profile))
        return refused("profile selection");
    return Done{};
}

namespace {

Status writeSection(device::CommandProtocol& protocol, DataBuf& dataBuf, Section section)
{
    SealSection(dataBuf, section);
    const auto bytes = sectionBytes(dataBuf, section);
    // Register addresses are `DataBuf` offsets; Vendor (0) and User (164) both fit in 8 bits.
    if (!protocol.RegisterWriteRange(static_cast<std::uint8_t>(sectionLayout(section).offset), bytes))
        return refused("section write");
    return Done{};
}

} // namespace

Status WriteVendorSection(device::CommandProtocol& protocol, DataBuf& dataBuf)
{
    return writeSection(protocol, dataBuf, Section::Vendor);
}

Status WriteUserSection(device::CommandProtocol& protocol, DataBuf& dataBuf)
{
    return writeSection(protocol, dataBuf, Section::User);
}

Status RefreshProfileParameter(device::CommandProtocol& protocol, DataBuf& dataBuf)
{
    if (!protocol.RegisterRead(static_cast<std::uint8_t>(sectionLayout(Section::User).offset),
                               sectionBytes(dataBuf, Section::User)))
        return refused("User section read");
    return Done{};
}

Status SendRegisterWrites(device::CommandProtocol& protocol, std::span<const RegisterChunk> writes)
{
    // Sends every chunk even after a failure, but keeps only the first failure's message, because
    // `result` is replaced only while it still holds success.
    Status result = Done{};
    for (const RegisterChunk& chunk : writes)
        if (!protocol.RegisterWrite(chunk.address, chunk.bytes) && result)
            result = deviceError("The mouse did not accept the register write at " +
                                 std::to_string(chunk.address) + ".");
    return result;
}

} // namespace tarvik::config
