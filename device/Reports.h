#pragma once

#include "config/ImageLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The mouse's vendor interface speaks in 8-byte feature reports: command reports (id 0x40) name an
// operation and its parameters, data reports (id 0x41) carry 7 bytes of payload either way. These
// functions build and read those reports; they never send anything.
namespace tarvik::device {

constexpr std::size_t kReportLength = 8;  // report id byte + 7 bytes
constexpr std::size_t kPayloadLength = 7; // bytes carried by one data report
using Report = std::array<std::uint8_t, kReportLength>;
using Payload = std::array<std::uint8_t, kPayloadLength>;

constexpr std::uint8_t kCommandReportId = 0x40;
constexpr std::uint8_t kDataReportId = 0x41;
constexpr std::uint8_t kInputReportId = 0x42; // button events sent by the mouse on its own
// Event codes in byte 3 of an input report: a key that changed the CPI level (1, 2 or 4) or the
// profile (8) was pressed; 0 when it is released.
constexpr std::uint8_t kCpiKeyEvent = 1;
constexpr std::uint8_t kProfileKeyEvent = 8;
constexpr std::uint8_t kKeyReleasedEvent = 0;

enum class Command : std::uint8_t {
    XDataWrite = 0x01,
    XDataRead = 0x02,
    RegisterWrite = 0x05, // mode 0: 1 to 3 bytes; mode 1: four bytes
    RegisterRead = 0x06,
    BlockWrite = 0x07,
    BlockRead = 0x09,
    DeviceQuery = 0x0D,
    DeviceReset = 0x0E,
};

constexpr std::uint8_t kRegisterWriteMode = 0;
constexpr std::uint8_t kQuadRegisterWriteMode = 1;
constexpr std::size_t kMaxRegisterWriteBytes = 3;
constexpr std::size_t kMaxRegisterReadLength = 255;
constexpr std::size_t kMaxBlockLength = 0xFFFF;

Report commandReport(Command command, std::uint8_t p1 = 0, std::uint8_t p2 = 0, std::uint8_t p3 = 0,
                     std::uint8_t p4 = 0, std::uint8_t p5 = 0, std::uint8_t p6 = 0);

Report xDataWriteReport(std::uint16_t address, std::uint8_t value);
Report xDataReadReport(std::uint16_t address);
// `bytes` holds 1 to 3 bytes; the count goes into the last byte of the report.
Report registerWriteReport(std::uint8_t address, std::span<const std::uint8_t> bytes);
Report quadRegisterWriteReport(std::uint8_t address, std::span<const std::uint8_t, 4> bytes);
Report registerReadReport(std::uint8_t address, std::uint8_t length);
Report blockWriteReport(std::uint16_t address, std::uint16_t length);
Report blockReadReport(std::uint16_t address, std::uint16_t length);
Report deviceQueryReport();
Report deviceResetReport();

Report dataReport(std::span<const std::uint8_t, kPayloadLength> payload);
Report dataRequestReport(); // 41 followed by seven 00: the buffer handed to a get-feature

// Long transfers go in pieces: `chunkSize` bytes each, the last one shorter when the length is not
// a multiple. Piece i covers bytes [offset, offset + size).
struct Chunk
{
    std::size_t offset;
    std::size_t size;
};

constexpr std::size_t chunkCount(std::size_t length, std::size_t chunkSize)
{
    return length / chunkSize + (length % chunkSize != 0 ? 1 : 0);
}

constexpr Chunk chunkAt(std::size_t length, std::size_t chunkSize, std::size_t index)
{
    const std::size_t offset = index * chunkSize;
    const std::size_t size = length - offset < chunkSize ? length - offset : chunkSize;
    return {offset, size};
}

// The answer to the device query (first three payload bytes of the data report that follows it).
constexpr std::uint8_t kQueryMaxFirstByte = 0x3F; // d0 is below 0x40
constexpr std::uint8_t kQueryMarker = 0x3A;       // d1
constexpr std::uint8_t kQueryStorageFlash = 0x80; // d2
constexpr std::uint8_t kQueryStorageI2c = 0xC0;   // d2

std::uint8_t queryStorageByte(config::StorageKind kind);

// The storage kind a valid answer names; nothing for an answer that is not valid.
std::optional<config::StorageKind> storageKindFromQuery(std::uint8_t d0, std::uint8_t d1, std::uint8_t d2);

} // namespace tarvik::device
