/*
 * Models one mouse's firmware. It holds a configuration memory sized for the storage kind, a
 * separate 64 KiB xdata space, and the state of one transfer. A command report sets up a transfer:
 * later data reports fill a block write, and fetched data reports hand out the bytes of the last
 * read-type command one payload at a time. Register writes map DataBuf offsets into memory and
 * keep section check bytes valid, and the CPI and profile keys change state through the same path.
 * The service calls takeResetRequest after each sent report and restart whenever the device comes
 * back.
 */
#include "device/sim/SimulatedMouse.h"

#include "config/ConfigFields.h"
#include "config/ConfigImage.h"

#include <algorithm>
#include <utility>

namespace tarvik::device {

namespace {

using config::Section;
using config::StorageKind;

// Covers every 16-bit address, so indexing xdata with any address16 stays in range.
constexpr std::size_t kXDataSize = 0x10000;

} // namespace

SimulatedMouse::SimulatedMouse(StorageKind kind, std::vector<std::uint8_t> memory)
    : m_kind(kind), m_memory(std::move(memory)), m_xdata(kXDataSize, 0x00)
{
    // A shorter image is padded with 0xFF, and a longer one is cut to the kind's size.
    m_memory.resize(config::memorySize(kind), 0xFF);
}

std::vector<std::uint8_t> SimulatedMouse::blankMemory(StorageKind kind, std::uint16_t vendorId,
                                                      std::uint16_t productId)
{
    std::vector<std::uint8_t> memory(config::memorySize(kind), 0xFF);
    const std::uint16_t vendor = config::sectionAddress(Section::Vendor, kind);
    // The ids are stored big-endian at the start of the Vendor section, so vendorId 0x1234 becomes
    // the bytes 12 34.
    memory[vendor + 0] = static_cast<std::uint8_t>(vendorId >> 8);
    memory[vendor + 1] = static_cast<std::uint8_t>(vendorId & 0xFF);
    memory[vendor + 2] = static_cast<std::uint8_t>(productId >> 8);
    memory[vendor + 3] = static_cast<std::uint8_t>(productId & 0xFF);
    const std::uint16_t extended = config::identityAddress(kind);
    memory[extended + config::kStorageMarkerIndex] = config::storageMarker(kind);
    return memory;
}

std::uint16_t SimulatedMouse::vendorId() const
{
    const std::uint16_t vendor = config::sectionAddress(Section::Vendor, m_kind);
    // Reads live memory, so a block write changes this at once, even though the service only picks
    // it up on restart.
    return config::readBe16(m_memory, vendor);
}

std::uint16_t SimulatedMouse::productId() const
{
    const std::uint16_t vendor = config::sectionAddress(Section::Vendor, m_kind);
    return config::readBe16(m_memory, vendor + 2u);
}

void SimulatedMouse::refuseCommand(unsigned n) { m_refuseCountdown = n; }

// The flag is cleared as it is read, so each reset request is reported once.
bool SimulatedMouse::takeResetRequest() { return std::exchange(m_resetRequested, false); }

// Drops only the transfer state. Memory and xdata survive a restart.
void SimulatedMouse::restart()
{
    m_readStream.clear();
    m_readPosition = 0;
    m_writeRemaining = 0;
}

std::uint8_t SimulatedMouse::memoryByte(std::uint32_t address) const
{
    // Addresses past the end read 0xFF.
    return address < m_memory.size() ? m_memory[address] : 0xFF;
}

void SimulatedMouse::startRead(std::vector<std::uint8_t> bytes)
{
    m_readStream = std::move(bytes);
    m_readPosition = 0;
}

// Only reports of exactly kReportLength bytes are handled. A data report with no block write
// pending is accepted but stores nothing. Bytes aimed past the end of memory still advance the
// address but are thrown away.
bool SimulatedMouse::setFeature(std::span<const std::uint8_t> report)
{
    if (report.size() != kReportLength)
        return false;
    const std::span<const std::uint8_t, kReportLength> fixed(report.data(), kReportLength);
    if (report[0] == kCommandReportId)
        return handleCommand(fixed);
    if (report[0] != kDataReportId || m_failDataReports)
        return false;
    // Data for a block write in progress; bytes beyond the announced length are ignored.
    const std::uint32_t count = std::min<std::uint32_t>(m_writeRemaining, kPayloadLength);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (m_writeAddress < m_memory.size())
            m_memory[m_writeAddress] = report[1 + i];
        ++m_writeAddress;
    }
    m_writeRemaining -= count;
    return true;
}

// Each fetch moves the position forward by a whole payload, even past the end of the stream.
bool SimulatedMouse::getFeature(std::span<std::uint8_t> report)
{
    if (report.size() != kReportLength || report[0] != kDataReportId || m_failDataReports)
        return false;
    // The bytes of the last read-type command in order; past their end the report carries zeros.
    for (std::size_t i = 0; i < kPayloadLength; ++i) {
        const std::size_t at = m_readPosition + i;
        report[1 + i] = at < m_readStream.size() ? m_readStream[at] : 0x00;
    }
    m_readPosition += kPayloadLength;
    return true;
}

bool SimulatedMouse::handleCommand(std::span<const std::uint8_t, kReportLength> r)
{
    // With a countdown of 2, the next command goes through and the one after it is refused, after
    // which refusing stops. A refused command returns before the reset below, so the transfer
    // before it stays in progress.
    if (m_refuseCountdown > 0 && --m_refuseCountdown == 0)
        return false;
    // Any command ends the transfer that came before it.
    m_readStream.clear();
    m_readPosition = 0;
    m_writeRemaining = 0;

    // Layout used below: byte 1 is the command, bytes 2–3 hold a big-endian address, and bytes 4–5
    // hold a big-endian length. Register commands instead take the start offset from byte 3 and a
    // count from byte 7 or byte 5.
    const std::uint16_t address16 = config::readBe16(r, 2);
    const std::uint16_t length16 = config::readBe16(r, 4);
    switch (static_cast<Command>(r[1])) {
    case Command::XDataWrite:
        m_xdata[address16] = r[4];
        return true;
    case Command::XDataRead:
        startRead({m_xdata[address16]});
        return true;
    case Command::RegisterWrite:
        if (r[2] == kRegisterWriteMode && r[7] >= 1 && r[7] <= kMaxRegisterWriteBytes) {
            registerWrite(r[3], std::span<const std::uint8_t>(r.data() + 4, r[7]));
            return true;
        }
        if (r[2] == kQuadRegisterWriteMode) {
            registerWrite(r[3], std::span<const std::uint8_t>(r.data() + 4, 4));
            return true;
        }
        return false;
    case Command::RegisterRead: {
        // A register read of zero bytes is refused, and it leaves the transfer cleared.
        if (r[5] == 0)
            return false;
        std::vector<std::uint8_t> bytes(r[5]);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = registerByte(r[3] + static_cast<unsigned>(i));
        startRead(std::move(bytes));
        return true;
    }
    case Command::BlockWrite:
        m_writeAddress = address16;
        m_writeRemaining = length16;
        return true;
    case Command::BlockRead: {
        // Bytes past the end of memory come back as 0xFF through memoryByte.
        std::vector<std::uint8_t> bytes(length16);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = memoryByte(address16 + static_cast<std::uint32_t>(i));
        startRead(std::move(bytes));
        return true;
    }
    case Command::DeviceQuery:
        startRead({kFirmwareVersion, kQueryMarker, queryStorageByte(m_kind)});
        return true;
    case Command::DeviceReset:
        m_resetRequested = true;
        return true;
    }
    // The transfer has already been cleared by the time an unknown command is refused.
    return false; // not a command of this firmware
}

std::uint8_t SimulatedMouse::registerByte(unsigned offset) const
{
    const auto address = config::memoryAddressOf(static_cast<std::uint16_t>(offset), m_kind);
    // Offsets with no memory address for this kind read as 0.
    return address ? memoryByte(*address) : 0x00;
}

void SimulatedMouse::registerWrite(std::uint8_t address, std::span<const std::uint8_t> bytes)
{
    // Each byte lands where its `DataBuf` offset lives for this storage kind. The firmware keeps the
    // check byte of a section it changes valid, so the next whole read finds the section intact.
    const config::SectionLayout* touched[2] = {nullptr, nullptr};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto offset = static_cast<std::uint16_t>(address + i);
        const auto memoryAddress = config::memoryAddressOf(offset, m_kind);
        if (!memoryAddress)
            continue;
        m_memory[*memoryAddress] = bytes[i];
        const config::SectionLayout* section = config::sectionAt(offset);
        if (section != touched[0] && section != touched[1])
            (touched[0] ? touched[1] : touched[0]) = section;
    }
    for (const config::SectionLayout* section : touched) {
        if (!section || !section->checked)
            continue;
        // The section's base address depends on the storage kind, and its check byte is the last
        // byte of the section.
        const std::uint16_t base = m_kind == StorageKind::I2C ? section->i2cAddress : section->flashAddress;
        const std::span<std::uint8_t> bytesInMemory(m_memory.data() + base, section->size);
        bytesInMemory.back() = config::ComputeCheckByte(bytesInMemory);
    }
}

std::uint8_t SimulatedMouse::pressCpiKey()
{
    // The low three bits plus one give 1 to 8 levels. Example: a count byte of 0x02 means 3
    // levels, so a current level of 2 wraps to 0.
    const int levels = std::clamp((registerByte(config::kCpiLevelCountOffset) & 0x07) + 1, 1, 8);
    const auto next = static_cast<std::uint8_t>((registerByte(config::kCurrentCpiLevelOffset) + 1) % levels);
    registerWrite(config::kCurrentCpiLevelOffset, std::span<const std::uint8_t>(&next, 1));
    return kCpiKeyEvent;
}

std::uint8_t SimulatedMouse::pressProfileKey()
{
    const std::uint8_t current = registerByte(config::kProfileAndColourOffset);
    // The high nibble is kept, and the low nibble steps to the next profile and wraps to 0 after
    // kProfileCount − 1.
    const auto next =
        static_cast<std::uint8_t>((current & 0xF0) | (((current & 0x0F) + 1) % config::kProfileCount));
    registerWrite(config::kProfileAndColourOffset, std::span<const std::uint8_t>(&next, 1));
    return kProfileKeyEvent;
}

} // namespace tarvik::device
