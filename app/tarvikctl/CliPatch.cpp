// tarvikctl's patch-code commands and the watch of the mouse's own CPI and profile keys.
#include "app/tarvikctl/Cli.h"
#include "app/tarvikctl/CliCommand.h"
#include "app/tarvikctl/CliJson.h"

#include "transfer/ImageOperations.h"
#include "common/Files.h"
#include "common/Hex.h"
#include "config/ConfigFields.h"
#include "config/FactoryImages.h"
#include "transfer/MouseStatus.h"
#include "transfer/PatchTransfer.h"
#include "device/Discovery.h"
#include "device/EventListener.h"

#include <chrono>
#include <thread>

namespace tarvik::cli {

namespace {

using config::StorageKind;

// Patch files are read whole; anything longer than this is not a patch file.
constexpr std::size_t kMaxPatchFileBytes = 16 * 1024 * 1024;
// After a restart the mouse is looked for again every `kSearchInterval`, for up to `kSearchTime`
// (the mouse is back within 5.1 s).
constexpr auto kSearchInterval = std::chrono::milliseconds(250);
// With 250 ms steps up to 10 s inclusive, findRestartedMouse makes at most 40 tries.
constexpr auto kSearchTime = std::chrono::seconds(10);

// --json has already been taken out by parseCommandLine, so zero is the only argument count
// accepted.
Result<Action> parsePatchShow(Arguments arguments)
{
    if (!arguments.empty())
        return wrongArgumentCount("patch show [--json]");
    return Action{[](Session& session) {
        // The storage kind is asked for first because the patch pieces and the header's place
        // depend on it.
        const auto kind = session::queryStorageKind(session.protocol());
        if (!kind)
            return failed(session, kind.error());
        const auto pieces = config::ReadMousePatch(session.protocol(), *kind);
        if (!pieces)
            return failed(session, pieces.error());
        if (!session.json) {
            printReport(session, config::describePatch(*pieces, *kind));
            return kExitOk;
        }
        const config::PatchHeaderFields fields = config::patchHeaderFields(*pieces, *kind);
        // The checksum is computed over the code piece as read from the mouse, so checksums_agree
        // is false when the code or the header's checksum field does not match.
        const std::uint16_t computed = config::patchCodeChecksum((*pieces)[config::Piece::PatchCode]);
        const config::Piece header = config::patchHeaderPiece(*kind);
        Json json{{"storage", config::storageKindName(*kind)},
                  {"header_address", config::pieceLocation(header, *kind)->address},
                  {"header", hexBytes((*pieces)[header])},
                  {"code_address", fields.codeAddress},
                  {"code_length", fields.codeLength},
                  {"header_constant", hexNumber(fields.constant, 4)},
                  {"header_checksum", hexNumber(fields.checksum, 4)},
                  {"code_checksum", hexNumber(computed, 4)},
                  {"checksums_agree", computed == fields.checksum}};
        // Only flash images get patch_present; for I2C the key is left out.
        if (*kind == StorageKind::Flash)
            json["patch_present"] = config::patchPresent(*pieces);
        printJson(session, json);
        return kExitOk;
    }};
}

// Waits for the restarted mouse to come back and finds it again on the session's link.
bool findRestartedMouse(Session& session)
{
    device::DeviceLink& link = session.protocol().link();
    // Handles from before the restart are dropped before searching again.
    link.invalidateAll();
    const config::UsbIds ids = config::startupDefaults().ids;
    // Each try waits first, so the first lookup comes 250 ms after the reset and the last one at
    // 10 s.
    for (auto waited = kSearchInterval; waited <= kSearchTime; waited += kSearchInterval) {
        session.protocol().pause().waitMicroseconds(
            static_cast<unsigned>(std::chrono::microseconds(kSearchInterval).count()));
        // The mouse counts as back only if it is found and the link is usable too.
        if (device::FindDevice(link.service(), link, ids.vendorId, ids.productId).found && link.usable())
            return true;
    }
    return false;
}

Result<Action> parsePatchProgram(Arguments arguments)
{
    if (arguments.size() != 1)
        return wrongArgumentCount("patch program FILE");
    // The path is captured by value so the action still has it after the argument list is gone.
    return Action{[path = arguments[0]](Session& session) {
        // The file is read before any talk with the mouse, so a missing or oversized file fails
        // with no device traffic.
        auto file = readWholeFile(path, kMaxPatchFileBytes);
        if (!file)
            return failed(session, file.error());
        // A file too short for the mouse's kind is refused before anything is read or sent.
        const auto kind = session::queryStorageKind(session.protocol());
        if (!kind)
            return failed(session, kind.error());
        if (Status checked = config::checkPatchFile(*file, path, *kind); !checked)
            return failed(session, checked.error());
        config::ConfigState state;
        const auto image = readSplitImage(session, state, ReadFor::Edit);
        // A failed read exits with kExitDeviceProblem and prints nothing more here.
        if (!image)
            return kExitDeviceProblem;
        if (Status loaded = config::LoadPatchFile(*file, path, image->kind, state.pieces); !loaded)
            return failed(session, loaded.error());
        // The backup comes after the patch has been loaded into state but before any write. A
        // backup that fails therefore leaves the mouse unchanged, and its exit code is passed on.
        if (const int backedUp = backUpImage(session, *image); backedUp != kExitOk)
            return backedUp;
        // This is taken before ProgramPatch, from the pieces holding the read image with the file
        // loaded. It only decides the note printed below.
        const bool present = config::patchPresent(state.pieces);
        const config::PatchProgram program = config::ProgramPatch(state, image->kind);
        if (Status sent = config::SendPatchProgram(session.protocol(), program); !sent)
            return failed(session, sent.error());
        for (const config::PatchWrite& write : program.writes)
            session.out << "Wrote " << write.bytes.size() << " bytes at " << hexNumber(write.address, 4)
                        << ".\n";
        if (present)
            session.out << "The mouse runs patch code already: only the header block was written.\n";
        // If the reset is refused, the writes have already been sent.
        if (!session.protocol().DeviceReset())
            return refused(session, "reset");
        session.out << "The mouse restarts.\n";
        if (!findRestartedMouse(session)) {
            session.err << "The mouse did not come back after the restart.\n";
            return kExitDeviceProblem;
        }
        // The header and the code are read back; a second read tells a damaged report from a
        // patch that did not land.
        constexpr int kReads = 2;
        // This starts as success only so it has a value; with kReads at 2, the loop always sets
        // it.
        Status checked = Done{};
        for (int read = 0; read < kReads; ++read) {
            const auto back = config::ReadMousePatch(session.protocol(), image->kind);
            // A failed read becomes the status, so if both reads fail, the second read's error is
            // the one reported.
            checked = back ? config::checkProgrammedPatch(*back, image->kind, program.checksum)
                           : Status(back.error());
            if (checked)
                break;
        }
        if (!checked)
            return failed(session, checked.error());
        session.out << "Patch code checksum after the restart: " << hexNumber(program.checksum, 4)
                    << ", header and code as written.\n";
        return kExitOk;
    }};
}

// One line (or JSON object) per change the mouse reports.
void printStatus(Session& session, device::StatusRefresh refresh, int value)
{
    // Any refresh other than CpiLevel is printed as a profile change.
    const bool cpi = refresh == device::StatusRefresh::CpiLevel;
    if (session.json)
        session.out << Json{{"format", kJsonFormat}, {"event", cpi ? "cpi" : "profile"}, {cpi ? "level" : "profile", value}}.dump() << '\n';
    else
        session.out << (cpi ? "CPI level " : "Profile ") << value << '\n';
    // The output is flushed after each change so it shows at once when piped, since the watch loop
    // has no end of its own.
    session.out.flush();
}

Result<Action> parseWatch(Arguments arguments)
{
    if (!arguments.empty())
        return wrongArgumentCount("watch [--json]");
    return Action{[](Session& session) {
        const auto kind = session::queryStorageKind(session.protocol());
        if (!kind)
            return failed(session, kind.error());
        device::DeviceLink& link = session.protocol().link();
        session.err << "Watching the mouse's CPI and profile keys; Ctrl+C ends.\n";
        session.err.flush();
        device::PendingEvents pending;
        // The buffer is at least kReportLength bytes long, even when the link reports a shorter
        // input report.
        std::vector<std::uint8_t> report(
            std::max<std::size_t>(link.inputReportByteLength(), device::kReportLength));
        for (;;) {
            // Zeroing before each read keeps bytes of an earlier, longer report out of a shorter
            // one.
            std::ranges::fill(report, 0);
            // A negative read result is the only way out of the loop besides Ctrl+C.
            if (link.service().readInput(link.inputHandle(), report) < 0) {
                session.err << "The mouse went away.\n";
                return kExitDeviceProblem;
            }
            // One report may give several refreshes or none.
            for (const device::StatusRefresh refresh : pending.take(report)) {
                // Each refresh waits kStatusRefreshDelay before the user byte is read.
                std::this_thread::sleep_for(device::kStatusRefreshDelay);
                const bool cpi = refresh == device::StatusRefresh::CpiLevel;
                // A CPI refresh reads the current-CPI byte; a profile refresh reads the
                // profile-and-colour byte.
                const std::uint8_t status = config::ReadUserByte(session.protocol(), *kind,
                                                                 cpi ? config::kCurrentCpiLevelOffset
                                                                     : config::kProfileAndColourOffset);
                // When the byte decodes to no value, the change is skipped without printing
                // anything.
                if (const auto value =
                        cpi ? config::cpiLevelOfStatus(status) : config::profileOfStatus(status))
                    printStatus(session, refresh, *value);
            }
        }
    }};
}

} // namespace

// Each entry holds the command words, the usage text, the one-line help and the parser.
std::vector<CommandSpec> patchCommands()
{
    return {
        {{"patch", "show"},
         "patch show [--json]",
         "the mouse's patch header, code length and checksum, PatchPresent",
         parsePatchShow},
        {{"patch", "program"},
         "patch program FILE",
         "program a patch file (backup first, checksum checked after the restart)",
         parsePatchProgram},
        {{"watch"},
         "watch [--json]",
         "print the CPI level and profile changes of the mouse's own keys until Ctrl+C",
         parseWatch},
    };
}

} // namespace tarvik::cli
