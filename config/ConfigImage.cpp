/*
 * Moves configuration bytes between a whole memory image and the working state: the `DataBuf`
 * sections, plus one side buffer per piece the storage kind has. `SplitImage` sizes the piece
 * buffers for the image's kind, then copies every section and piece out in that kind's fixed
 * order. It checks each checksummed section as it arrives and records the ones `CheckSection`
 * rebuilt. `JoinImage` walks the same order to write everything back at the same addresses. The
 * sealing helpers keep each section's last byte equal to the check byte of the bytes before it.
 */
#include "config/ConfigImage.h"

#include <algorithm>
#include <variant>

namespace tarvik::config {

std::span<std::uint8_t> sectionBytes(DataBuf& dataBuf, Section section)
{
    const SectionLayout& layout = sectionLayout(section);
    // `kSections` is indexed by `Section` and is statically checked to cover all 351 bytes, so the
    // subspan stays in range; for example, Profile2 gives bytes 241 to 289.
    return std::span<std::uint8_t>(dataBuf).subspan(layout.offset, layout.size);
}

std::span<const std::uint8_t> sectionBytes(const DataBuf& dataBuf, Section section)
{
    const SectionLayout& layout = sectionLayout(section);
    return std::span<const std::uint8_t>(dataBuf).subspan(layout.offset, layout.size);
}

// The check byte leaves out the last byte, so sealing twice gives the same result. The span must
// not be empty, because `back()` is used.
void SealSection(std::span<std::uint8_t> section) { section.back() = ComputeCheckByte(section); }

void SealSection(DataBuf& dataBuf, Section section) { SealSection(sectionBytes(dataBuf, section)); }

bool sectionValid(const DataBuf& dataBuf, Section section)
{
    const auto bytes = sectionBytes(dataBuf, section);
    // True when the stored last byte matches the check byte recomputed over the bytes before it.
    return ComputeCheckByte(bytes) == bytes.back();
}

DeviceImage DeviceImage::filled(StorageKind kind, std::uint8_t value)
{
    // For example, `filled(Flash, 0xFF)` gives 65536 bytes of 0xFF.
    return DeviceImage{kind, std::vector<std::uint8_t>(memorySize(kind), value)};
}

void ImagePieces::resize(StorageKind kind)
{
    for (std::size_t i = 0; i < kPieceCount; ++i) {
        const auto location = pieceLocation(static_cast<Piece>(i), kind);
        // A piece the kind lacks gets size 0, so `operator[]` gives an empty span. Pieces the kind
        // has are zero-filled, and anything from an earlier image is dropped.
        m_buffers[i].assign(location ? location->size : 0, 0);
    }
}

namespace {

using Step = std::variant<Section, Piece>;

// The order in which the sections and pieces of each storage kind are copied and checked.
constexpr Step kI2cOrder[] = {Section::Vendor,   Section::User,       Section::Profile1,
                              Section::Profile2, Section::Profile3,   Piece::ReservedBlock,
                              Section::Extended, Piece::MacroArea,    Piece::I2cPatchHeader,
                              Piece::PatchCode,  Piece::FireMacroArea};
// Each order lists all six sections and exactly the pieces its kind has, so the split and join
// code can dereference `pieceLocation` without finding it empty. When a section is checked, only
// the sections before it in this order hold the new image's bytes. `repaired` follows this order.
constexpr Step kFlashOrder[] = {Section::Vendor,   Piece::FlashPatchHeader, Section::Profile1,
                                Section::Profile2, Section::Profile3,       Piece::ReservedBlock,
                                Section::User,     Piece::FlashMacroNames,  Piece::FlashMacroSlots,
                                Section::Extended, Piece::FireMacroArea,    Piece::PatchCode};

// `StorageKind` has only two values, so anything that is not I2C takes the Flash order.
std::span<const Step> copyOrder(StorageKind kind)
{
    if (kind == StorageKind::I2C)
        return kI2cOrder;
    return kFlashOrder;
}

} // namespace

SplitReport SplitImage(const DeviceImage& image, const BuilderInputs& inputs, ConfigState& state)
{
    SplitReport report;
    // Must come before any piece copy, so that each destination buffer has exactly its location's
    // size for this kind.
    state.pieces.resize(image.kind);
    const std::span<const std::uint8_t> memory = image.bytes;
    for (const Step& step : copyOrder(image.kind)) {
        if (const Section* section = std::get_if<Section>(&step)) {
            const auto destination = sectionBytes(state.dataBuf, *section);
            // The length comes from `DataBuf`; for example, Profile1 of a Flash image is 49 bytes
            // read from 0x1018.
            const auto source = memory.subspan(sectionAddress(*section, image.kind), destination.size());
            std::ranges::copy(source, destination.begin());
            // A true result means the section was rebuilt from the defaults. Extended has
            // `checked` false, so it is copied as read.
            if (sectionLayout(*section).checked && CheckSection(state.dataBuf, *section, inputs))
                report.repaired.push_back(*section);
        } else {
            const Piece piece = std::get<Piece>(step);
            // The copy order names only pieces this kind has, so the optional always holds a
            // location here.
            const auto location = *pieceLocation(piece, image.kind);
            std::ranges::copy(memory.subspan(location.address, location.size), state.pieces[piece].begin());
        }
    }
    // This replaces the earlier list rather than adding to it, so sections repaired by an earlier
    // split are forgotten.
    state.rebuilt = report.repaired;
    return report;
}

void JoinImage(const ConfigState& state, DeviceImage& image)
{
    const std::span<std::uint8_t> memory = image.bytes;
    for (const Step& step : copyOrder(image.kind)) {
        if (const Section* section = std::get_if<Section>(&step)) {
            // `image.bytes` must already be `memorySize(kind)` long; the section is written at its
            // address for the image's kind.
            std::ranges::copy(sectionBytes(state.dataBuf, *section),
                              memory.begin() + sectionAddress(*section, image.kind));
        } else {
            const Piece piece = std::get<Piece>(step);
            const auto location = *pieceLocation(piece, image.kind);
            const auto source = state.pieces[piece];
            // A piece never filled (a state built from nothing) leaves the image's bytes as they are.
            if (source.size() == location.size)
                std::ranges::copy(source, memory.begin() + location.address);
        }
    }
}

std::array<std::uint8_t, kFlashProfileBlockSize> flashProfileBlock(const ConfigState& state)
{
    std::array<std::uint8_t, kFlashProfileBlockSize> block{};
    // The parts sit back to back: header 24 bytes at 0x1000, profiles at 0x1018, 0x1049 and
    // 0x107A, reserved block at 0x10AB. That is 212 bytes, and the last 44 stay zero. The pieces
    // must be sized for Flash; an empty header would shift the profiles to the start of the block.
    auto out = std::ranges::copy(state.pieces[Piece::FlashPatchHeader], block.begin()).out;
    for (Section profile : {Section::Profile1, Section::Profile2, Section::Profile3})
        out = std::ranges::copy(sectionBytes(state.dataBuf, profile), out).out;
    std::ranges::copy(state.pieces[Piece::ReservedBlock], out);
    return block;
}

} // namespace tarvik::config
