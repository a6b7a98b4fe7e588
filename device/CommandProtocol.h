#pragma once

#include "config/ImageLayout.h"
#include "device/DeviceLink.h"
#include "device/Pause.h"
#include "device/Reports.h"

#include <cstdint>
#include <optional>
#include <span>

namespace tarvik::device {

// Called between the chunks of long transfers, so that a window can show it is busy and keep
// painting. Both calls are expected to let pending window events run once.
class BusyIndicator
{
public:
    virtual ~BusyIndicator() = default;
    virtual void showBusy() = 0;
    virtual void hideBusy() = 0;
};

struct XDataReadResult
{
    bool ok = false;           // the command was accepted
    std::uint8_t value = 0xFF; // 0xFF when the fetch failed
};

struct DeviceQueryResult
{
    bool ok = false; // the command was accepted
    std::uint8_t d0 = 0xFF;
    std::uint8_t d1 = 0xFF;
    std::uint8_t d2 = 0xFF;

    // The storage kind of a valid answer; nothing for an answer that is not valid.
    std::optional<config::StorageKind> storageKind() const { return storageKindFromQuery(d0, d1, d2); }
};

// Every operation the program asks of the mouse, as command and data reports on the handles of a
// `DeviceLink`.
//
// Each operation checks the handle it needs first and returns false without sending anything when
// it is invalid. A command the mouse refuses ends the operation with false. A write whose data
// report (or register chunk) could not be sent returns false after sending the rest. Failed fetches
// are not reported: fetched bytes stay 0xFF where a fetch failed; a read that a change builds on is
// confirmed by the caller. One whole exchange runs under the link's exchange lock; an exchange started on the
// thread that is already inside one (from the busy callback) is refused.
class CommandProtocol
{
public:
    CommandProtocol(DeviceLink& link, Pause& pause, BusyIndicator* busy = nullptr)
        : m_link(link), m_pause(pause), m_busy(busy)
    {
    }

    void setBusyIndicator(BusyIndicator* busy) { m_busy = busy; }
    // The link the operations go through (to search the mouse again after a restart).
    DeviceLink& link() { return m_link; }
    // The pause between reports, also for the waits around a restart.
    Pause& pause() { return m_pause; }

    // Controller data memory (a data space of its own, 16-bit addresses).
    bool XDataWrite(std::uint16_t address, std::uint8_t value);
    XDataReadResult XDataRead(std::uint16_t address);

    // 1 to 3 bytes at an 8-bit register address (the field's `DataBuf` offset). Shows the busy
    // indicator before the report and hides it after.
    bool RegisterWrite(std::uint8_t address, std::span<const std::uint8_t> bytes);
    bool RegisterWrite(std::uint8_t address, std::uint8_t value)
    {
        return RegisterWrite(address, std::span<const std::uint8_t>(&value, 1));
    }
    // Four bytes at once (one button function code).
    bool QuadRegisterWrite(std::uint8_t address, std::span<const std::uint8_t, 4> bytes);
    // Register writes of 3 bytes (the last one 1 or 2) over `bytes`. The busy indicator is shown
    // before each and left shown. True when every chunk was accepted. The range must end at register
    // 255 at most.
    bool RegisterWriteRange(std::uint8_t address, std::span<const std::uint8_t> bytes);
    // Fills `destination` (1 to 255 bytes) with 0xFF, then with the bytes the mouse returns.
    bool RegisterRead(std::uint8_t address, std::span<std::uint8_t> destination);

    // `source` (1 to 65535 bytes) at a 16-bit memory address. The busy indicator is shown before
    // each data report and left shown for the caller to hide. True when every report was sent.
    bool BlockWrite(std::uint16_t address, std::span<const std::uint8_t> source);
    // Fills `destination` (1 to 65535 bytes) with 0xFF, then with the bytes the mouse returns.
    bool BlockRead(std::uint16_t address, std::span<std::uint8_t> destination);
    // As BlockRead, showing the busy indicator before each fetch and leaving it shown.
    bool BlockReadShowingBusy(std::uint16_t address, std::span<std::uint8_t> destination);

    DeviceQueryResult DeviceQuery();
    bool DeviceReset();

private:
    bool SendCommand(const Report& report);
    bool SendData(std::span<const std::uint8_t, kPayloadLength> payload);
    void FetchData();
    bool sendShowingBusy(const Report& report); // one command report between show and hide
    bool readOperation(const Report& command, std::span<std::uint8_t> destination, bool showBusy);
    void showBusy();
    void hideBusy();

    DeviceLink& m_link;
    Pause& m_pause;
    BusyIndicator* m_busy;
    Payload m_staging{}; // the 7 bytes of the last fetched report, or of the chunk being written
};

// The pause after each fetched data report.
constexpr unsigned kFetchPauseMicroseconds = 500;

} // namespace tarvik::device
