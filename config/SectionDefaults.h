#pragma once
// The built-in defaults that rebuild a damaged section, and the section checks that use them.

#include "config/ImageLayout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tarvik::config {

// The three kinds of LED the mouse may drive (User byte 165, bits 7-6).
enum class LedType { RGB, Sync, NT };
// "RGB", "Sync" or "NT"; any other text counts as "RGB".
LedType ledTypeFromText(std::string_view text);
std::string_view ledTypeText(LedType type);

struct UsbIds
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    bool operator==(const UsbIds&) const = default;
};

// What the builders depend on besides `DataBuf`: the storage kind the mouse reported (nothing while
// no mouse is connected), the LED type currently chosen, the chosen item of the LED package list
// (0 "V-Urad LED", 1 "RGB LED"; anything else, such as no choice, leaves the Profile sections
// alone) and the USB ids of the mouse model.
struct BuilderInputs
{
    std::optional<StorageKind> deviceKind;
    LedType ledType = LedType::RGB;
    int packageItem = 0;
    UsbIds modelIds;
};

// Each builder writes its defaults into `DataBuf` and leaves the bytes it does not name as they
// were. The three checked builders do not seal; `CheckSection` and `TLDefaultParameter` do.
void BuildVendorSection(DataBuf& dataBuf, const BuilderInputs& inputs);
void BuildUserSection(DataBuf& dataBuf, const BuilderInputs& inputs);
void BuildProfileSection(DataBuf& dataBuf, Section profile, const BuilderInputs& inputs);
void BuildExtendedSection(DataBuf& dataBuf, const BuilderInputs& inputs);

// Tests a checksummed section; a damaged one is rebuilt by its builder and sealed. True when the
// section was rebuilt.
bool CheckSection(DataBuf& dataBuf, Section section, const BuilderInputs& inputs);
inline bool CheckVendorSection(DataBuf& d, const BuilderInputs& i)
{
    return CheckSection(d, Section::Vendor, i);
}
inline bool CheckUserSection(DataBuf& d, const BuilderInputs& i) { return CheckSection(d, Section::User, i); }
inline bool CheckProfile1Section(DataBuf& d, const BuilderInputs& i)
{
    return CheckSection(d, Section::Profile1, i);
}
inline bool CheckProfile2Section(DataBuf& d, const BuilderInputs& i)
{
    return CheckSection(d, Section::Profile2, i);
}
inline bool CheckProfile3Section(DataBuf& d, const BuilderInputs& i)
{
    return CheckSection(d, Section::Profile3, i);
}

// Every section rebuilt from the built-in defaults, the checksummed ones sealed (the `DataBuf`
// part of the engineer's "Default").
void BuildAllSections(DataBuf& dataBuf, const BuilderInputs& inputs);

} // namespace tarvik::config
