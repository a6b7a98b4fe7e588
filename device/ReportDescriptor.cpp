/*
 * Walks a HID report descriptor item by item and totals the data bits each report declares, keyed
 * by report id and kind. Global items update a GlobalState, which Push saves on a stack and Pop
 * restores from it. Each Input, Output or Feature main item adds Report Size times Report Count
 * bits to the report named by the current id. Collections are only counted, so that unbalanced
 * nesting is refused. After the walk, the longest report of each kind sets that kind's byte
 * length, and any malformed item stops the parse with an error naming its offset.
 */
#include "device/ReportDescriptor.h"

#include <algorithm>
#include <array>
#include <string>

namespace tarvik::device {

namespace {

// Item types, bits 2-3 of a short item's prefix.
constexpr std::uint8_t kTypeMain = 0;
constexpr std::uint8_t kTypeGlobal = 1;

// Main item tags.
constexpr std::uint8_t kTagInput = 0x8;
constexpr std::uint8_t kTagOutput = 0x9;
constexpr std::uint8_t kTagCollection = 0xA;
constexpr std::uint8_t kTagFeature = 0xB;
constexpr std::uint8_t kTagEndCollection = 0xC;

// Global item tags; the others (usage page, logical and physical ranges, units) do not affect sizes.
constexpr std::uint8_t kTagReportSize = 0x7;
constexpr std::uint8_t kTagReportId = 0x8;
constexpr std::uint8_t kTagReportCount = 0x9;
constexpr std::uint8_t kTagPush = 0xA;
constexpr std::uint8_t kTagPop = 0xB;

constexpr std::uint8_t kLongItemPrefix = 0xFE;

// Upper bound on one report's total data bits: 8192 bytes is 65536 bits, so each total fits its
// 32-bit field and byteLength fits 16 bits.
constexpr std::uint64_t kMaxReportBits = std::uint64_t{kMaxReportDataBytes} * 8;

// The global items that decide report sizes; Push and Pop save and restore all of them.
struct GlobalState
{
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint8_t reportId = 0;
};

const char* kindName(HidReportKind kind)
{
    switch (kind) {
    case HidReportKind::Input:
        return "input";
    case HidReportKind::Output:
        return "output";
    case HidReportKind::Feature:
        return "feature";
    }
    return "?";
}

// Every parse error goes through here, so the message starts with the offset of the item's prefix
// byte, or with the descriptor size when the end itself is at fault.
Error malformed(std::size_t offset, const std::string& what)
{
    return deviceError("report descriptor byte " + std::to_string(offset) + ": " + what);
}

// Reads item data least significant byte first: 34 12 gives 0x1234, and an empty span gives 0.
// Values are never sign-extended, which is enough because only sizes, counts and ids are used.
std::uint32_t littleEndian(std::span<const std::uint8_t> data)
{
    std::uint32_t value = 0;
    for (std::size_t i = data.size(); i-- > 0;)
        value = value << 8 | data[i];
    return value;
}

// Bits round up to whole bytes, then one is added for the id byte: 56 bits give 7 + 1 = 8. Stored
// reports always have more than 0 bits.
std::uint16_t byteLength(std::uint32_t bits) { return static_cast<std::uint16_t>((bits + 7) / 8 + 1); }

} // namespace

std::uint32_t ReportDescriptorInfo::reportBits(HidReportKind kind, std::uint8_t id) const
{
    const auto it = std::find_if(reports.begin(), reports.end(),
                                 [&](const DeclaredReport& r) { return r.kind == kind && r.id == id; });
    return it == reports.end() ? 0 : it->bits;
}

Result<ReportDescriptorInfo> parseReportDescriptor(std::span<const std::uint8_t> descriptor)
{
    if (descriptor.empty())
        return deviceError("report descriptor is empty");

    ReportDescriptorInfo info;
    // Index into info.reports by report id and kind, -1 while undeclared.
    std::array<int, 256 * 3> reportIndex;
    reportIndex.fill(-1);

    GlobalState state;
    std::vector<GlobalState> stack;
    std::size_t openCollections = 0;

    std::size_t offset = 0;
    while (offset < descriptor.size()) {
        const std::uint8_t prefix = descriptor[offset];
        const std::size_t remaining = descriptor.size() - offset;

        if (prefix == kLongItemPrefix) {
            // Long item: prefix, data size, tag, data. No long item tags are defined; skip it.
            if (remaining < 3)
                return malformed(offset, "long item header runs past the end of the descriptor");
            const std::size_t dataSize = descriptor[offset + 1];
            // The header check above guarantees remaining - 3 cannot underflow; 0xFE with data
            // size 2 needs 5 bytes in all.
            if (dataSize > remaining - 3)
                return malformed(offset, "long item needs " + std::to_string(dataSize) +
                                             " data bytes, but only " + std::to_string(remaining - 3) +
                                             " remain");
            offset += 3 + dataSize;
            continue;
        }

        // Bits 0-1 of the prefix give the data size, with code 3 meaning 4 bytes; bits 2-3 give
        // the type and bits 4-7 the tag. For example, 0x75 is tag 7 of type 1 (Report Size) with 1
        // data byte, and 0x95 is Report Count.
        const std::size_t sizeCode = prefix & 0x03u;
        const std::size_t dataSize = sizeCode == 3 ? 4 : sizeCode;
        const std::uint8_t type = (prefix >> 2) & 0x03u;
        const std::uint8_t tag = prefix >> 4;
        if (dataSize > remaining - 1)
            return malformed(offset, "item needs " + std::to_string(dataSize) + " data bytes, but only " +
                                         std::to_string(remaining - 1) + " remain");
        const std::uint32_t value = littleEndian(descriptor.subspan(offset + 1, dataSize));
        const std::size_t itemOffset = offset;
        offset += 1 + dataSize;

        if (type == kTypeGlobal) {
            switch (tag) {
            case kTagReportSize:
                state.reportSize = value;
                break;
            case kTagReportCount:
                state.reportCount = value;
                break;
            case kTagReportId:
                // Checked on the full value because a 2- or 4-byte item can carry numbers above
                // 255; an id of 0 would merge into report 0, which stands for reports without an
                // id.
                if (value == 0 || value > 255)
                    return malformed(itemOffset, "Report ID must be 1 to 255, not " + std::to_string(value));
                state.reportId = static_cast<std::uint8_t>(value);
                info.usesReportIds = true;
                break;
            case kTagPush:
                if (stack.size() >= kMaxGlobalStackDepth)
                    return malformed(itemOffset, "Push nested deeper than " +
                                                     std::to_string(kMaxGlobalStackDepth) + " levels");
                // The whole state is saved, report id included, so Pop also brings back the
                // earlier id.
                stack.push_back(state);
                break;
            case kTagPop:
                if (stack.empty())
                    return malformed(itemOffset, "Pop without a matching Push");
                state = stack.back();
                stack.pop_back();
                break;
            default:
                break;
            }
            continue;
        }

        if (type != kTypeMain)
            continue; // local items name usages only; reserved types carry nothing we use

        HidReportKind kind;
        switch (tag) {
        case kTagInput:
            kind = HidReportKind::Input;
            break;
        case kTagOutput:
            kind = HidReportKind::Output;
            break;
        case kTagFeature:
            kind = HidReportKind::Feature;
            break;
        case kTagCollection:
            ++openCollections;
            continue;
        case kTagEndCollection:
            if (openCollections == 0)
                return malformed(itemOffset, "End Collection without an open Collection");
            --openCollections;
            continue;
        default:
            continue; // reserved main item tags
        }

        // Reports declared without a Report ID, even beside numbered ones, count as report 0, as the
        // Linux kernel reads them: an odd interface of a composite device must not hide the mouse.
        // Both factors are below 2^32, so the product and the sum below cannot overflow 64 bits.
        const std::uint64_t addedBits = std::uint64_t{state.reportSize} * state.reportCount;
        // A main item with a zero size or count creates no entry, so reportBits gives 0 for a
        // report made only of such items.
        if (addedBits == 0)
            continue;
        // Taken by reference so a new entry's index can be stored in place; report id 2, Feature
        // (kind 2), uses slot 2 * 3 + 2 = 8.
        int& index = reportIndex[std::size_t{state.reportId} * 3 + static_cast<std::size_t>(kind)];
        // Running total for this id and kind, earlier main items plus this one: Report Size 8 with
        // Report Count 7 on a new report gives 56.
        const std::uint64_t bits =
            (index < 0 ? 0 : info.reports[static_cast<std::size_t>(index)].bits) + addedBits;
        // Checked before anything is stored, so the 32-bit cast below never truncates.
        if (bits > kMaxReportBits)
            return malformed(itemOffset, std::string(kindName(kind)) + " report " +
                                             std::to_string(state.reportId) + " grows past " +
                                             std::to_string(kMaxReportDataBytes) + " bytes");
        if (index < 0) {
            index = static_cast<int>(info.reports.size());
            info.reports.push_back({state.reportId, kind, 0});
        }
        info.reports[static_cast<std::size_t>(index)].bits = static_cast<std::uint32_t>(bits);
    }

    // Checked only after the walk, so a descriptor that ends inside a collection fails even when
    // every item was well formed.
    if (openCollections != 0)
        return malformed(descriptor.size(), "descriptor ends with " + std::to_string(openCollections) +
                                                " Collection(s) still open");

    // Each kind's length starts at 0 and keeps the largest byteLength among its reports, so a kind
    // with no reports stays 0.
    for (const DeclaredReport& report : info.reports) {
        std::uint16_t& length = report.kind == HidReportKind::Input    ? info.inputReportByteLength
                                : report.kind == HidReportKind::Output ? info.outputReportByteLength
                                                                       : info.featureReportByteLength;
        length = std::max(length, byteLength(report.bits));
    }
    return info;
}

} // namespace tarvik::device
