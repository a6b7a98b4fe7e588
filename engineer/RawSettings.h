#pragma once
// The engineer page's raw settings as pure changes (state in; the new state and the writes, in
// order, out): the option lists of bytes 4 to 8, the sensor registers and LED init bytes, the USB
// identity and product string, the vendor and product numbers, and the "Changed XData" pokes. The
// page and tarvikctl both call these, so they send the same reports.
//
// Every change also keeps `DataBuf` (and the staged Extended section) in step with what it sends:
// a later whole-section write from `DataBuf` (the Vendor section after a combo change, the Extended
// section after a rapid-fire change) then carries the new value instead of undoing it.
#include "common/Result.h"
#include "config/ConfigFields.h"
#include "config/ImageLayout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::engineer {

using RegisterWrites = std::vector<config::RegisterChunk>;

struct RawChange
{
    config::DataBuf dataBuf;
    RegisterWrites writes;
};

// --- Option lists ------------------------------------------------------------------------------

// One list control over a group of option bits (`config::ChoiceField` gives the bits and the text
// of each value): its items in list order, each the value it stores.
struct OptionList
{
    std::string_view control; // "cb_ICType"
    std::string_view caption; // the fixed English label, "IC Type:"
    std::string_view group;   // the group it sits in on the engineer page, "gbOption0"
    std::uint8_t itemCount;   // 2 to 4
    std::array<std::uint8_t, 4> itemValues;

    const config::ChoiceField& field() const; // the bits it edits
    std::string_view itemText(int item) const;
};

// Every option list of the engineer page, the Option groups in page order, then `cb_SensorRotation`.
std::span<const OptionList> optionLists();
// The list named `name`: its control name ("cb_CPISet") or that name without "cb_" ("cpiset"), in
// any letter case; nothing for another name.
const OptionList* findOptionList(std::string_view name);
// The item a list shows for `dataBuf`: the item that stores the field's value, else the first item
// with the same text (CPI indication 0 shows "No Indication", which stores 1).
int optionItem(const OptionList& list, const config::DataBuf& dataBuf);
// The item named `text` (its text with blanks trimmed, any letter case; the first one of equal
// texts) or numbered `text` (0-based); nothing for neither.
std::optional<int> findOptionItem(const OptionList& list, std::string_view text);
// Item `item` chosen: its value goes into the field's bits, the byte is stored and sent.
[[nodiscard]] Result<RawChange> chooseOption(const config::DataBuf& dataBuf, const OptionList& list,
                                             int item);

// --- Sensor registers and LED init ---------------------------------------------------------------

// A one-byte register shown as 2 hexadecimal digits: the 31 sensor registers (9 to 39) and the two
// LED init bytes (40, 41).
struct ByteRegister
{
    std::string_view control; // "edt_Avg_lb_lq"
    std::string caption;      // the fixed English label, "Avg_lb_lq:", "LED Init0:"
    std::uint8_t offset;
};
constexpr std::uint8_t kLedInit0Offset = 40;
constexpr std::uint8_t kLedInit1Offset = 41;
std::span<const ByteRegister> byteRegisters();
// The register named `name`: its control name or that name without "edt_", any letter case.
const ByteRegister* findByteRegister(std::string_view name);

struct ByteChange
{
    RawChange change;
    std::uint8_t value; // what was sent: above 255 is taken as 0xFF
    bool corrected;     // the typed value was above 255 (the edit then shows "FF")
};
// A typed value for the register at `offset`: one byte sent there and stored.
ByteChange setByteRegister(const config::DataBuf& dataBuf, std::uint8_t offset, std::uint32_t value);

// --- USB identity --------------------------------------------------------------------------------

enum class UsbId { Vendor, Product }; // `edt_VID` at 0, `edt_PID` at 2
constexpr std::size_t kUsbIdDigits = 4;
// The id typed as `text`: only a text of exactly 4 hexadecimal digits is sent, as 2 bytes high
// first, and stored; nothing for any other text.
std::optional<RawChange> setUsbId(const config::DataBuf& dataBuf, UsbId id, std::string_view text);
// The id as the edit shows it: 4 upper-case hexadecimal digits.
std::string usbIdText(const config::DataBuf& dataBuf, UsbId id);

// The product string typed as `bytes` (single-byte characters): bytes 111 to 126 are zeroed, the
// first 16 bytes copied in, then five 3-byte writes and one 1-byte write cover all 16.
RawChange setUsbString(const config::DataBuf& dataBuf, std::string_view bytes);

// --- Vendor and product numbers ----------------------------------------------------------------------

constexpr std::uint32_t kMaxIdentityNumber = 255;
// The Extended section as last read from or written to the mouse (`config::StagedExtended`).
using StagedExtended = std::array<std::uint8_t, config::kIdentityLength>;
struct IdentityChange
{
    config::DataBuf dataBuf;
    StagedExtended staged; // block-written whole at the Extended section's address
    std::uint8_t vendor;
    std::uint8_t product;
};
// The two numbers typed: 256 or more is taken as 255; both go into bytes 0 and 1 of the staged
// Extended section and into `DataBuf` 339 and 340.
IdentityChange setIdentityNumbers(const config::DataBuf& dataBuf, const StagedExtended& staged,
                                  std::uint32_t vendor, std::uint32_t product);

// --- XData -------------------------------------------------------------------------------------------

struct XDataPoke
{
    std::uint16_t address;
    std::uint8_t value;
};
constexpr std::uint16_t kDefaultXDataAddress = 0x7241; // what `edt_XDataAddr` shows at first
// "Changed XData": the three data-memory writes, in order.
constexpr std::array<XDataPoke, 3> kChangedXData = {{{0x7241, 1}, {0x7242, 6}, {0x7243, 1}}};

// A byte register's or XData value's text: 2 upper-case hexadecimal digits ("00" for zero).
std::string byteText(std::uint8_t value);

} // namespace tarvik::engineer
