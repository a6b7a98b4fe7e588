// tarvikctl's engineer-page commands: the option lists, sensor registers, USB identity and string,
// the vendor and product numbers and the "Changed XData" writes. Each asks the engineer page's logic for the
// writes and sends them as the page does.
#include "app/tarvikctl/Cli.h"
#include "app/tarvikctl/CliCommand.h"

#include "common/Hex.h"
#include "transfer/ConfigTransfer.h"
#include "engineer/RawSettings.h"

#include <algorithm>

namespace tarvik::cli {

namespace {

using engineer::RawChange;

// Sends the whole write list in one SendRegisterWrites call. On failure, the error is printed and
// its blame picks the exit code. The done text is printed only after every write was sent.
int sendWrites(Session& session, const engineer::RegisterWrites& writes, const std::string& done)
{
    if (Status sent = config::SendRegisterWrites(session.protocol(), writes); !sent)
        return failed(session, sent.error());
    session.out << done << '\n';
    return kExitOk;
}

// The mouse's `DataBuf` and its Extended section as a change builds on them (`readSplitImage`).
struct MouseData
{
    // Decides where the identity block, and so the staged bytes, starts in the image.
    config::StorageKind kind;
    config::DataBuf dataBuf;
    // A copy of the image bytes starting at the identity address, as many as StagedExtended holds.
    engineer::StagedExtended staged;
};

// Reads for Edit, meaning two reads must agree and a damaged checked section is an error. This way
// an option or number change is built on real mouse data rather than defaults. On failure the
// reason is already on err, and callers just return kExitDeviceProblem.
std::optional<MouseData> readMouseData(Session& session)
{
    config::ConfigState state;
    const auto image = readSplitImage(session, state, ReadFor::Edit);
    if (!image)
        return std::nullopt;
    MouseData mouse{image->kind, state.dataBuf, {}};
    // The image must hold at least staged.size() bytes past the identity address for this copy to
    // stay in bounds.
    std::copy_n(image->bytes.begin() + config::identityAddress(image->kind), mouse.staged.size(),
                mouse.staged.begin());
    return mouse;
}

// Two items give text such as: 0 "first", 1 "second". It is used both in the listing and in the
// unknown-item error.
std::string quotedItems(const engineer::OptionList& list)
{
    std::string items;
    for (int item = 0; item < list.itemCount; ++item)
        items += (item ? ", " : "") + std::to_string(item) + " \"" + std::string(list.itemText(item)) + "\"";
    return items;
}

// With no arguments it lists the option lists, and that action needs no mouse. It rejects exactly
// one argument or more than two. Both names are resolved at parse time, so a typo fails before the
// mouse is read.
Result<Action> parseOption(Arguments arguments)
{
    if (arguments.size() == 1 || arguments.size() > 2)
        return wrongArgumentCount("option [NAME VALUE]");
    if (arguments.empty())
        return Action{[](Session& session) {
                          session.out << "Option lists (NAME: items, by number and text):\n";
                          for (const engineer::OptionList& list : engineer::optionLists())
                              session.out << "  " << list.control << ": " << quotedItems(list) << '\n';
                          return kExitOk;
                      },
                      false};
    const engineer::OptionList* list = engineer::findOptionList(arguments[0]);
    if (!list)
        return userError("Unknown option list \"" + arguments[0] +
                         "\": see tarvikctl option for the names (cb_ICType or ictype).");
    const auto item = engineer::findOptionItem(*list, arguments[1]);
    if (!item)
        return userError("\"" + arguments[1] + "\" is no item of " + std::string(list->control) +
                         ": expected " + quotedItems(*list) + ".");
    return Action{[list, item = *item](Session& session) {
        const auto mouse = readMouseData(session);
        if (!mouse)
            return kExitDeviceProblem;
        // The change is computed from the mouse's current DataBuf and can still fail. In that case
        // nothing has been sent yet.
        const auto change = engineer::chooseOption(mouse->dataBuf, *list, item);
        if (!change)
            return failed(session, change.error());
        return sendWrites(session, change->writes,
                          std::string(list->control) + " is now \"" + std::string(list->itemText(item)) +
                              "\".");
    }};
}

// The digits are read as hex by prefixing "0x", so "1F" gives 31. The separate empty and length
// checks reject "" and anything over four digits. The register is set from an empty DataBuf, so
// the action sends without reading the mouse. A value such as 1FF is sent as FF, and the corrected
// flag adds that note to the message.
Result<Action> parseSensorRegister(Arguments arguments)
{
    if (arguments.size() != 2)
        return wrongArgumentCount("sensor-reg NAME HEX");
    const engineer::ByteRegister* reg = engineer::findByteRegister(arguments[0]);
    if (!reg)
        return userError(
            "Unknown register \"" + arguments[0] +
            "\": expected a sensor register (Avg_lb_lq .. Misc_G8CorBit) or LEDInit0, LEDInit1.");
    const auto value = parseNumber("0x" + arguments[1], 0xFFFF);
    if (!value || arguments[1].empty() || arguments[1].size() > 4)
        return userError("Invalid value \"" + arguments[1] + "\": expected 1 to 4 hexadecimal digits.");
    return Action{[reg, value = *value](Session& session) {
        const engineer::ByteChange change = engineer::setByteRegister({}, reg->offset, value);
        return sendWrites(session, change.change.writes,
                          std::string(reg->control) + " := " + engineer::byteText(change.value) +
                              (change.corrected ? " (values above FF are sent as FF)." : "."));
    }};
}

Result<Action> parseUsbId(Arguments arguments)
{
    if (arguments.size() != 2)
        return wrongArgumentCount("usb-id VID PID");
    engineer::RegisterWrites writes;
    const config::DataBuf none{};
    // Vendor is validated first, then product. Either invalid id rejects the command before
    // anything is sent. The writes of both are concatenated, vendor first, into one list.
    for (const auto& [id, text] : {std::pair{engineer::UsbId::Vendor, arguments[0]},
                                   std::pair{engineer::UsbId::Product, arguments[1]}}) {
        const auto change = engineer::setUsbId(none, id, text);
        if (!change)
            return userError("Invalid id \"" + text + "\": expected exactly 4 hexadecimal digits.");
        writes.insert(writes.end(), change->writes.begin(), change->writes.end());
    }
    const std::string done = "USB vendor id " + arguments[0] + ", product id " + arguments[1] +
                             "; they take effect when the mouse is plugged in again.";
    return Action{[writes, done](Session& session) { return sendWrites(session, writes, done); }};
}

Result<Action> parseUsbString(Arguments arguments)
{
    if (arguments.size() != 1)
        return wrongArgumentCount("usb-string TEXT");
    const std::string& text = arguments[0];
    // The length is checked before the characters. Only bytes 0x20..0x7E pass, so control
    // characters and any multi-byte UTF-8 text are rejected.
    if (text.size() > config::kProductStringLength)
        return userError("The USB product string holds at most 16 characters.");
    if (!std::ranges::all_of(text, [](char c) { return c >= 0x20 && c < 0x7F; }))
        return userError("The USB product string takes single-byte (printable ASCII) characters only.");
    // The writes are computed at parse time from an empty DataBuf, so the action only sends them.
    const RawChange change = engineer::setUsbString({}, text);
    return Action{[writes = change.writes, text](Session& session) {
        return sendWrites(session, writes, "USB product string \"" + text + "\".");
    }};
}

Result<Action> parseNumbers(Arguments arguments)
{
    if (arguments.size() != 2)
        return wrongArgumentCount("numbers VENDOR PRODUCT");
    // The page's edits take 3 digits; 256 and above are taken as 255.
    const auto vendor = number(arguments[0], "vendor number", 0, 999);
    if (!vendor)
        return vendor.error();
    const auto product = number(arguments[1], "product number", 0, 999);
    if (!product)
        return product.error();
    // Unlike the other engineer commands, this reads the mouse first, because setIdentityNumbers
    // rebuilds the staged Extended bytes from its data. The whole staged block is then written
    // back at the identity address with a verified write. The printed numbers come from the
    // change, not the arguments, so a value taken as 255 shows as 255.
    return Action{[vendor = *vendor, product = *product](Session& session) {
        const auto mouse = readMouseData(session);
        if (!mouse)
            return kExitDeviceProblem;
        const engineer::IdentityChange change =
            engineer::setIdentityNumbers(mouse->dataBuf, mouse->staged, vendor, product);
        if (Status written = config::WriteBlockVerified(session.protocol(), config::identityAddress(mouse->kind),
                                                        change.staged, "Extended section write");
            !written)
            return failed(session, written.error());
        session.out << "Vendor number " << int{change.vendor} << ", product number " << int{change.product}
                    << ".\n";
        return kExitOk;
    }};
}

// Writes each poke of kChangedXData in order and stops at the first refusal, whose address the
// message names. Pokes written before it stay written.
Result<Action> parseChangedXData(Arguments arguments)
{
    if (!arguments.empty())
        return wrongArgumentCount("xdata changed");
    return Action{[](Session& session) {
        for (const engineer::XDataPoke& poke : engineer::kChangedXData)
            if (!session.protocol().XDataWrite(poke.address, poke.value))
                return refused(session, "the data memory write at " + hexNumber(poke.address, 4));
        session.out << "Changed XData written.\n";
        return kExitOk;
    }};
}

} // namespace

// "xdata changed" shares its first word with the device table's "xdata read" and "xdata write";
// only the second word tells them apart.
std::vector<CommandSpec> engineerCommands()
{
    return {
        {{"option"},
         "option [NAME VALUE]",
         "an option list of the engineer page takes item VALUE (alone: the lists)",
         parseOption},
        {{"sensor-reg"},
         "sensor-reg NAME HEX",
         "a sensor register or LED init byte (above FF sent as FF)",
         parseSensorRegister},
        {{"usb-id"}, "usb-id VID PID", "USB vendor and product id, 4 hex digits each", parseUsbId},
        {{"usb-string"}, "usb-string TEXT", "USB product string, at most 16 characters", parseUsbString},
        {{"xdata", "changed"},
         "xdata changed",
         "the engineer page's \"Changed XData\" writes",
         parseChangedXData},
        {{"numbers"},
         "numbers VENDOR PRODUCT",
         "vendor and product numbers 0..255 (above taken as 255)",
         parseNumbers},
    };
}

} // namespace tarvik::cli
