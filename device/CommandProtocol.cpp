/*
 * Turns each mouse operation into a command report on the set-feature handle, followed by data
 * reports sent or fetched on the get-feature handle. Every public operation holds the link's
 * exchange lock through an ExchangeGuard for its whole exchange, so a command and its data reports
 * never interleave with another exchange. A nested call from the busy callback finds the lock
 * owned by its own thread and returns false. Fetched bytes pass through m_staging, which is reset
 * to 0xFF before each fetch, and long transfers are cut into chunks with the busy indicator called
 * between them.
 */
#include "device/CommandProtocol.h"

#include <algorithm>

namespace tarvik::device {

bool CommandProtocol::SendCommand(const Report& report)
{
    const HidHandle handle = m_link.setFeatureHandle();
    // The && stops at an invalid handle, so nothing is sent and false comes back.
    return handle != kInvalidHandle && m_link.service().setFeature(handle, report);
}

bool CommandProtocol::SendData(std::span<const std::uint8_t, kPayloadLength> payload)
{
    const HidHandle handle = m_link.getFeatureHandle();
    // Data reports to the mouse also go out through setFeature, but on the get-feature handle,
    // built by dataReport from the payload.
    return handle != kInvalidHandle && m_link.service().setFeature(handle, dataReport(payload));
}

void CommandProtocol::FetchData()
{
    // Filled first so that each early return below leaves 0xFF in every staging byte; XDataRead
    // and DeviceQuery read m_staging without knowing whether the fetch worked.
    m_staging.fill(0xFF);
    const HidHandle handle = m_link.getFeatureHandle();
    if (handle == kInvalidHandle)
        return;
    Report report = dataRequestReport();
    if (!m_link.service().getFeature(handle, report))
        return;
    // Byte 0 is the report id, so only the bytes after it are kept; the pause runs only after a
    // successful fetch.
    std::copy(report.begin() + 1, report.end(), m_staging.begin());
    m_pause.waitMicroseconds(kFetchPauseMicroseconds);
}

void CommandProtocol::showBusy()
{
    if (m_busy)
        m_busy->showBusy();
}

void CommandProtocol::hideBusy()
{
    if (m_busy)
        m_busy->hideBusy();
}

bool CommandProtocol::XDataWrite(std::uint16_t address, std::uint8_t value)
{
    ExchangeGuard guard(m_link.exchangeLock());
    // The guard releases the lock on every return path; when this thread already holds it, owns()
    // is false and nothing is sent.
    return guard.owns() && SendCommand(xDataWriteReport(address, value));
}

XDataReadResult CommandProtocol::XDataRead(std::uint16_t address)
{
    ExchangeGuard guard(m_link.exchangeLock());
    if (!guard.owns() || !SendCommand(xDataReadReport(address)))
        return {};
    FetchData();
    // ok only means the command was accepted; a failed fetch still gives ok with value 0xFF.
    return {true, m_staging[0]};
}

bool CommandProtocol::sendShowingBusy(const Report& report)
{
    ExchangeGuard guard(m_link.exchangeLock());
    // The handle is checked before showBusy so that a missing mouse returns false without flashing
    // the indicator; SendCommand checks it again.
    if (!guard.owns() || m_link.setFeatureHandle() == kInvalidHandle)
        return false;
    showBusy();
    const bool sent = SendCommand(report);
    hideBusy();
    return sent;
}

bool CommandProtocol::RegisterWrite(std::uint8_t address, std::span<const std::uint8_t> bytes)
{
    if (bytes.empty() || bytes.size() > kMaxRegisterWriteBytes)
        return false;
    return sendShowingBusy(registerWriteReport(address, bytes));
}

bool CommandProtocol::QuadRegisterWrite(std::uint8_t address, std::span<const std::uint8_t, 4> bytes)
{
    return sendShowingBusy(quadRegisterWriteReport(address, bytes));
}

bool CommandProtocol::RegisterWriteRange(std::uint8_t address, std::span<const std::uint8_t> bytes)
{
    // The last register is address + size - 1, computed in size_t so it cannot wrap: 250 with 6
    // bytes ends at 255 and is accepted, with 7 bytes it reaches 256 and is refused.
    if (bytes.empty() || address + bytes.size() - 1 > 0xFF)
        return false;
    ExchangeGuard guard(m_link.exchangeLock());
    if (!guard.owns() || m_link.setFeatureHandle() == kInvalidHandle)
        return false;
    // Every chunk is sent even after a refused one, as the mouse expects the whole range.
    bool allSent = true;
    const std::size_t count = chunkCount(bytes.size(), kMaxRegisterWriteBytes);
    for (std::size_t i = 0; i < count; ++i) {
        // With 3-byte chunks, 8 bytes at register 0x10 go as 3, 3 and 2 bytes at 0x10, 0x13 and
        // 0x16; the cast below cannot wrap because of the range check.
        const Chunk chunk = chunkAt(bytes.size(), kMaxRegisterWriteBytes, i);
        showBusy();
        // SendCommand sits left of the && so it still runs after allSent has turned false.
        allSent = SendCommand(registerWriteReport(static_cast<std::uint8_t>(address + chunk.offset),
                                                  bytes.subspan(chunk.offset, chunk.size))) &&
                  allSent;
    }
    return allSent;
}

bool CommandProtocol::readOperation(const Report& command, std::span<std::uint8_t> destination, bool busy)
{
    // Filled before the lock is taken, so a refused or nested call also leaves 0xFF everywhere.
    std::fill(destination.begin(), destination.end(), 0xFF);
    ExchangeGuard guard(m_link.exchangeLock());
    if (!guard.owns() || !SendCommand(command))
        return false;
    // One fetch per payload: a 20-byte read with 7-byte payloads takes 3 fetches and copies 7, 7
    // and 6 bytes, dropping the rest of the last one.
    const std::size_t count = chunkCount(destination.size(), kPayloadLength);
    for (std::size_t i = 0; i < count; ++i) {
        if (busy)
            showBusy();
        FetchData();
        const Chunk chunk = chunkAt(destination.size(), kPayloadLength, i);
        // A failed fetch copies the 0xFF left in m_staging and the loop goes on, so the read still
        // returns true.
        std::copy_n(m_staging.begin(), chunk.size,
                    destination.begin() + static_cast<std::ptrdiff_t>(chunk.offset));
    }
    return true;
}

bool CommandProtocol::RegisterRead(std::uint8_t address, std::span<std::uint8_t> destination)
{
    // The length travels as a uint8_t in the command, so it is bounded before the cast.
    if (destination.empty() || destination.size() > kMaxRegisterReadLength)
        return false;
    return readOperation(registerReadReport(address, static_cast<std::uint8_t>(destination.size())),
                         destination, false);
}

bool CommandProtocol::BlockRead(std::uint16_t address, std::span<std::uint8_t> destination)
{
    if (destination.empty() || destination.size() > kMaxBlockLength)
        return false;
    return readOperation(blockReadReport(address, static_cast<std::uint16_t>(destination.size())),
                         destination, false);
}

bool CommandProtocol::BlockReadShowingBusy(std::uint16_t address, std::span<std::uint8_t> destination)
{
    if (destination.empty() || destination.size() > kMaxBlockLength)
        return false;
    return readOperation(blockReadReport(address, static_cast<std::uint16_t>(destination.size())),
                         destination, true);
}

bool CommandProtocol::BlockWrite(std::uint16_t address, std::span<const std::uint8_t> source)
{
    if (source.empty() || source.size() > kMaxBlockLength)
        return false;
    ExchangeGuard guard(m_link.exchangeLock());
    if (!guard.owns())
        return false;
    // Filled once: a short last chunk keeps the previous chunk's bytes after its own (0xFF when the
    // whole transfer is a single chunk), which is what the mouse has always been sent.
    m_staging.fill(0xFF);
    // A refused command returns before any data report is sent.
    if (!SendCommand(blockWriteReport(address, static_cast<std::uint16_t>(source.size()))))
        return false;
    // Every data report is sent even after a failed one, so that the mouse's count of the block ends
    // where the program's does; the failure is reported at the end.
    bool allSent = true;
    const std::size_t count = chunkCount(source.size(), kPayloadLength);
    for (std::size_t i = 0; i < count; ++i) {
        showBusy();
        const Chunk chunk = chunkAt(source.size(), kPayloadLength, i);
        std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(chunk.offset), chunk.size,
                    m_staging.begin());
        // SendData sits left of the && so every chunk is sent even after a failure.
        allSent = SendData(m_staging) && allSent;
    }
    return allSent;
}

DeviceQueryResult CommandProtocol::DeviceQuery()
{
    ExchangeGuard guard(m_link.exchangeLock());
    if (!guard.owns() || !SendCommand(deviceQueryReport()))
        return {};
    FetchData();
    // The three bytes are returned as fetched; storageKind() decides whether they form a valid
    // answer.
    return {true, m_staging[0], m_staging[1], m_staging[2]};
}

bool CommandProtocol::DeviceReset()
{
    ExchangeGuard guard(m_link.exchangeLock());
    // No fetch follows; true only means the reset command was accepted.
    return guard.owns() && SendCommand(deviceResetReport());
}

} // namespace tarvik::device
