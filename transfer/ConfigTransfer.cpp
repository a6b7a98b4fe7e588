/*
 * Moves configuration between the in-memory DataBuf and the mouse through CommandProtocol. Whole
 * images go in blocks whose size depends on the storage kind, the three profiles (and optionally
 * the Extended section) go as verified block writes, the Vendor and User sections go as verified
 * register writes, and the current profile is selected by writing a temporary value and then the
 * real one. Sections are sealed in DataBuf before they are sent, and profile writes stop early
 * when a profile section was rebuilt from defaults on read. Verified writes read the range back
 * and try a second time on a mismatch; User and Extended reads must return the same bytes twice.
 */
#include "transfer/ConfigTransfer.h"

#include "common/ConfirmedRead.h"
#include "common/Hex.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tarvik::config {

namespace {

// Three profiles of 49 bytes each, staged back to back as 147 bytes for the I2C profile write.
constexpr std::uint16_t kProfilesLength = 3 * 49;
// Written to the profile register before the real profile number.
constexpr std::uint8_t kProfilePokeValue = 0x0F;

Error refused(std::string_view what)
{
    return deviceError("The mouse did not accept the " + std::string(what) + ".");
}

// A register write the mouse refused is sent again, a bounded number of times: it sets whole
// register values, so a repeat does no harm, and the second write of a poke that stays lost would
// leave the poke's temporary value in the mouse.
bool registerWriteRepeated(device::CommandProtocol& protocol, std::uint8_t address,
                           std::span<const std::uint8_t> bytes)
{
    // Returns at the first accepted write, so false means three refusals in a row; the poke tests
    // count on exactly three attempts.
    constexpr int kAttempts = 3;
    for (int attempt = 0; attempt < kAttempts; ++attempt)
        if (protocol.RegisterWrite(address, bytes))
            return true;
    return false;
}

// I2C memory is moved as one block of its whole size and flash in kFlashBlockSize pieces, so a
// full read costs one block command on I2C and many on flash.
std::uint32_t blockSize(StorageKind kind)
{
    return kind == StorageKind::I2C ? kI2cMemorySize : kFlashBlockSize;
}

// A write and the read of the same range: one attempt, then one more when the range reads back
// different. `where` names the place of a byte of the range.
Status writeVerified(std::span<const std::uint8_t> bytes, std::string_view what,
                     const std::function<bool()>& write,
                     const std::function<bool(std::span<std::uint8_t>)>& read,
                     const std::function<std::string(std::size_t)>& where)
{
    // A refused write, a failed read-back or a mismatch on the first attempt all lead to a second
    // write.
    constexpr int kAttempts = 2;
    std::vector<std::uint8_t> back(bytes.size());
    bool accepted = false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        accepted = write();
        if (accepted && read(back) && std::ranges::equal(back, bytes))
            return Done{};
    }
    // `accepted` reflects only the last attempt; when that write was refused the error says so
    // instead of reporting a mismatch.
    if (!accepted)
        return refused(what);
    // `count++ == 0` is true only on the first difference, so mismatches at 5 and 9 give first 5
    // and count 2.
    std::size_t first = bytes.size();
    std::size_t count = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (back[i] != bytes[i] && count++ == 0)
            first = i;
    return deviceError("The " + std::string(what) + " did not land: " + std::to_string(count) +
                       " byte(s) read back differently after two attempts, the first at " + where(first) +
                       ".");
}

} // namespace

// The failing byte is named as a four-digit hex address, e.g. block 0x1000 with offset 0x49 gives
// "address 0x1049".
Status WriteBlockVerified(device::CommandProtocol& protocol, std::uint16_t address,
                          std::span<const std::uint8_t> bytes, std::string_view what)
{
    return writeVerified(
        bytes, what, [&] { return protocol.BlockWrite(address, bytes); },
        [&](std::span<std::uint8_t> back) { return protocol.BlockRead(address, back); },
        [&](std::size_t at) {
            return "address 0x" + hexNumber(static_cast<std::uint32_t>(address + at), 4);
        });
}

// Same scheme over registers; the failing byte is named by its decimal register number.
Status WriteRegistersVerified(device::CommandProtocol& protocol, std::uint8_t address,
                              std::span<const std::uint8_t> bytes, std::string_view what)
{
    return writeVerified(
        bytes, what, [&] { return protocol.RegisterWriteRange(address, bytes); },
        [&](std::span<std::uint8_t> back) { return protocol.RegisterRead(address, back); },
        [&](std::size_t at) { return "register " + std::to_string(address + at); });
}

Result<DeviceImage> ReadWholeImage(device::CommandProtocol& protocol, StorageKind kind)
{
    // Image bytes start as 0xFF and are read block by block; the first refused block ends the read
    // with an error naming its decimal start address, and no partial image is returned.
    DeviceImage image = DeviceImage::filled(kind, 0xFF);
    const std::uint32_t block = blockSize(kind);
    for (std::uint32_t address = 0; address < image.bytes.size(); address += block) {
        const auto destination = std::span<std::uint8_t>(image.bytes).subspan(address, block);
        if (!protocol.BlockReadShowingBusy(static_cast<std::uint16_t>(address), destination))
            return refused("memory read at " + std::to_string(address));
    }
    return image;
}

Status WriteWholeImage(device::CommandProtocol& protocol, const DeviceImage& image)
{
    // Writes are not read back; a refused block stops the loop with earlier blocks already
    // written, and the error names the start address, e.g. "memory write at 0".
    const std::uint32_t block = blockSize(image.kind);
    for (std::uint32_t address = 0; address < image.bytes.size(); address += block) {
        const auto source = std::span<const std::uint8_t>(image.bytes).subspan(address, block);
        if (!protocol.BlockWrite(static_cast<std::uint16_t>(address), source))
            return refused("memory write at " + std::to_string(address));
    }
    return Done{};
}

// Collects, comma-separated, every requested section listed in state.rebuilt; with none found it
// returns Done.
Status RequireReadSections(const ConfigState& state, std::initializer_list<Section> sections)
{
    std::string names;
    for (const Section section : sections)
        if (std::ranges::find(state.rebuilt, section) != state.rebuilt.end())
            names += (names.empty() ? "" : ", ") + std::string(sectionName(section));
    if (names.empty())
        return Done{};
    return deviceError("The mouse's memory is damaged: the " + names +
                       " section(s) failed their check when read, and the built-in defaults shown for them "
                       "are not what the mouse holds. Nothing was changed; loading a configuration or a "
                       "factory image mends it.");
}

Status WriteProfiles(device::CommandProtocol& protocol, StorageKind kind, ConfigState& state,
                     StagedExtended& stagedExtended, bool withExtended)
{
    // Blocks are written and verified first, and only then is the User section read back and the
    // profile register poked, which the flash test sees as the last two reports.
    if (Status written = WriteProfileBlocks(protocol, kind, state, stagedExtended, withExtended); !written)
        return written;
    return ApplyProfiles(protocol, state.dataBuf);
}

Status WriteProfileBlocks(device::CommandProtocol& protocol, StorageKind kind, ConfigState& state,
                          StagedExtended& stagedExtended, bool withExtended)
{
    // Checked before anything is sealed or sent, so memory that failed its check is not
    // overwritten with the shown defaults.
    if (Status read = RequireReadSections(state, {Section::Profile1, Section::Profile2, Section::Profile3});
        !read)
        return read;
    std::array<std::uint8_t, kProfilesLength> staged{};
    auto at = staged.begin();
    // Each profile is sealed in dataBuf, refreshing its check byte (the 49th byte, as the test
    // sees), and then appended, so staged holds Profile1, Profile2, Profile3 in that order.
    for (Section profile : {Section::Profile1, Section::Profile2, Section::Profile3}) {
        SealSection(state.dataBuf, profile);
        at = std::ranges::copy(sectionBytes(state.dataBuf, profile), at).out;
    }
    // The Extended bytes go into the caller's buffer, which RebaseExtended later uses as the last
    // known mouse state.
    if (withExtended)
        std::ranges::copy(sectionBytes(state.dataBuf, Section::Extended), stagedExtended.begin());

    if (kind == StorageKind::I2C) {
        if (Status written = WriteBlockVerified(protocol, sectionAddress(Section::Profile1, kind), staged,
                                                "profile write");
            !written)
            return written;
    } else {
        // The profiles share one 256-byte block with the patch header and the reserved block.
        const auto block = flashProfileBlock(state);
        if (Status written = WriteBlockVerified(
                protocol, static_cast<std::uint16_t>(pieceLocation(Piece::FlashPatchHeader, kind)->address),
                block, "profile write");
            !written)
            return written;
    }
    // Sent after the profiles, so a failure here leaves the profiles already written.
    if (withExtended)
        if (Status written =
                WriteBlockVerified(protocol, identityAddress(kind), stagedExtended, "Extended section write");
            !written)
            return written;
    return Done{};
}

Status ApplyProfiles(device::CommandProtocol& protocol, DataBuf& dataBuf)
{
    if (Status status = RefreshProfileParameter(protocol, dataBuf); !status)
        return status;
    // The User section's first byte is the current profile, and its offset doubles as the register
    // address (164 in the tests).
    const std::uint8_t profile = dataBuf[sectionLayout(Section::User).offset];
    const std::uint8_t address = static_cast<std::uint8_t>(sectionLayout(Section::User).offset);
    // The profile is written back even when the temporary value was refused: that one may have
    // landed all the same.
    const bool poked = registerWriteRepeated(protocol, address, std::span(&kProfilePokeValue, 1));
    const bool selected = registerWriteRepeated(protocol, address, std::span(&profile, 1));
    // Both results are checked only after both writes, so the real profile is sent even when the
    // temporary value was refused.
    if (!poked || !selected)
        return refused("profile selection");
    return Done{};
}

Status RebaseExtended(device::CommandProtocol& protocol, StorageKind kind, DataBuf& dataBuf,
                      StagedExtended& staged)
{
    // The Extended section must read the same twice before it is used.
    const auto read = readUntilTwoAgree<StagedExtended>(
        [&]() -> Result<StagedExtended> {
            StagedExtended bytes{};
            if (!protocol.BlockRead(identityAddress(kind), bytes))
                return refused("Extended section read");
            return bytes;
        },
        "The mouse's Extended section");
    if (!read)
        return read.error();
    const auto section = sectionBytes(dataBuf, Section::Extended);
    // Bytes still equal to the staged copy were not edited and take the mouse's value; edited
    // bytes stay; staged becomes the mouse's bytes. E.g. staged 3, mouse 5: an unedited 3 becomes
    // 5, an edited 4 stays 4, and staged ends as 5 either way.
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (section[i] == staged[i])
            section[i] = (*read)[i];
        staged[i] = (*read)[i];
    }
    return Done{};
}

namespace {

Status writeSection(device::CommandProtocol& protocol, DataBuf& dataBuf, Section section)
{
    // Sealing first makes the check byte match the bytes sent, so the section in dataBuf also
    // passes sectionValid afterwards.
    SealSection(dataBuf, section);
    return WriteRegistersVerified(protocol, static_cast<std::uint8_t>(sectionLayout(section).offset),
                                  sectionBytes(dataBuf, section), "section write");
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
    // The whole User section is read from the register at its offset until two reads agree, then
    // copied over dataBuf's User bytes; on failure dataBuf is left as it was.
    const auto address = static_cast<std::uint8_t>(sectionLayout(Section::User).offset);
    const auto user = sectionBytes(dataBuf, Section::User);
    const auto read = readUntilTwoAgree<std::vector<std::uint8_t>>(
        [&]() -> Result<std::vector<std::uint8_t>> {
            std::vector<std::uint8_t> bytes(user.size());
            if (!protocol.RegisterRead(address, bytes))
                return refused("User section read");
            return bytes;
        },
        "The mouse's User section");
    if (!read)
        return read.error();
    std::ranges::copy(*read, user.begin());
    return Done{};
}

Status SendRegisterWrites(device::CommandProtocol& protocol, std::span<const RegisterChunk> writes)
{
    // Every chunk is tried even after a failure, but only the first refused chunk's address is
    // reported.
    Status result = Done{};
    for (const RegisterChunk& chunk : writes)
        if (!registerWriteRepeated(protocol, chunk.address, chunk.bytes) && result)
            result = deviceError("The mouse did not accept the register write at " +
                                 std::to_string(chunk.address) + ".");
    return result;
}

} // namespace tarvik::config
