#pragma once
// What the mouse's own keys change, read from the mouse itself: `DataBuf` keeps the values of the
// last whole read or write.
#include "config/ImageLayout.h"
#include "device/CommandProtocol.h"

#include <cstdint>
#include <optional>

namespace tarvik::config {

// The byte of the User section at `DataBuf` offset `offset` as the mouse holds it now: one block
// read without the busy window; 0xFF when the read fails or is refused.
std::uint8_t ReadUserByte(device::CommandProtocol& protocol, StorageKind kind, std::uint8_t offset);

// Profile 1 to 3 from the low nibble of byte 164; nothing for any other nibble (0x0F when a read
// failed).
std::optional<int> profileOfStatus(std::uint8_t status);
// CPI level 1 to 8 from byte 166 (0 to 7); nothing for a byte above 7.
std::optional<int> cpiLevelOfStatus(std::uint8_t status);

} // namespace tarvik::config
