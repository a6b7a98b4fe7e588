/*
 * Supplies the three factory images from embedded resources and works out the start-up defaults
 * from image 1. `ReadStartupDefaults` picks the storage kind from the marker in image 1's I2C
 * Extended section. For a Flash expectation it also builds a Flash image and its Extended bytes.
 * `startupDefaults` computes this once. `factoryImageFor` turns a 2048-byte resource into a Flash
 * image through `flashImageFrom` when a Flash mouse is targeted. `flashImageFrom` splits the I2C
 * image, adjusts the Vendor section and storage marker, fills the Flash-only pieces, and joins the
 * result into a 0xFF-filled Flash image.
 */
#include "config/FactoryImages.h"

#include "config/MacroName.h"

#include "common/EmbeddedFile.h"

#include <algorithm>
#include <string>

namespace tarvik::config {

namespace resources {
std::span<const EmbeddedFile> factoryImages();
}

std::span<const std::uint8_t> factoryImageResource(int n)
{
    // A missing resource gives an empty span.
    const auto bytes = findEmbedded(resources::factoryImages(), "TarvikData_Cfg" + std::to_string(n));
    return bytes ? *bytes : std::span<const std::uint8_t>();
}

namespace {

constexpr std::size_t kStartupBytes = 512;

std::array<std::span<const std::uint8_t>, kFactoryImageCount> compiledInResources()
{
    return {factoryImageResource(1), factoryImageResource(2), factoryImageResource(3)};
}

} // namespace

StartupDefaults ReadStartupDefaults(std::span<const std::uint8_t> image1)
{
    std::array<std::uint8_t, kStartupBytes> head{};
    // A shorter image leaves the rest of `head` zero. The I2C Extended section starts at 0x1E4
    // (484), so its marker byte is at 495, inside the 512 bytes.
    std::ranges::copy(image1.first(std::min(image1.size(), kStartupBytes)), head.begin());

    StartupDefaults defaults;
    // Both ids are big-endian 16-bit values from bytes 0 to 3.
    defaults.ids = {readBe16(head, 0), readBe16(head, 2)};
    const std::uint16_t extended = sectionAddress(Section::Extended, StorageKind::I2C);
    if (head[extended + kStorageMarkerIndex] == kI2cStorageMarker) {
        defaults.expectedKind = StorageKind::I2C;
        defaults.vendorNumber = head[extended];
        defaults.productNumber = head[extended + 1];
        return defaults;
    }
    defaults.expectedKind = StorageKind::Flash;
    const std::span<const std::uint8_t> resources[] = {image1, factoryImageResource(2),
                                                       factoryImageResource(3)};
    // The resource is copied from offset 0 into a 65536-byte buffer, so the Extended bytes at
    // 0x6000 come from resource offset 0x6000; a shorter resource leaves them zero.
    DeviceImage flash = LoadDefaultImages(StorageKind::Flash, resources)[0];
    const auto staged = std::span<const std::uint8_t>(flash.bytes)
                            .subspan(identityAddress(StorageKind::Flash), kIdentityLength);
    std::ranges::copy(staged, defaults.stagedExtended.begin());
    defaults.vendorNumber = staged[0];
    defaults.productNumber = staged[1];
    defaults.flashImage = std::move(flash);
    return defaults;
}

const StartupDefaults& startupDefaults()
{
    // Computed on the first call only; later calls return the same object.
    static const StartupDefaults defaults = ReadStartupDefaults(factoryImageResource(1));
    return defaults;
}

std::array<DeviceImage, kFactoryImageCount>
LoadDefaultImages(StorageKind kind, std::span<const std::span<const std::uint8_t>> resources)
{
    std::array<DeviceImage, kFactoryImageCount> images;
    for (std::size_t n = 0; n < images.size(); ++n) {
        // Starts from zeros. A longer resource is cut at the memory size, and a missing one leaves
        // the image all zero.
        images[n] = DeviceImage::filled(kind, 0x00);
        const auto resource = n < resources.size() ? resources[n] : std::span<const std::uint8_t>();
        const std::size_t length = std::min<std::size_t>(resource.size(), images[n].bytes.size());
        std::ranges::copy(resource.first(length), images[n].bytes.begin());
    }
    return images;
}

std::array<DeviceImage, kFactoryImageCount> LoadDefaultImages(StorageKind kind)
{
    return LoadDefaultImages(kind, compiledInResources());
}

DeviceImage flashImageFrom(const DeviceImage& i2cImage, const BuilderInputs& inputs)
{
    ConfigState i2c;
    (void)SplitImage(i2cImage, inputs, i2c);

    ConfigState flash;
    flash.dataBuf = i2c.dataBuf;
    flash.pieces.resize(StorageKind::Flash);
    // Changing a Vendor byte invalidates its check byte, hence the reseal on the next line.
    flash.dataBuf[4] = 0xFF; // option byte of a "Flash" controller
    SealSection(flash.dataBuf, Section::Vendor);
    // Offset 339 + 11 = 350, the last `DataBuf` byte. Extended is not checksummed, so no reseal is
    // needed.
    flash.dataBuf[sectionLayout(Section::Extended).offset + kStorageMarkerIndex] = kFlashStorageMarker;

    std::ranges::copy(i2c.pieces[Piece::ReservedBlock], flash.pieces[Piece::ReservedBlock].begin());
    std::ranges::copy(i2c.pieces[Piece::FireMacroArea], flash.pieces[Piece::FireMacroArea].begin());
    // The Flash patch code piece is 1024 bytes against 512 on I2C, so the upper 512 bytes stay
    // 0xFF and are included in the checksum.
    const auto code = flash.pieces[Piece::PatchCode];
    std::ranges::fill(code, 0xFF);
    std::ranges::copy(i2c.pieces[Piece::PatchCode], code.begin());
    const auto names = flash.pieces[Piece::FlashMacroNames];
    // Writes the names "Macro1" to "Macro32", each at `slot * kNameSize` in the 512-byte names
    // piece.
    for (std::size_t slot = 0; slot < 32; ++slot)
        std::ranges::copy(encodeName("Macro" + std::to_string(slot + 1)).value(),
                          names.begin() + slot * kNameSize);
    // Patch header: present (0x80), code at 0xC000, 1024 bytes, the constant 0x001A, checksum.
    const auto header = flash.pieces[Piece::FlashPatchHeader];
    // Header layout: bytes 0 to 7 are zero except byte 0 (0x80), bytes 8 to 13 hold the fields
    // below, bytes 14 to 15 hold the big-endian checksum, and bytes 16 to 23 stay 0xFF.
    std::ranges::fill(header, 0xFF);
    std::ranges::fill(header.first(8), 0x00);
    header[0] = 0x80;
    const std::uint8_t fields[] = {0xC0, 0x00, 0x04, 0x00, 0x00, 0x1A};
    std::ranges::copy(fields, header.begin() + 8);
    writeBe16(header, 14, patchCodeChecksum(code));

    // Bytes outside every section and piece stay 0xFF. `FlashMacroSlots` was only zero-filled by
    // `resize`, so 8192 zero bytes are written at 0x4000.
    DeviceImage image = DeviceImage::filled(StorageKind::Flash, 0xFF);
    JoinImage(flash, image);
    return image;
}

DeviceImage factoryFreshImage(StorageKind kind) { return factoryImageFor(kind, 1); }

DeviceImage factoryImageFor(StorageKind kind, int n)
{
    const auto resource = factoryImageResource(n);
    // Only an I2C-sized resource is converted; any other size is loaded as it is. `n` must be 1 to
    // 3, because it indexes the array as `n - 1`.
    if (kind == StorageKind::Flash && resource.size() == memorySize(StorageKind::I2C)) {
        BuilderInputs inputs;
        inputs.deviceKind = StorageKind::Flash;
        inputs.modelIds = startupDefaults().ids;
        return flashImageFrom({StorageKind::I2C, {resource.begin(), resource.end()}}, inputs);
    }
    return LoadDefaultImages(kind)[static_cast<std::size_t>(n - 1)];
}

StartupDefaults startupDefaultsFor(StorageKind kind)
{
    // The build's own kind returns a copy of the cached defaults.
    if (kind == startupDefaults().expectedKind)
        return startupDefaults();
    const DeviceImage fresh = factoryFreshImage(kind);
    // Reached only when image 1 expects Flash. The fresh I2C image is image 1 cut or padded to
    // 2048 bytes, and its own marker then decides the result.
    if (kind == StorageKind::I2C)
        return ReadStartupDefaults(fresh.bytes);
    StartupDefaults defaults = startupDefaults();
    defaults.expectedKind = StorageKind::Flash;
    // The USB ids stay those of the cached defaults; only the Extended bytes, the numbers and the
    // image come from the Flash layout.
    const auto extended = std::span<const std::uint8_t>(fresh.bytes).subspan(identityAddress(kind), 12);
    std::copy(extended.begin(), extended.end(), defaults.stagedExtended.begin());
    defaults.vendorNumber = extended[0];
    defaults.productNumber = extended[1];
    defaults.flashImage = fresh;
    return defaults;
}

} // namespace tarvik::config
