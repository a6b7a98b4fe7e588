#pragma once
// The three factory images compiled into the program, and what the program learns from image 1.

#include "config/ConfigImage.h"

#include <array>
#include <cstdint>
#include <span>

namespace tarvik::config {

constexpr int kFactoryImageCount = 3;

// The compiled-in resource "TarvikData_Cfg<n>", n = 1 to 3: a 2048-byte "I2C" memory image.
std::span<const std::uint8_t> factoryImageResource(int n);

// What image 1 tells the program at start-up: the mouse to look for, the storage kind to expect,
// and the vendor and product numbers the mouse must report.
struct StartupDefaults
{
    UsbIds ids;
    StorageKind expectedKind = StorageKind::I2C;
    std::uint8_t vendorNumber = 0xFF;
    std::uint8_t productNumber = 0xFF;
    // "Flash": image 1 as a "Flash" buffer and its Extended section (the staged Extended buffer).
    std::optional<DeviceImage> flashImage;
    std::array<std::uint8_t, 12> stagedExtended{};
};

// Derived from the first 512 bytes of `image1` (a "Flash" expectation loads the default images).
StartupDefaults ReadStartupDefaults(std::span<const std::uint8_t> image1);
// The same for the compiled-in image 1.
const StartupDefaults& startupDefaults();
// The start-up defaults of a program build that expects a mouse of `kind`: those of the shipped
// image 1 for its own kind; for the other kind, image 1's configuration as the factory lays it out
// for that kind (so that the program can run against a simulated mouse of either kind).
StartupDefaults startupDefaultsFor(StorageKind kind);

// The three default image buffers for a storage kind: "I2C" the resources as they are; "Flash"
// 65536-byte buffers, block i taken from resource offset i * 2048 (a shorter resource leaves the
// rest zero).
std::array<DeviceImage, kFactoryImageCount>
LoadDefaultImages(StorageKind kind, std::span<const std::span<const std::uint8_t>> resources);
std::array<DeviceImage, kFactoryImageCount> LoadDefaultImages(StorageKind kind);

// The configuration of an "I2C" image laid out as a "Flash" mouse keeps it: sections, reserved
// block, fire macros and patch code at their "Flash" addresses, the "Flash" macro defaults, the
// "Flash" storage marker and option byte, and a patch header announcing the patch code. What a
// factory-fresh "Flash" mouse of this model holds.
DeviceImage flashImageFrom(const DeviceImage& i2cImage, const BuilderInputs& inputs);

// The memory a mouse of this model leaves the factory with: image 1, laid out for the kind.
DeviceImage factoryFreshImage(StorageKind kind);
// Factory image `n` (1 to 3) laid out for a mouse of `kind`, as a restore writes it: an "I2C"
// resource becomes a "Flash" image through `flashImageFrom`, so that a "Flash" mouse keeps its
// storage marker, fire macros and patch code where it reads them.
DeviceImage factoryImageFor(StorageKind kind, int n);

} // namespace tarvik::config
