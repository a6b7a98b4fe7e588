#pragma once

#include "config/ImageLayout.h"
#include "device/Reports.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tarvik::device {

// The firmware of a mouse of this family as the program sees it through the feature reports of its
// vendor interface: its configuration memory ("I2C": 2048 bytes, "Flash": 65536), the controller's
// data space, and the command and data reports that read and change them.
//
// Not thread-safe on its own; SimulatedHidService serialises every call.
class SimulatedMouse
{
public:
    // `memory` is the configuration memory the mouse boots with; it is cut or padded with 0xFF
    // to the size of the storage kind.
    SimulatedMouse(config::StorageKind kind, std::vector<std::uint8_t> memory);

    // Erased memory (0xFF) carrying only the USB ids in the Vendor section and an identity in the
    // Extended section (generic vendor and product numbers 255, the storage marker).
    static std::vector<std::uint8_t> blankMemory(config::StorageKind kind, std::uint16_t vendorId,
                                                 std::uint16_t productId);

    config::StorageKind storageKind() const { return m_kind; }
    std::uint16_t vendorId() const; // from the Vendor section, as USB enumeration reports it
    std::uint16_t productId() const;

    std::span<std::uint8_t> memory() { return m_memory; }
    std::span<const std::uint8_t> memory() const { return m_memory; }
    std::span<std::uint8_t> xdata() { return m_xdata; }

    // Feature traffic of the vendor interface. False when the report is refused.
    bool setFeature(std::span<const std::uint8_t> report);
    bool getFeature(std::span<std::uint8_t> report);

    // The mouse's own keys: the CPI key steps the current level through the levels in use, the
    // profile key steps the current profile through 1 to 3. Returns the input event it announces.
    std::uint8_t pressCpiKey();
    std::uint8_t pressProfileKey();

    // True once after an accepted device reset command; the service then restarts the device.
    bool takeResetRequest();
    // What a restart forgets: transfers in progress.
    void restart();

    // Faults for tests. `refuseCommand(n)`: the n-th command report from now on (1 = the next one) is
    // refused. `failDataReports(true)`: every data report, sent or fetched, fails.
    void refuseCommand(unsigned n);
    void failDataReports(bool fail) { m_failDataReports = fail; }

    // The firmware version reported in byte d0 of the device query answer (below 0x40).
    static constexpr std::uint8_t kFirmwareVersion = 0x12;

private:
    bool handleCommand(std::span<const std::uint8_t, kReportLength> report);
    void registerWrite(std::uint8_t address, std::span<const std::uint8_t> bytes);
    std::uint8_t registerByte(unsigned offset) const;
    void startRead(std::vector<std::uint8_t> bytes);
    std::uint8_t memoryByte(std::uint32_t address) const;

    config::StorageKind m_kind;
    std::vector<std::uint8_t> m_memory;
    std::vector<std::uint8_t> m_xdata;

    // Bytes the next get-feature calls hand out, seven at a time.
    std::vector<std::uint8_t> m_readStream;
    std::size_t m_readPosition = 0;
    // Block write in progress: where the next data bytes go and how many are still expected.
    std::uint32_t m_writeAddress = 0;
    std::uint32_t m_writeRemaining = 0;

    bool m_resetRequested = false;
    unsigned m_refuseCountdown = 0;
    bool m_failDataReports = false;
};

} // namespace tarvik::device
