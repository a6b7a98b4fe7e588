#pragma once
// Moving the configuration between the program and the mouse: whole images, the Profile sections,
// the Vendor and User sections.

#include "common/Result.h"
#include "config/ConfigFields.h"
#include "config/ConfigImage.h"
#include "device/CommandProtocol.h"

#include <array>
#include <initializer_list>

namespace tarvik::config {

using StagedExtended = std::array<std::uint8_t, kIdentityLength>;

// The whole memory: "I2C" one block of 2048 bytes, "Flash" 32 blocks of 2048 in address order.
// Bytes whose fetch failed read 0xFF; a refused command is an error.
[[nodiscard]] Result<DeviceImage> ReadWholeImage(device::CommandProtocol& protocol, StorageKind kind);
[[nodiscard]] Status WriteWholeImage(device::CommandProtocol& protocol, const DeviceImage& image);

// Writes `bytes` at memory `address` with one block write and reads the range back; a failed report
// or a range that reads back different is written once more, and then an error that names `what`.
[[nodiscard]] Status WriteBlockVerified(device::CommandProtocol& protocol, std::uint16_t address,
                                        std::span<const std::uint8_t> bytes, std::string_view what);
// The same for register writes of 3 bytes from register `address`, read back with a register read.
[[nodiscard]] Status WriteRegistersVerified(device::CommandProtocol& protocol, std::uint8_t address,
                                            std::span<const std::uint8_t> bytes, std::string_view what);

// Refuses, before anything is sent, a change that would write one of `sections` back while it holds
// the built-in defaults that replaced a damaged read (`ConfigState::rebuilt`).
[[nodiscard]] Status RequireReadSections(const ConfigState& state, std::initializer_list<Section> sections);

// Seals the three Profile sections and writes them (with the Extended section when asked, through
// the staged Extended buffer), each write read back, re-reads the User section and pokes the current
// profile so that the mouse applies the new buttons: `WriteProfileBlocks`, then `ApplyProfiles`.
[[nodiscard]] Status WriteProfiles(device::CommandProtocol& protocol, StorageKind kind, ConfigState& state,
                                   StagedExtended& stagedExtended, bool withExtended);
// The two halves of `WriteProfiles`, for a change that writes more blocks in between.
[[nodiscard]] Status WriteProfileBlocks(device::CommandProtocol& protocol, StorageKind kind,
                                        ConfigState& state, StagedExtended& stagedExtended,
                                        bool withExtended);
[[nodiscard]] Status ApplyProfiles(device::CommandProtocol& protocol, DataBuf& dataBuf);

// Before a write of the Extended section from `DataBuf`: reads the section (it has no check byte)
// until two reads agree and takes it into `DataBuf` and `staged`, keeping the bytes in which `DataBuf`
// differs from `staged` (the change about to be written). The change thus lands on what the mouse
// holds now, not on an older read that another program may have changed since. On a failed or
// disagreeing read nothing is changed.
[[nodiscard]] Status RebaseExtended(device::CommandProtocol& protocol, StorageKind kind, DataBuf& dataBuf,
                                    StagedExtended& staged);

// Seal the section and send it with register writes of 3 bytes, read back (`WriteRegistersVerified`).
[[nodiscard]] Status WriteVendorSection(device::CommandProtocol& protocol, DataBuf& dataBuf);
[[nodiscard]] Status WriteUserSection(device::CommandProtocol& protocol, DataBuf& dataBuf);

// Reads the User section back from the mouse into `DataBuf`, until two reads agree (at most three):
// its profile byte is written back to the mouse.
[[nodiscard]] Status RefreshProfileParameter(device::CommandProtocol& protocol, DataBuf& dataBuf);

// Sends each chunk as one register write, in order, a refused one again a few times; the first
// write that stays refused is an error (those after it are still sent, as a handler that ignores
// the answers would, so that the last write of a poke puts its value back).
[[nodiscard]] Status SendRegisterWrites(device::CommandProtocol& protocol,
                                        std::span<const RegisterChunk> writes);

} // namespace tarvik::config
