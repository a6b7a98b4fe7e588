/*
 * Reads single User-section bytes live from the mouse and turns its status bytes into one-based
 * profile and CPI level numbers, or nothing when a byte is out of range.
 */
#include "transfer/MouseStatus.h"

#include "config/ConfigFields.h"

namespace tarvik::config {

std::uint8_t ReadUserByte(device::CommandProtocol& protocol, StorageKind kind, std::uint8_t offset)
{
    std::uint8_t value = 0xFF;
    if (const auto address = memoryAddressOf(offset, kind))
        (void)protocol.BlockRead(*address, std::span<std::uint8_t>(&value, 1));
    return value;
}

std::optional<int> profileOfStatus(std::uint8_t status)
{
    // For example, 0x21 gives nibble 1, so profile 2.
    const int nibble = status & 0x0F;
    if (nibble >= kProfileCount)
        return std::nullopt;
    return nibble + 1;
}

std::optional<int> cpiLevelOfStatus(std::uint8_t status)
{
    constexpr int kLevels = 8;
    if (status >= kLevels)
        return std::nullopt;
    return status + 1;
}

} // namespace tarvik::config
