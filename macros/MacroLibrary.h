#pragma once
// The PC macro library: 100 slots of a name and a 256-byte `MacroCode`, kept in one file of
// 100 records of 272 bytes (no header, no lengths). Used slots always come first, without gaps, so
// that a list index is a slot number.
//
// Refusals the user is told about are errors with Blame::User whose message is the id of the
// language-table text to show ("Str106"); an empty message means the program shows nothing.

#include "common/Result.h"
#include "macros/MacroCode.h"
#include "macros/MacroName.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::macros {

constexpr std::string_view kMacroExistsMessage = "Str106"; // "This macro already exists"

class MacroLibrary
{
public:
    static constexpr std::size_t kSlotCount = 100;
    static constexpr std::size_t kRecordSize = kNameSize + kMacroSlotSize; // 272
    static constexpr std::size_t kFileSize = kSlotCount * kRecordSize;     // 27200
    // Import One takes a macro only while fewer than this many are stored.
    static constexpr std::size_t kImportOneLimit = 99;

    MacroLibrary(); // all slots empty

    // The library a file's bytes hold, read as far as they go: missing records stay empty, bytes
    // past the 100 records are ignored. Used slots found behind an empty one are moved up.
    static MacroLibrary fromBytes(std::span<const std::uint8_t> bytes);
    // The 27200 bytes of the library file.
    std::span<const std::uint8_t> bytes() const { return m_bytes; }

    std::size_t size() const { return m_size; } // used slots
    bool full() const { return m_size == kSlotCount; }

    std::span<const std::uint8_t, kRecordSize> record(std::size_t slot) const;
    std::span<const std::uint8_t, kNameSize> nameField(std::size_t slot) const;
    std::string name(std::size_t slot) const;
    std::span<const std::uint8_t, kMacroSlotSize> code(std::size_t slot) const;
    // The stored macro's length (closing 0x00 included), see `macroLength`.
    std::optional<std::size_t> codeLength(std::size_t slot) const { return macroLength(code(slot)); }
    // The slot of the macro with that name, if any.
    std::optional<std::size_t> find(std::string_view name) const;

    // New Macro: an empty macro named `name` in the next free slot, which is returned. Refused when
    // the library is full (no message) or the name is taken ("Str106").
    [[nodiscard]] Result<std::size_t> add(std::string_view name);
    // Refused when another or this entry already has the name ("Str106").
    [[nodiscard]] Status rename(std::size_t slot, std::string_view name);
    // Removes the macro, moves the later ones down and empties the last slot. Returns the entry to
    // select: the one before the removed one, or the first.
    std::size_t remove(std::size_t slot);
    // Encodes a step list into the macro's slot (see `storeMacro`); its length on success.
    [[nodiscard]] Result<std::size_t> storeSteps(std::size_t slot, std::span<const std::string> lines);

    // Import One: the first record of a single-macro file (a short file reads as far as it goes)
    // into the next free slot, which is returned. Refused with 99 or more macros (no message) and
    // for a name that equals a stored one byte for byte ("Str106"); a record without a name is the
    // file's fault.
    [[nodiscard]] Result<std::size_t> importOne(std::span<const std::uint8_t> file);
    // Import All: record k of the file (as far as it goes) into slot k; slots whose record lies
    // past the end of the file keep their macro.
    void importAll(std::span<const std::uint8_t> file);

private:
    std::span<std::uint8_t, kRecordSize> recordBytes(std::size_t slot);
    void compact(); // used slots first, in their order; counts them

    std::vector<std::uint8_t> m_bytes;
    std::size_t m_size = 0;
};

// --- Files ----------------------------------------------------------------------------------------

constexpr std::string_view kLibraryFileName = "Tarvik-Macro.bin";

// Where the library file lives: the "Path" option used as a prefix (it ends with a separator), or
// the user's data folder when the option is empty.
std::filesystem::path libraryPath(std::string_view pathOption);

// The compiled-in default library "PCMacroData" (27200 bytes).
std::span<const std::uint8_t> defaultLibraryResource();

// A chosen export name with ".bin" appended, unless it already ends in ".bin" (any letter case).
std::filesystem::path exportFileName(const std::filesystem::path& chosen);

// The library and its file, which always mirrors it: each change is made on a copy, written with an
// atomic replace, and kept only when the write succeeded, so that a failed write leaves both the
// file and the library as they were.
class LibraryStore
{
public:
    // Reads the library file; when there is none, creates it (and its folder) from "PCMacroData".
    // An unreadable file is an error and is left untouched.
    [[nodiscard]] static Result<LibraryStore> open(const std::filesystem::path& file);

    const MacroLibrary& library() const { return m_library; }
    const std::filesystem::path& file() const { return m_file; }
    // How many times a change found the file changed by another program and read it again.
    int outsideChanges() const { return m_outsideChanges; }

    [[nodiscard]] Result<std::size_t> add(std::string_view name);
    [[nodiscard]] Status rename(std::size_t slot, std::string_view name);
    [[nodiscard]] Result<std::size_t> remove(std::size_t slot);
    [[nodiscard]] Result<std::size_t> storeSteps(std::size_t slot, std::span<const std::string> lines);
    [[nodiscard]] Result<std::size_t> importOne(const std::filesystem::path& source);
    [[nodiscard]] Status importAll(const std::filesystem::path& source);

    // Export One / Export All to the chosen name (see `exportFileName`); the path written.
    [[nodiscard]] Result<std::filesystem::path> exportOne(std::size_t slot,
                                                          const std::filesystem::path& chosen) const;
    [[nodiscard]] Result<std::filesystem::path> exportAll(const std::filesystem::path& chosen) const;

private:
    LibraryStore(MacroLibrary library, std::filesystem::path file)
        : m_library(std::move(library)), m_file(std::move(file))
    {
    }
    // Under the library's lock (one writer at a time across processes), reads the file again, applies
    // `change` to it, saves the result and keeps it when the save succeeded. A file another program
    // changed since it was last read is kept: a change by macro position (`bySlot`) is then refused,
    // as the positions it names may hold other macros now; other changes apply to the new content.
    template <class T, class Change>
    Result<T> commit(Change change, bool bySlot);

    MacroLibrary m_library;
    std::filesystem::path m_file;
    int m_outsideChanges = 0;
};

} // namespace tarvik::macros
