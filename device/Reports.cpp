/*
 * Builds the 8-byte feature reports of the vendor protocol and reads the answer to the device
 * query. Every command report goes through commandReport, which lays out id 0x40, the command byte
 * and six parameter bytes; 16-bit addresses and lengths are split high byte first.
 */
#include "device/Reports.h"

#include <algorithm>

namespace tarvik::device {

namespace {

std::uint8_t high(std::uint16_t value) { return static_cast<std::uint8_t>(value >> 8); }
std::uint8_t low(std::uint16_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

} // namespace

Report commandReport(Command command, std::uint8_t p1, std::uint8_t p2, std::uint8_t p3, std::uint8_t p4,
                     std::uint8_t p5, std::uint8_t p6)
{
    // Unused parameters default to 0, so xDataWriteReport(0x1234, 0xAB) gives 40 01 12 34 AB 00 00
    // 00.
    return {kCommandReportId, static_cast<std::uint8_t>(command), p1, p2, p3, p4, p5, p6};
}

Report xDataWriteReport(std::uint16_t address, std::uint8_t value)
{
    return commandReport(Command::XDataWrite, high(address), low(address), value);
}

Report xDataReadReport(std::uint16_t address)
{
    return commandReport(Command::XDataRead, high(address), low(address), 0, 1);
}

Report registerWriteReport(std::uint8_t address, std::span<const std::uint8_t> bytes)
{
    std::array<std::uint8_t, kMaxRegisterWriteBytes> b{};
    // Bytes beyond three are dropped and missing ones stay 0. The count in the last byte is the
    // number actually copied, so an empty span sends a count of 0.
    const std::size_t n = std::min(bytes.size(), kMaxRegisterWriteBytes);
    std::copy_n(bytes.begin(), n, b.begin());
    return commandReport(Command::RegisterWrite, kRegisterWriteMode, address, b[0], b[1], b[2],
                         static_cast<std::uint8_t>(n));
}

Report quadRegisterWriteReport(std::uint8_t address, std::span<const std::uint8_t, 4> bytes)
{
    return commandReport(Command::RegisterWrite, kQuadRegisterWriteMode, address, bytes[0], bytes[1],
                         bytes[2], bytes[3]);
}

Report registerReadReport(std::uint8_t address, std::uint8_t length)
{
    return commandReport(Command::RegisterRead, 0, address, 0, length);
}

Report blockWriteReport(std::uint16_t address, std::uint16_t length)
{
    return commandReport(Command::BlockWrite, high(address), low(address), high(length), low(length));
}

Report blockReadReport(std::uint16_t address, std::uint16_t length)
{
    return commandReport(Command::BlockRead, high(address), low(address), high(length), low(length));
}

Report deviceQueryReport() { return commandReport(Command::DeviceQuery); }

Report deviceResetReport() { return commandReport(Command::DeviceReset); }

Report dataReport(std::span<const std::uint8_t, kPayloadLength> payload)
{
    // Aggregate initialization zeroes every byte after the id, which dataRequestReport relies on
    // as well; the copy then fills bytes 1 to 7.
    Report report{kDataReportId};
    std::copy(payload.begin(), payload.end(), report.begin() + 1);
    return report;
}

Report dataRequestReport() { return Report{kDataReportId}; }

std::uint8_t queryStorageByte(config::StorageKind kind)
{
    // Any kind other than I2C maps to the flash byte.
    return kind == config::StorageKind::I2C ? kQueryStorageI2c : kQueryStorageFlash;
}

std::optional<config::StorageKind> storageKindFromQuery(std::uint8_t d0, std::uint8_t d1, std::uint8_t d2)
{
    // An answer counts only when d0 is at most 0x3F, d1 is the marker and d2 names a known
    // storage. So 12 3A C0 gives I2C, while 40 3A C0 and 12 3A 00 give nothing.
    if (d0 > kQueryMaxFirstByte || d1 != kQueryMarker)
        return std::nullopt;
    if (d2 == kQueryStorageI2c)
        return config::StorageKind::I2C;
    if (d2 == kQueryStorageFlash)
        return config::StorageKind::Flash;
    return std::nullopt;
}

} // namespace tarvik::device
