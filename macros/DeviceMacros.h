#pragma once
// The macros stored in the mouse. "I2C": up to 15 macros packed one after another into a 512-byte
// area (16 name bytes, the steps, 0x00), nothing else stored. "Flash": up to 32 macros, names in
// one 512-byte block and each macro in a 256-byte slot of its own.
//
// Refusals follow the library's rule: Blame::User with the language-table id of the message to
// show, or an empty message for none.

#include "common/Result.h"
#include "config/ConfigFields.h"
#include "config/ConfigImage.h"
#include "macros/MacroCode.h"
#include "macros/MacroName.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::macros {

constexpr std::string_view kAreaFullMessage = "Str103"; // "Macro bin length out of range"

constexpr std::size_t kI2cMacroCount = 15;
constexpr std::size_t kFlashMacroCount = 32;
constexpr std::size_t kI2cAreaSize = 512;
constexpr std::size_t kFlashNamesSize = kFlashMacroCount * kNameSize;
constexpr std::size_t kFlashSlotsSize = kFlashMacroCount * kMacroSlotSize;

// A step of a key, modifier or delay may not begin at this area offset (the last byte of the area's
// first 256-byte half): 0xFC takes its place and the step moves to the next half.
constexpr std::size_t kI2cAreaHalf = 256;

// Class byte of a button that plays a device macro: 10, start address (big-endian), 00.
constexpr std::uint8_t kMacroButtonClass = 0x10;

struct DeviceMacro
{
    NameField name{};
    // "I2C": the steps and the closing 0x00 as stored; "Flash": the whole 256-byte slot.
    std::vector<std::uint8_t> code;
    std::uint16_t start = 0; // memory address of the first step byte
    bool operator==(const DeviceMacro&) const = default;
};

class DeviceMacros
{
public:
    explicit DeviceMacros(config::StorageKind kind) : m_kind(kind) {}

    // The "I2C" area as read (a shorter span reads as zero past its end). Records are read from the
    // start until an empty name (two zero bytes, or a 0xFF among them); each record's steps are
    // walked by their lengths to the closing 0x00, so a step byte that looks like an end is not
    // taken for one. A record that is cut off by the end of the area is dropped with all after it.
    static DeviceMacros parseI2cArea(std::span<const std::uint8_t> area);
    // The "Flash" names and slots: the run of used names from slot 0.
    static DeviceMacros parseFlash(std::span<const std::uint8_t> names, std::span<const std::uint8_t> slots);
    // From the pieces of a split image, or straight from a memory image.
    static DeviceMacros fromPieces(config::StorageKind kind, const config::ImagePieces& pieces);
    static DeviceMacros fromImage(const config::DeviceImage& image);
    // A device macro export file (or the engineer's import file): "I2C" the 512 area bytes, "Flash"
    // the names and then the slots; read as far as it goes.
    static DeviceMacros fromExportFile(config::StorageKind kind, std::span<const std::uint8_t> file);

    config::StorageKind kind() const { return m_kind; }
    std::size_t capacity() const
    {
        return m_kind == config::StorageKind::I2C ? kI2cMacroCount : kFlashMacroCount;
    }
    std::size_t size() const { return m_macros.size(); }
    const std::vector<DeviceMacro>& macros() const { return m_macros; }
    std::string name(std::size_t k) const { return decodeName(m_macros[k].name); }

    // The bytes to decode: "I2C" the stored steps and end byte; "Flash" the slot up to its end
    // (empty when no end is found).
    std::span<const std::uint8_t> steps(std::size_t k) const;
    // "I2C": the record's length in the area (name, steps, end byte).
    std::size_t recordLength(std::size_t k) const { return kNameSize + m_macros[k].code.size(); }
    // The code of a button that plays macro k.
    config::ButtonCode buttonCode(std::size_t k) const;

    // Add to Mouse: the library macro `code` named `name` becomes the last device macro. Refused
    // when all slots are used (no message) and, "I2C", when the area would need more than 512 bytes
    // ("Str103"); the table is then unchanged.
    [[nodiscard]] Result<std::size_t> add(const NameField& name, std::span<const std::uint8_t> code);
    // Removes macro k; the later ones move down. Returns the entry to select: the one before, or the
    // first.
    std::size_t remove(std::size_t k);

    // The stored form: "I2C" the packed 512-byte area; "Flash" the 512 name bytes and the 8192 slot
    // bytes (unused names and slots zero).
    const std::vector<std::uint8_t>& i2cArea() const { return m_area; }
    std::vector<std::uint8_t> flashNames() const;
    std::vector<std::uint8_t> flashSlots() const;
    // The export file: the area, or the names followed by the slots.
    std::vector<std::uint8_t> exportBytes() const;
    // Puts the stored form into the image pieces of the kind.
    void storeInto(config::ImagePieces& pieces) const;

private:
    // Packs `macros` into a fresh area, applying the boundary rule (which may lengthen a macro's
    // code by its 0xFC) and setting the start addresses. Refused ("Str103") past 512 bytes.
    static Result<std::vector<std::uint8_t>> packI2c(std::vector<DeviceMacro>& macros);
    void setFlashStarts();

    config::StorageKind m_kind;
    std::vector<DeviceMacro> m_macros;
    std::vector<std::uint8_t> m_area = std::vector<std::uint8_t>(kI2cAreaSize, 0); // "I2C" only
};

} // namespace tarvik::macros
