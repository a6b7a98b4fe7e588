// tarvikctl's macro commands: the PC macro library (`library ...`) and the macros in the mouse
// (`macros`, `macros add|delete|export`). The mouse's changes are the macro page's own functions.
#include "app/tarvikctl/Cli.h"
#include "app/tarvikctl/CliCommand.h"
#include "app/tarvikctl/CliJson.h"
#include "app/tarvikctl/CliNames.h"

#include "buttons/ButtonReport.h"
#include "buttons/CodeText.h"
#include "common/Files.h"
#include "common/Hex.h"
#include "config/FactoryImages.h"
#include "config/ImageReport.h"
#include "macros/MacroRecorder.h"
#include "macros/MacroReport.h"
#include "macros/MacroTransfer.h"
#include "macros/MouseMacroEdits.h"
#include "skin/language/LanguageTable.h"
#include "skin/layout/ProgramOptions.h"

#include <ostream>

namespace tarvik::cli {

namespace {

using macros::LibraryStore;

// Refusal texts and names in this file come from the first shipped language table.
const skin::LanguageTable& language() { return skin::LanguageTable::shipped()[0]; }

// A refusal names a language-table text; the command line says it in English.
Error readable(Error error)
{
    // A six-character message that starts with "Str" is taken as a language-table key and replaced
    // by its text. Any other message passes through unchanged.
    if (error.message.size() == 6 && error.message.starts_with("Str"))
        error.message = language().Text(error.message);
    return error;
}

// The library file the window uses: the "Path" option of the compiled-in options, or the user's
// data folder.
Result<LibraryStore> openLibrary()
{
    // A failure to load the options ends the command with its error. Otherwise the options' path
    // picks the library file.
    const auto options = skin::LoadOptions();
    if (!options)
        return options.error();
    return LibraryStore::open(macros::libraryPath(options->path));
}

Result<std::size_t> findLibraryMacro(const macros::MacroLibrary& library, const std::string& name)
{
    // When no macro has that name, the name is passed through printableText before it goes into
    // the error.
    if (const auto slot = library.find(name))
        return *slot;
    return userError("The library holds no macro named \"" + printableText(name) + "\".");
}

// Library macro `k` as JSON: its number, name, length and steps.
Json libraryMacroJson(const macros::MacroLibrary& library, std::size_t k)
{
    // A missing code length counts as 0, and the code is cut to the smaller of the length and
    // kMacroSlotSize, so at most one slot's bytes are decoded.
    const std::size_t length = library.codeLength(k).value_or(0);
    const auto code = library.code(k).first(std::min(length, macros::kMacroSlotSize));
    // The number counts from 1, so slot 0 is macro 1.
    return {{"number", k + 1},
            {"name", library.name(k)},
            {"bytes", length},
            {"steps", macroStepsJson(code, macros::keyTableName)}};
}

// Runs `action` on the opened library; its errors end the command.
template <typename Action>
int withLibrary(Session& session, Action action)
{
    // Each command opens the library anew. Errors from the action pass through readable so that
    // language-table keys come out as English.
    auto store = openLibrary();
    if (!store)
        return failed(session, store.error());
    const Status done = action(store.value());
    if (!done)
        return failed(session, readable(done.error()));
    return kExitOk;
}

Result<Action> parseLibraryList(Arguments arguments)
{
    if (!arguments.empty())
        return wrongArgumentCount("library list");
    return Action{[](Session& session) {
                      return withLibrary(session, [&](LibraryStore& store) -> Status {
                          const macros::MacroLibrary& library = store.library();
                          // Without --json the library is described as one report group.
                          if (!session.json) {
                              printReport(session, {macros::describeLibrary(library, macros::keyTableName)});
                              return Done{};
                          }
                          Json list = Json::array();
                          for (std::size_t k = 0; k < library.size(); ++k)
                              list.push_back(libraryMacroJson(library, k));
                          // capacity is the library's slot count, printed beside however many
                          // macros it holds now.
                          printJson(session, {{"capacity", macros::MacroLibrary::kSlotCount},
                                              {"macros", std::move(list)}});
                          return Done{};
                      });
                  },
                  false};
}

Result<Action> parseLibraryShow(Arguments arguments)
{
    if (arguments.size() != 1)
        return wrongArgumentCount("library show NAME");
    return Action{
        [name = arguments[0]](Session& session) {
            return withLibrary(session, [&](LibraryStore& store) -> Status {
                const auto slot = findLibraryMacro(store.library(), name);
                if (!slot)
                    return slot.error();
                if (session.json)
                    printJson(session, libraryMacroJson(store.library(), *slot));
                else
                    printReport(session,
                                {macros::describeLibrary(store.library(), macros::keyTableName, *slot)});
                return Done{};
            });
        },
        false};
}

Result<Action> parseLibraryImport(Arguments arguments)
{
    if (arguments.size() != 1)
        return wrongArgumentCount("library import FILE");
    return Action{[file = arguments[0]](Session& session) {
                      return withLibrary(session, [&](LibraryStore& store) -> Status {
                          // The size is checked before anything is imported, and a library at
                          // kImportOneLimit or above is refused.
                          if (store.library().size() >= macros::MacroLibrary::kImportOneLimit)
                              return userError("The library is full: Import One takes a macro while it holds "
                                               "fewer than 99.");
                          const auto slot = store.importOne(file);
                          if (!slot)
                              return slot.error();
                          session.out << "Imported \"" << printableText(store.library().name(*slot)) << "\" into "
                                      << store.file().string() << ".\n";
                          return Done{};
                      });
                  },
                  false};
}

Result<Action> parseLibraryExport(Arguments arguments)
{
    if (arguments.size() != 2)
        return wrongArgumentCount("library export NAME FILE");
    // The target file name is checked while the arguments are parsed, before the library is
    // opened.
    if (Status checked = checkChosenFileName(arguments[1], "export"); !checked)
        return checked.error();
    return Action{[name = arguments[0], file = arguments[1]](Session& session) {
                      return withLibrary(session, [&](LibraryStore& store) -> Status {
                          const auto slot = findLibraryMacro(store.library(), name);
                          if (!slot)
                              return slot.error();
                          // exportOne returns the path it wrote, and the message prints that path
                          // rather than the FILE argument.
                          const auto written = store.exportOne(*slot, file);
                          if (!written)
                              return written.error();
                          session.out << "Exported \"" << printableText(name) << "\" to " << printableText(written->string())
                                      << ".\n";
                          return Done{};
                      });
                  },
                  false};
}

Result<Action> parseLibraryDelete(Arguments arguments)
{
    if (arguments.size() != 1)
        return wrongArgumentCount("library delete NAME");
    return Action{[name = arguments[0]](Session& session) {
                      return withLibrary(session, [&](LibraryStore& store) -> Status {
                          const auto slot = findLibraryMacro(store.library(), name);
                          if (!slot)
                              return slot.error();
                          if (auto removed = store.remove(*slot); !removed)
                              return removed.error();
                          session.out << "Deleted \"" << printableText(name) << "\" from " << store.file().string() << ".\n";
                          return Done{};
                      });
                  },
                  false};
}

Result<Action> parseLibraryRename(Arguments arguments)
{
    if (arguments.size() != 2)
        return wrongArgumentCount("library rename OLD NEW");
    return Action{[from = arguments[0], to = arguments[1]](Session& session) {
                      return withLibrary(session, [&](LibraryStore& store) -> Status {
                          const auto slot = findLibraryMacro(store.library(), from);
                          if (!slot)
                              return slot.error();
                          if (Status renamed = store.rename(*slot, to); !renamed)
                              return renamed.error();
                          // The new name is read back from the library, so the message shows what
                          // was stored.
                          session.out << "Renamed \"" << printableText(from) << "\" to \""
                                      << printableText(store.library().name(*slot))
                                      << "\".\n";
                          return Done{};
                      });
                  },
                  false};
}

// --- The mouse's macros -------------------------------------------------------------------------

// The mouse's configuration as the window holds it after a read.
struct MouseState
{
    // The image as it was read, kept so its kind is known.
    config::DeviceImage image;
    // The state the read filled: the memory bytes and the pieces that the save writes back.
    config::ConfigState config;
    // The mouse's macros, decoded from the same pieces.
    macros::DeviceMacros macros;
};

std::optional<MouseState> readMouseState(Session& session)
{
    // The same inputs as `led type`: the model IDs from the startup defaults.
    config::BuilderInputs inputs;
    inputs.modelIds = config::startupDefaults().ids;
    config::ConfigState state;
    auto image = readSplitImage(session, state, ReadFor::Edit, inputs);
    if (!image)
        return std::nullopt;
    // The macros are rebuilt from the image's kind and the pieces that the read filled in.
    auto macros = macros::DeviceMacros::fromPieces(image->kind, state.pieces);
    return MouseState{std::move(*image), std::move(state), std::move(macros)};
}


// Exact match on the stored name, and the first match wins. No match gives nullopt.
std::optional<std::size_t> findDeviceMacro(const macros::DeviceMacros& macros, const std::string& name)
{
    for (std::size_t k = 0; k < macros.size(); ++k)
        if (macros.name(k) == name)
            return k;
    return std::nullopt;
}

// Saves the change to the mouse and says which buttons now play something else.
int saveChange(Session& session, MouseState& mouse, const macros::MouseMacroChange& change)
{
    // Both namings are built before the save, so a failure to build either ends the command before
    // anything is written.
    const auto namingBefore = ButtonNaming::of(mouse.macros);
    if (!namingBefore)
        return failed(session, namingBefore.error());
    const auto namingAfter = ButtonNaming::of(change.macros);
    if (!namingAfter)
        return failed(session, namingAfter.error());
    // A copy of the bytes as they were, used to find the buttons whose codes changed and to name
    // them the old way.
    const config::DataBuf original = mouse.config.dataBuf;
    const buttons::ButtonNames before = namingBefore->names(original);
    // The new bytes go into mouse.config before the save, because SaveMacrosToMouse writes from
    // that state.
    mouse.config.dataBuf = change.dataBuf;
    if (Status saved = macros::SaveMacrosToMouse(session.protocol(), change.macros, mouse.config); !saved)
        return failed(session, saved.error());
    const buttons::ButtonNames after = namingAfter->names(mouse.config.dataBuf);
    // Only buttons whose code differs from the original are reported, each with its old name, new
    // name and new code in hex.
    for (int p = 1; p <= config::kProfileCount; ++p)
        for (int n = 1; n <= config::kButtonCount; ++n) {
            const std::size_t offset = config::buttonOffset(p, n);
            const auto code = config::readCode(mouse.config.dataBuf, offset);
            if (code != config::readCode(original, offset))
                session.out << "Profile " << p << " button " << n << ": \"" << printableText(before.button(p, n))
                            << "\" now \"" << printableText(after.button(p, n)) << "\" (" << hexBytes(code) << ").\n";
        }
    return kExitOk;
}

Result<Action> parseMacrosAdd(Arguments arguments)
{
    if (arguments.size() != 1)
        return wrongArgumentCount("macros add NAME");
    return Action{[name = arguments[0]](Session& session) {
        auto store = openLibrary();
        if (!store)
            return failed(session, store.error());
        // The library name is looked up before the mouse is read, so a missing name fails without
        // touching the device.
        const auto slot = findLibraryMacro(store->library(), name);
        if (!slot)
            return failed(session, slot.error());
        auto mouse = readMouseState(session);
        if (!mouse)
            return kExitDeviceProblem;
        const auto change = macros::addToMouse(mouse->macros, store->library(), *slot, mouse->config.dataBuf);
        if (!change) {
            // An empty error message is taken to mean the mouse holds as many macros as it can,
            // and it gets its own count message. Other errors go through readable.
            if (change.error().message.empty())
                return failed(session, userError("The mouse holds " + std::to_string(mouse->macros.size()) +
                                                 " macros, as many as it can."));
            return failed(session, readable(change.error()));
        }
        if (const int code = saveChange(session, *mouse, *change); code != kExitOk)
            return code;
        // The selected slot counts from 0 and is shown from 1, followed by the macro's start
        // address from the new set.
        session.out << "Added \"" << printableText(name) << "\" to the mouse as macro " << change->selected + 1
                    << " at address " << change->macros.macros()[change->selected].start << ".\n";
        return kExitOk;
    }};
}

Result<Action> parseMacrosDelete(Arguments arguments)
{
    if (arguments.size() != 1)
        return wrongArgumentCount("macros delete NAME");
    return Action{[name = arguments[0]](Session& session) {
        auto mouse = readMouseState(session);
        if (!mouse)
            return kExitDeviceProblem;
        const auto k = findDeviceMacro(mouse->macros, name);
        if (!k)
            return failed(session, userError("The mouse holds no macro named \"" + printableText(name) + "\"."));
        // deleteFromMouse has no failure path of its own. Only saveChange can refuse.
        const auto change = macros::deleteFromMouse(mouse->macros, *k, mouse->config.dataBuf);
        if (const int code = saveChange(session, *mouse, change); code != kExitOk)
            return code;
        session.out << "Deleted \"" << printableText(name) << "\" from the mouse; " << change.macros.size()
                    << " macros remain.\n";
        return kExitOk;
    }};
}

Result<Action> parseMacrosExport(Arguments arguments)
{
    if (arguments.size() != 2)
        return wrongArgumentCount("macros export NAME FILE");
    // The file name is checked at parse time, before the mouse is read.
    if (Status checked = checkChosenFileName(arguments[1], "export"); !checked)
        return checked.error();
    return Action{[name = arguments[0], file = arguments[1]](Session& session) {
        auto mouse = readMouseState(session);
        if (!mouse)
            return kExitDeviceProblem;
        const auto k = findDeviceMacro(mouse->macros, name);
        if (!k)
            return failed(session, userError("The mouse holds no macro named \"" + printableText(name) + "\"."));
        // The record of a single-macro file, as the library's Export One writes it.
        const macros::DeviceMacro& macro = mouse->macros.macros()[*k];
        // The record starts zeroed at kRecordSize. The name goes at its start and the steps after
        // kNameSize, cut to kMacroSlotSize, and any bytes not filled stay zero.
        std::vector<std::uint8_t> record(macros::MacroLibrary::kRecordSize, 0);
        std::ranges::copy(macro.name, record.begin());
        const auto steps = mouse->macros.steps(*k);
        std::ranges::copy(steps.first(std::min(steps.size(), macros::kMacroSlotSize)),
                          record.begin() + macros::kNameSize);
        // exportFileName gives the path that is written. writeFileAtomically writes the record
        // there, and the message prints that path.
        const auto path = macros::exportFileName(file);
        if (Status written = writeFileAtomically(path, record); !written)
            return failed(session, written.error());
        session.out << "Exported \"" << printableText(name) << "\" to " << printableText(path.string()) << ".\n";
        return kExitOk;
    }};
}

} // namespace

std::vector<CommandSpec> macroCommands()
{
    // The library commands work only on the PC file. The macros commands read the mouse, and add
    // and delete also save to it.
    return {
        {{"library", "list"},
         "library list [--json]",
         "the PC macro library, decoded step by step",
         parseLibraryList},
        {{"library", "show"},
         "library show NAME [--json]",
         "one library macro, decoded step by step",
         parseLibraryShow},
        {{"library", "import"},
         "library import FILE",
         "add a single-macro file to the library",
         parseLibraryImport},
        {{"library", "export"},
         "library export NAME FILE",
         "write a library macro to FILE.bin",
         parseLibraryExport},
        {{"library", "delete"}, "library delete NAME", "remove a macro from the library", parseLibraryDelete},
        {{"library", "rename"}, "library rename OLD NEW", "rename a library macro", parseLibraryRename},
        {{"macros", "add"}, "macros add NAME", "copy a library macro into the mouse", parseMacrosAdd},
        {{"macros", "delete"},
         "macros delete NAME",
         "remove a macro from the mouse; its buttons follow or become the left key",
         parseMacrosDelete},
        {{"macros", "export"},
         "macros export NAME FILE",
         "write a mouse macro to FILE.bin",
         parseMacrosExport},
    };
}

} // namespace tarvik::cli
