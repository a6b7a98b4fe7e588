// tarvikctl's raw device commands: the mouse's identity, its registers, configuration memory and
// controller data memory byte by byte, and a restart.
#include "app/tarvikctl/Cli.h"
#include "app/tarvikctl/CliCommand.h"

#include "common/Hex.h"
#include "transfer/ImageOperations.h"

#include <algorithm>

namespace tarvik::cli {

namespace {

// Takes no arguments. The action first asks the mouse for its storage kind, because the identity
// block's address depends on it. It then reads kIdentityLength bytes there and prints the first
// two as the vendor and product numbers. A failed kind query goes through failed(), which picks
// the exit code by the error's blame; a refused read goes through refused().
Result<Action> parseInfo(Arguments arguments)
{
    if (!arguments.empty())
        return wrongArgumentCount("info");
    return Action{[](Session& session) {
        // Every action asks for the kind itself, because parsing runs before any mouse is found
        // and only sees the argument strings.
        const auto kind = session::queryStorageKind(session.protocol());
        if (!kind)
            return failed(session, kind.error());
        std::uint8_t identity[config::kIdentityLength];
        if (!session.protocol().BlockRead(config::identityAddress(*kind), identity))
            return refused(session, "identity read");
        session.out << "Storage kind: " << config::storageKindName(*kind) << '\n'
                    << "Vendor number: " << int(identity[0]) << '\n'
                    << "Product number: " << int(identity[1]) << '\n';
        return kExitOk;
    }};
}

// One constant serves both the wrong-count error and the command table, so the usage shown in help
// and in errors cannot drift apart.
constexpr std::string_view kRegWriteUsage = "reg write ADDR B0 [B1 [B2]]";

// Takes an address plus 1 to 3 bytes, each checked to 0..0xFF before any device contact. For
// example, "reg write 0x10 1 0xFF" gives register 16 with bytes {1, 255}.
Result<Action> parseRegWrite(Arguments arguments)
{
    if (arguments.size() < 2 || arguments.size() > 4)
        return wrongArgumentCount(kRegWriteUsage);
    const auto address = number(arguments[0], "register address", 0, 0xFF);
    if (!address)
        return address.error();
    std::vector<std::uint8_t> bytes;
    for (const std::string& text : arguments.subspan(1)) {
        const auto value = number(text, "byte", 0, 0xFF);
        if (!value)
            return value.error();
        bytes.push_back(static_cast<std::uint8_t>(*value));
    }
    // Narrowing to uint8_t loses nothing because number() already bounded the address to 0xFF. The
    // byte vector is copied into the action so it outlives the argument span.
    return Action{[address = static_cast<std::uint8_t>(*address), bytes](Session& session) {
        if (!session.protocol().RegisterWrite(address, bytes))
            return refused(session, "register write");
        session.out << "Wrote " << bytes.size() << " byte(s) at register " << int(address) << ".\n";
        return kExitOk;
    }};
}

constexpr std::string_view kRegReadUsage = "reg read ADDR LEN";

// The length runs from 1 to kMaxRegisterReadLength. The buffer is sized to it, and the read fills
// it in place.
Result<Action> parseRegRead(Arguments arguments)
{
    if (arguments.size() != 2)
        return wrongArgumentCount(kRegReadUsage);
    const auto address = number(arguments[0], "register address", 0, 0xFF);
    if (!address)
        return address.error();
    const auto length = number(arguments[1], "length", 1, device::kMaxRegisterReadLength);
    if (!length)
        return length.error();
    return Action{[address = static_cast<std::uint8_t>(*address), length = *length](Session& session) {
        std::vector<std::uint8_t> bytes(length);
        if (!session.protocol().RegisterRead(address, bytes))
            return refused(session, "register read");
        // The dump is labelled from the register address, so "reg read 0x20 18" prints a line for
        // 0020 with sixteen bytes and one for 0030 with two.
        printDump(session.out, address, bytes);
        return kExitOk;
    }};
}

// A memory range must lie inside the 16-bit address space.
Result<std::uint32_t> memoryLength(const std::string& text, std::uint32_t address)
{
    // The caller must keep address within 0xFFFF, or the subtraction wraps; with that, room is at
    // least 1. At 0xFFF0, room is 16, so any length above 16 is rejected whatever kMaxBlockLength
    // allows.
    const std::uint32_t room = 0x10000 - address;
    return number(text, "length", 1, std::min<std::uint32_t>(room, device::kMaxBlockLength));
}

constexpr std::string_view kMemReadUsage = "mem read ADDR LEN";

// The address is parsed before the length because the length's upper bound depends on it
// (memoryLength).
Result<Action> parseMemRead(Arguments arguments)
{
    if (arguments.size() != 2)
        return wrongArgumentCount(kMemReadUsage);
    const auto address = number(arguments[0], "memory address", 0, 0xFFFF);
    if (!address)
        return address.error();
    const auto length = memoryLength(arguments[1], *address);
    if (!length)
        return length.error();
    return Action{[address = static_cast<std::uint16_t>(*address), length = *length](Session& session) {
        std::vector<std::uint8_t> bytes(length);
        if (!session.protocol().BlockRead(address, bytes))
            return refused(session, "block read");
        printDump(session.out, address, bytes);
        return kExitOk;
    }};
}

constexpr std::string_view kMemWriteUsage = "mem write ADDR HEX...";

// Every argument after ADDR is parsed as hex bytes and appended in order, so several arguments
// form one contiguous block. A bad argument rejects the whole command.
Result<Action> parseMemWrite(Arguments arguments)
{
    if (arguments.size() < 2)
        return wrongArgumentCount(kMemWriteUsage);
    const auto address = number(arguments[0], "memory address", 0, 0xFFFF);
    if (!address)
        return address.error();
    std::vector<std::uint8_t> bytes;
    for (const std::string& text : arguments.subspan(1)) {
        const auto parsed = parseHexBytes(text);
        if (!parsed)
            return userError("Invalid hex bytes \"" + text +
                             "\": expected pairs of hex digits such as 0A FF.");
        bytes.insert(bytes.end(), parsed->begin(), parsed->end());
    }
    // This only checks the 16-bit space at parse time. For example, 0xFFFE with 3 bytes fails
    // because 3 > 0x10000 - 0xFFFE = 2. An empty result, with no bytes at all, is also rejected.
    if (bytes.empty() || bytes.size() > 0x10000 - *address)
        return userError("The bytes must fit between ADDR and the end of memory at 0xFFFF.");
    return Action{[address = static_cast<std::uint16_t>(*address), bytes](Session& session) {
        // Bytes past the end of the mouse's memory would be lost without a word from the mouse.
        const auto kind = session::queryStorageKind(session.protocol());
        if (!kind)
            return failed(session, kind.error());
        // The real memory size depends on the storage kind, so it can only be checked here, once
        // the mouse is known. The message shows the last address as size - 1 in four hex digits.
        const std::size_t size = config::memorySize(*kind);
        if (address + bytes.size() > size)
            return failed(session, userError("The bytes must fit in the mouse's memory: an \"" +
                                             std::string(config::storageKindName(*kind)) + "\" mouse has " +
                                             std::to_string(size) + " bytes (addresses 0 to 0x" +
                                             hexNumber(static_cast<std::uint32_t>(size - 1), 4) +
                                             "); nothing was written."));
        // Nothing reaches the mouse until both the 16-bit check and the storage-size check have
        // passed.
        if (!session.protocol().BlockWrite(address, bytes))
            return refused(session, "block write");
        session.out << "Wrote " << bytes.size() << " byte(s) at 0x" << hexNumber(address, 4) << ".\n";
        return kExitOk;
    }};
}

// Reads one byte. The result carries an ok flag, and the value is used only when the flag is set.
Result<Action> parseXDataRead(Arguments arguments)
{
    if (arguments.size() != 1)
        return wrongArgumentCount("xdata read ADDR");
    const auto address = number(arguments[0], "data address", 0, 0xFFFF);
    if (!address)
        return address.error();
    return Action{[address = static_cast<std::uint16_t>(*address)](Session& session) {
        const device::XDataReadResult result = session.protocol().XDataRead(address);
        if (!result.ok)
            return refused(session, "data read");
        // The single value is wrapped in a one-element array for hexBytes, giving output such as
        // "0040: 7F".
        const std::uint8_t value[] = {result.value};
        session.out << hexNumber(address, 4) << ": " << hexBytes(value) << '\n';
        return kExitOk;
    }};
}

// The address and value are both range-checked at parse time, so the action only sends and
// reports.
Result<Action> parseXDataWrite(Arguments arguments)
{
    if (arguments.size() != 2)
        return wrongArgumentCount("xdata write ADDR VALUE");
    const auto address = number(arguments[0], "data address", 0, 0xFFFF);
    if (!address)
        return address.error();
    const auto value = number(arguments[1], "value", 0, 0xFF);
    if (!value)
        return value.error();
    return Action{[address = static_cast<std::uint16_t>(*address),
                   value = static_cast<std::uint8_t>(*value)](Session& session) {
        if (!session.protocol().XDataWrite(address, value))
            return refused(session, "data write");
        session.out << "Wrote " << int(value) << " at data address 0x" << hexNumber(address, 4) << ".\n";
        return kExitOk;
    }};
}

// The action returns kExitOk as soon as the mouse accepts the reset; it does not wait for the
// mouse to come back.
Result<Action> parseReset(Arguments arguments)
{
    if (!arguments.empty())
        return wrongArgumentCount("reset");
    return Action{[](Session& session) {
        if (!session.protocol().DeviceReset())
            return refused(session, "reset");
        session.out << "The mouse restarts; it is back within a few seconds.\n";
        return kExitOk;
    }};
}

} // namespace

// The parsers are in an anonymous namespace and are reachable only through this table. Each
// entry's words are what the user types, and the usage string is what the count errors quote.
std::vector<CommandSpec> deviceCommands()
{
    return {
        {{"info"}, "info", "find the mouse, print its storage kind, vendor and product numbers", parseInfo},
        {{"reg", "write"}, kRegWriteUsage, "register write of 1 to 3 bytes", parseRegWrite},
        {{"reg", "read"}, kRegReadUsage, "register read of 1 to 255 bytes", parseRegRead},
        {{"mem", "read"}, kMemReadUsage, "block read of configuration memory", parseMemRead},
        {{"mem", "write"}, kMemWriteUsage, "block write of configuration memory", parseMemWrite},
        {{"xdata", "read"}, "xdata read ADDR", "read one byte of controller data memory", parseXDataRead},
        {{"xdata", "write"},
         "xdata write ADDR VALUE",
         "write one byte of controller data memory",
         parseXDataWrite},
        {{"reset"}, "reset", "restart the mouse", parseReset},
    };
}

} // namespace tarvik::cli
