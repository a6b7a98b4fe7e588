/*
 * Keeps the device's macro table in one of two storage layouts and converts it to and from stored
 * bytes. In I2C storage, macros lie back to back in one area, each a name followed by its steps up
 * to an end byte, and every change repacks the whole area with packI2c, which also sets each
 * macro's start address and keeps m_area matching m_macros. In flash storage, each macro has a
 * fixed name field and a fixed-size slot, and setFlashStarts derives each start from the macro's
 * index. The parse functions fill the table from an image, image pieces or an export file, while
 * exportBytes and storeInto write it back.
 */
#include "macros/DeviceMacros.h"

#include <algorithm>
#include <optional>

namespace tarvik::macros {

namespace {

using config::Piece;
using config::StorageKind;

// Address of the first step byte of the first "I2C" macro: the area's address plus a name.
std::uint16_t firstI2cStart()
{
    // Starts are device addresses of a macro's first step byte, one name length past where its
    // name lies in the area; the first macro's steps begin at the area's address plus kNameSize.
    return static_cast<std::uint16_t>(config::pieceLocation(Piece::MacroArea, StorageKind::I2C)->address +
                                      kNameSize);
}

std::uint16_t flashStart(std::size_t slot)
{
    // Slot k starts k slot sizes after the slots piece's address; for example, slot 2 is at
    // address + 2 * kMacroSlotSize, kept to 16 bits.
    return static_cast<std::uint16_t>(
        config::pieceLocation(Piece::FlashMacroSlots, StorageKind::Flash)->address + slot * kMacroSlotSize);
}

// Opcodes that may not begin at the last byte of the area's first half.
constexpr std::array<std::uint8_t, 5> kUnsplittableOpcodes = {
    kModifierReleaseOpcode, kModifierReleaseOpcode | kPressBit, kKeyReleaseOpcode,
    kKeyReleaseOpcode | kPressBit, kDelayOpcode};

// Length of the step that begins with `opcode` when walking stored bytes; a byte that is no opcode
// is passed over as one byte.
std::size_t walkLength(std::uint8_t opcode) { return stepLength(opcode).value_or(1); }

// Index of the end byte of the steps that begin at `from`, walked as the area parser walks them;
// nothing when the bytes end first.
std::optional<std::size_t> walkToEnd(std::span<const std::uint8_t> bytes, std::size_t from)
{
    std::size_t at = from;
    // Operand bytes that equal kEndOpcode are jumped over as part of their step. A step whose
    // length runs past the bytes ends the loop, and the check below then reports that no end byte
    // was found.
    while (at < bytes.size() && bytes[at] != kEndOpcode)
        at += walkLength(bytes[at]);
    return at < bytes.size() ? std::optional<std::size_t>(at) : std::nullopt;
}

std::span<const std::uint8_t> pieceOf(const config::DeviceImage& image, Piece piece)
{
    const auto location = config::pieceLocation(piece, image.kind);
    // A view of the piece's bytes within the whole image, at the location given for the image's
    // storage kind.
    return std::span<const std::uint8_t>(image.bytes).subspan(location->address, location->size);
}

} // namespace

DeviceMacros DeviceMacros::parseI2cArea(std::span<const std::uint8_t> bytes)
{
    std::array<std::uint8_t, kI2cAreaSize> area{};
    // Input shorter than the area reads as zeros after its end, which the loop below takes as an
    // empty name and stops.
    std::ranges::copy(bytes.first(std::min(bytes.size(), kI2cAreaSize)), area.begin());

    DeviceMacros table(StorageKind::I2C);
    std::size_t pos = 0;
    while (table.m_macros.size() < kI2cMacroCount && pos + kNameSize < kI2cAreaSize) {
        const std::uint8_t b0 = area[pos];
        const std::uint8_t b1 = area[pos + 1];
        // A name whose first two bytes are both zero, or with either byte 0xFF, ends the list.
        if ((b0 == 0 && b1 == 0) || b0 == 0xFF || b1 == 0xFF)
            break;
        const std::size_t first = pos + kNameSize;
        const auto end = walkToEnd(area, first);
        if (!end)
            break; // no end byte inside the area
        const std::size_t at = *end;
        DeviceMacro macro;
        std::copy_n(area.begin() + static_cast<std::ptrdiff_t>(pos), kNameSize, macro.name.begin());
        // The code runs from the first step through the end byte itself, hence at + 1.
        macro.code.assign(area.begin() + static_cast<std::ptrdiff_t>(first),
                          area.begin() + static_cast<std::ptrdiff_t>(at + 1));
        macro.start = static_cast<std::uint16_t>(firstI2cStart() + pos);
        table.m_macros.push_back(std::move(macro));
        // The next macro's name starts right after this end byte.
        pos = at + 1;
    }

    // Pack again so that the area and the table agree; an area that the boundary rule would
    // overfill is kept as read.
    std::vector<DeviceMacro> packed = table.m_macros;
    // Packing may add repeat-stop bytes at the half boundary and move the starts, so on success
    // the table takes the packed codes and area. On failure only the first pos bytes, the ones
    // parsed, are copied into m_area, and the macros keep their parsed codes and starts.
    if (auto area2 = packI2c(packed)) {
        table.m_macros = std::move(packed);
        table.m_area = std::move(area2).value();
    } else {
        std::ranges::copy(std::span(area).first(pos), table.m_area.begin());
    }
    return table;
}

DeviceMacros DeviceMacros::parseFlash(std::span<const std::uint8_t> names,
                                      std::span<const std::uint8_t> slots)
{
    DeviceMacros table(StorageKind::Flash);
    for (std::size_t k = 0; k < kFlashMacroCount; ++k) {
        const std::size_t nameAt = k * kNameSize;
        const std::size_t slotAt = k * kMacroSlotSize;
        if (nameAt + kNameSize > names.size())
            break;
        const auto name = names.subspan(nameAt).first<kNameSize>();
        // Names are taken in order until the first one that nameInUseOrErased rejects; slots after
        // it are not read.
        if (!nameInUseOrErased(name))
            break;
        DeviceMacro macro;
        std::ranges::copy(name, macro.name.begin());
        // Every flash code is a full slot, padded with zeros when `slots` is short; steps() later
        // cuts it to the macro's length.
        macro.code.assign(kMacroSlotSize, 0);
        if (slotAt < slots.size()) {
            const auto stored = slots.subspan(slotAt, std::min(kMacroSlotSize, slots.size() - slotAt));
            std::ranges::copy(stored, macro.code.begin());
        }
        table.m_macros.push_back(std::move(macro));
    }
    table.setFlashStarts();
    return table;
}

DeviceMacros DeviceMacros::fromPieces(StorageKind kind, const config::ImagePieces& pieces)
{
    if (kind == StorageKind::I2C)
        return parseI2cArea(pieces[Piece::MacroArea]);
    return parseFlash(pieces[Piece::FlashMacroNames], pieces[Piece::FlashMacroSlots]);
}

DeviceMacros DeviceMacros::fromImage(const config::DeviceImage& image)
{
    if (image.kind == StorageKind::I2C)
        return parseI2cArea(pieceOf(image, Piece::MacroArea));
    return parseFlash(pieceOf(image, Piece::FlashMacroNames), pieceOf(image, Piece::FlashMacroSlots));
}

DeviceMacros DeviceMacros::fromExportFile(StorageKind kind, std::span<const std::uint8_t> file)
{
    if (kind == StorageKind::I2C)
        return parseI2cArea(file);
    // The export layout is the names block followed by the slots. A file shorter than
    // kFlashNamesSize leaves the slots empty, so every code reads as zeros.
    const auto names = file.first(std::min(file.size(), kFlashNamesSize));
    return parseFlash(names, file.subspan(names.size()));
}

std::span<const std::uint8_t> DeviceMacros::steps(std::size_t k) const
{
    const std::span<const std::uint8_t> code = m_macros[k].code;
    if (m_kind == StorageKind::I2C)
        return code;
    // A flash slot's padding after the steps is cut off using macroLength, and the view is empty
    // when it finds no length. I2C codes already hold exactly the stored steps, with the end byte
    // and any repeat-stop bytes.
    return code.first(macroLength(code).value_or(0));
}

config::ButtonCode DeviceMacros::buttonCode(std::size_t k) const
{
    const std::uint16_t start = m_macros[k].start;
    // Class byte, start high byte, start low byte, zero: a start of 0x1234 gives
    // {kMacroButtonClass, 0x12, 0x34, 0x00}.
    return {kMacroButtonClass, static_cast<std::uint8_t>(start >> 8), static_cast<std::uint8_t>(start & 0xFF),
            0x00};
}

Result<std::vector<std::uint8_t>> DeviceMacros::packI2c(std::vector<DeviceMacro>& macros)
{
    std::vector<std::uint8_t> area;
    area.reserve(kI2cAreaSize + 1);
    for (DeviceMacro& macro : macros) {
        // The start is fixed before the name is appended, and firstI2cStart's kNameSize offset
        // makes it point at the macro's first step byte.
        macro.start = static_cast<std::uint16_t>(firstI2cStart() + area.size());
        area.insert(area.end(), macro.name.begin(), macro.name.end());
        std::vector<std::uint8_t> code;
        for (std::size_t i = 0; i < macro.code.size();) {
            const std::uint8_t opcode = macro.code[i];
            // area.size() + code.size() is the offset the next byte will take. When an
            // unsplittable step would begin at the last byte of the first half, a repeat-stop byte
            // goes there first, so that step begins in the second half.
            if (area.size() + code.size() == kI2cAreaHalf - 1 &&
                std::ranges::count(kUnsplittableOpcodes, opcode))
                code.push_back(kRepeatStopOpcode);
            // The length is clamped to the bytes left, so a last step that is cut short is copied
            // as it is.
            const std::size_t length = std::min(walkLength(opcode), macro.code.size() - i);
            code.insert(code.end(), macro.code.begin() + static_cast<std::ptrdiff_t>(i),
                        macro.code.begin() + static_cast<std::ptrdiff_t>(i + length));
            i += length;
        }
        area.insert(area.end(), code.begin(), code.end());
        // The macro keeps its repacked code, repeat-stop bytes included, so each code matches its
        // bytes in the area.
        macro.code = std::move(code);
        // On overflow the macros already walked have changed starts and codes; callers pack a copy
        // and take it over only on success.
        if (area.size() > kI2cAreaSize)
            return userError(std::string(kAreaFullMessage));
    }
    // Zero padding after the last macro is what parseI2cArea reads as the end of the list.
    area.resize(kI2cAreaSize, 0);
    return area;
}

void DeviceMacros::setFlashStarts()
{
    for (std::size_t k = 0; k < m_macros.size(); ++k)
        m_macros[k].start = flashStart(k);
}

Result<std::size_t> DeviceMacros::add(const NameField& name, std::span<const std::uint8_t> code)
{
    if (m_macros.size() >= capacity())
        return userError("");
    if (!config::nameStorable(name))
        return config::unstorableNameError(name);
    DeviceMacro macro;
    macro.name = name;
    if (m_kind == StorageKind::Flash) {
        macro.code.assign(kMacroSlotSize, 0);
        // A flash code is cut to one slot and padded with zeros.
        std::ranges::copy(code.first(std::min(code.size(), kMacroSlotSize)), macro.code.begin());
        m_macros.push_back(std::move(macro));
        setFlashStarts();
        return m_macros.size() - 1;
    }
    // The end the area parser will find again, which for a well-formed macro is its stored length.
    const auto end = walkToEnd(code.first(std::min(code.size(), kMacroSlotSize)), 0);
    if (!end)
        return fileError("The macro has no end byte.");
    macro.code.assign(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(*end + 1));
    // The change is built on a copy, so a full area leaves both m_macros and m_area as they were.
    std::vector<DeviceMacro> changed = m_macros;
    changed.push_back(std::move(macro));
    auto area = packI2c(changed);
    if (!area)
        return area.error();
    m_macros = std::move(changed);
    m_area = std::move(area).value();
    return m_macros.size() - 1;
}

std::size_t DeviceMacros::remove(std::size_t k)
{
    // An index past the end changes nothing and returns 0.
    if (k >= m_macros.size())
        return 0;
    m_macros.erase(m_macros.begin() + static_cast<std::ptrdiff_t>(k));
    if (m_kind == StorageKind::I2C) {
        // Fewer bytes than before: the pack cannot overfill the area.
        std::vector<DeviceMacro> changed = m_macros;
        if (auto area = packI2c(changed)) {
            m_macros = std::move(changed);
            m_area = std::move(area).value();
        }
    } else {
        setFlashStarts();
    }
    // Returns the macro to select next: the one before the removed macro, or 0 when the first one
    // was removed.
    return k == 0 ? 0 : k - 1;
}

std::vector<std::uint8_t> DeviceMacros::flashNames() const
{
    // Name fields past the last macro stay zero.
    std::vector<std::uint8_t> names(kFlashNamesSize, 0);
    for (std::size_t k = 0; k < m_macros.size() && k < kFlashMacroCount; ++k)
        std::ranges::copy(m_macros[k].name, names.begin() + static_cast<std::ptrdiff_t>(k * kNameSize));
    return names;
}

std::vector<std::uint8_t> DeviceMacros::flashSlots() const
{
    std::vector<std::uint8_t> slots(kFlashSlotsSize, 0);
    for (std::size_t k = 0; k < m_macros.size() && k < kFlashMacroCount; ++k) {
        const auto& code = m_macros[k].code;
        // At most one slot's worth of bytes is taken from each code; shorter codes leave the rest
        // of their slot zero.
        std::copy_n(code.begin(), std::min(code.size(), kMacroSlotSize),
                    slots.begin() + static_cast<std::ptrdiff_t>(k * kMacroSlotSize));
    }
    return slots;
}

std::vector<std::uint8_t> DeviceMacros::exportBytes() const
{
    // The I2C export is the packed area; the flash export is the names block followed by the
    // slots, the split that fromExportFile makes at kFlashNamesSize.
    if (m_kind == StorageKind::I2C)
        return m_area;
    std::vector<std::uint8_t> bytes = flashNames();
    const std::vector<std::uint8_t> slots = flashSlots();
    bytes.insert(bytes.end(), slots.begin(), slots.end());
    return bytes;
}

void DeviceMacros::storeInto(config::ImagePieces& pieces) const
{
    auto put = [&](Piece piece, const std::vector<std::uint8_t>& bytes) {
        auto target = pieces[piece];
        // At most the piece's size is copied; longer data is cut off, and shorter data leaves the
        // rest of the piece as it was.
        std::copy_n(bytes.begin(), std::min(bytes.size(), target.size()), target.begin());
    };
    if (m_kind == StorageKind::I2C) {
        put(Piece::MacroArea, m_area);
    } else {
        put(Piece::FlashMacroNames, flashNames());
        put(Piece::FlashMacroSlots, flashSlots());
    }
}

} // namespace tarvik::macros
