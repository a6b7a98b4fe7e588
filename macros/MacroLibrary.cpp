/*
 * Keeps the PC macro library as one 27200-byte buffer of 100 records. Each record is a name field
 * followed by a code slot, with used records packed at the front and counted in m_size. fromBytes
 * and importAll load raw bytes and then compact, while add, rename, remove, storeSteps and
 * importOne edit records in place. LibraryStore pairs a library with its file: open reads the file
 * or seeds it from the embedded "PCMacroData" resource. Every change is a lambda passed through
 * commit to changeKeptFile. Exports write the in-memory record or buffer straight to disk.
 */
#include "macros/MacroLibrary.h"

#include "common/EmbeddedFile.h"
#include "common/Files.h"
#include "common/Text.h"

#include <algorithm>
#include <system_error>

namespace tarvik::macros {

namespace resources {
// Declared here so that defaultLibraryResource can search the embedded files by name.
std::span<const EmbeddedFile> libraryResources();
}

namespace {

// Library and import files larger than this are refused rather than read.
constexpr std::size_t kMaxFileRead = 1 << 20;
// How long a change waits for another program's change of the library to end.
constexpr std::chrono::milliseconds kLockWait{5000};

// With the default empty message the refusal carries no text id at all.
Error refusal(std::string_view message = {}) { return userError(std::string(message)); }

} // namespace

// The buffer gets its full file size once; no shown code resizes it, so record spans always fit
// inside it.
MacroLibrary::MacroLibrary() : m_bytes(kFileSize, 0) {}

MacroLibrary MacroLibrary::fromBytes(std::span<const std::uint8_t> bytes)
{
    MacroLibrary library;
    // Input is cut at 27200 bytes, and shorter input leaves the rest zero: 300 bytes fill record 0
    // and the first 28 bytes of record 1.
    std::ranges::copy(bytes.first(std::min(bytes.size(), kFileSize)), library.m_bytes.begin());
    library.compact();
    return library;
}

std::span<const std::uint8_t, MacroLibrary::kRecordSize> MacroLibrary::record(std::size_t slot) const
{
    // Slot 99 starts at byte 99 * 272 = 26928 and ends exactly at byte 27200.
    return std::span<const std::uint8_t>(m_bytes).subspan(slot * kRecordSize).first<kRecordSize>();
}

std::span<std::uint8_t, MacroLibrary::kRecordSize> MacroLibrary::recordBytes(std::size_t slot)
{
    return std::span<std::uint8_t>(m_bytes).subspan(slot * kRecordSize).first<kRecordSize>();
}

std::span<const std::uint8_t, kNameSize> MacroLibrary::nameField(std::size_t slot) const
{
    return record(slot).first<kNameSize>();
}

std::string MacroLibrary::name(std::size_t slot) const { return decodeName(nameField(slot)); }

std::span<const std::uint8_t, kMacroSlotSize> MacroLibrary::code(std::size_t slot) const
{
    // The code is the record's last kMacroSlotSize bytes, after the name field.
    return record(slot).last<kMacroSlotSize>();
}

std::optional<std::size_t> MacroLibrary::find(std::string_view name) const
{
    // Only used slots are searched, comparing decoded names; the first match wins.
    for (std::size_t slot = 0; slot < m_size; ++slot)
        if (this->name(slot) == name)
            return slot;
    return std::nullopt;
}

void MacroLibrary::compact()
{
    std::size_t used = 0;
    // This is a stable pack. Because used never exceeds slot, a copy lands on a record already
    // read or skipped, and never on one still to be read.
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
        if (!nameInUse(nameField(slot)))
            continue;
        if (slot != used)
            std::ranges::copy(record(slot), recordBytes(used).begin());
        ++used;
    }
    // With names in slots 0 and 3, record 3 moves to slot 1, bytes from 544 on are zeroed and
    // m_size becomes 2.
    std::fill(m_bytes.begin() + static_cast<std::ptrdiff_t>(used * kRecordSize), m_bytes.end(), 0);
    m_size = used;
}

Result<std::size_t> MacroLibrary::add(std::string_view name)
{
    // The checks run in order: full first (no message), then encoding, storability and a duplicate
    // name.
    if (full())
        return refusal();
    const auto field = encodeName(name);
    if (!field)
        return field.error();
    if (!config::nameStorable(*field))
        return config::unstorableNameError(*field);
    if (find(name))
        return refusal(kMacroExistsMessage);
    // The next slot after the packed entries; the record is zeroed so that the code slot starts
    // empty, then the name is written over its front.
    const std::size_t slot = m_size++;
    std::ranges::fill(recordBytes(slot), 0);
    std::ranges::copy(*field, recordBytes(slot).begin());
    return slot;
}

Status MacroLibrary::rename(std::size_t slot, std::string_view name)
{
    if (slot >= m_size)
        return programError("No macro in library slot " + std::to_string(slot) + ".");
    const auto field = encodeName(name);
    if (!field)
        return field.error();
    if (!config::nameStorable(*field))
        return config::unstorableNameError(*field);
    if (find(name))
        return refusal(kMacroExistsMessage);
    // Only the name field is overwritten; the code stays as it was.
    std::ranges::copy(*field, recordBytes(slot).begin());
    return Done{};
}

std::size_t MacroLibrary::remove(std::size_t slot)
{
    if (slot >= m_size)
        return 0;
    // Zeroing the record and compacting closes the gap and zeroes the freed tail.
    std::ranges::fill(recordBytes(slot), 0);
    compact();
    // Removing slot 3 returns 2, and removing slot 0 returns 0; an out-of-range slot also returns
    // 0 with nothing changed.
    return slot == 0 ? 0 : slot - 1;
}

Result<std::size_t> MacroLibrary::storeSteps(std::size_t slot, std::span<const std::string> lines)
{
    if (slot >= m_size)
        return programError("No macro in library slot " + std::to_string(slot) + ".");
    return storeMacro(recordBytes(slot).last<kMacroSlotSize>(), lines);
}

Result<std::size_t> MacroLibrary::importOne(std::span<const std::uint8_t> file)
{
    // The limit is checked before the file bytes are looked at.
    if (m_size >= kImportOneLimit)
        return refusal();
    // The record is zero-initialized, so a file shorter than 272 bytes leaves the rest zero; bytes
    // past the first record are ignored.
    std::array<std::uint8_t, kRecordSize> incoming{};
    std::ranges::copy(file.first(std::min(file.size(), kRecordSize)), incoming.begin());
    const auto name = std::span<const std::uint8_t>(incoming).first<kNameSize>();
    if (!nameInUse(name))
        return fileError("The file holds no macro: its name is empty.");
    if (!config::nameStorable(name))
        return config::unstorableNameError(name);
    // Name fields are compared byte for byte here, whereas add and rename compare decoded names
    // through find.
    for (std::size_t slot = 0; slot < m_size; ++slot)
        if (std::ranges::equal(nameField(slot), name))
            return refusal(kMacroExistsMessage);
    const std::size_t slot = m_size++;
    // The whole record is taken, name and code alike.
    std::ranges::copy(incoming, recordBytes(slot).begin());
    return slot;
}

void MacroLibrary::importAll(std::span<const std::uint8_t> file)
{
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
        // A 600-byte file fills slots 0 and 1, gives slot 2 its first 56 bytes with the rest zero,
        // and leaves slots 3 on untouched.
        const std::size_t at = slot * kRecordSize;
        if (at >= file.size())
            break;
        // A record cut short by the end of the file reads as far as it goes, the rest zero.
        const auto present = file.subspan(at, std::min(kRecordSize, file.size() - at));
        auto target = recordBytes(slot);
        std::ranges::fill(target, 0);
        std::ranges::copy(present, target.begin());
    }
    // Slots are written by index whatever m_size was, so compacting afterwards recounts and packs
    // them.
    compact();
}

std::filesystem::path libraryPath(std::string_view pathOption)
{
    if (pathOption.empty())
        return userDataFolder() / kLibraryFileName;
    // The option is joined as a string, not with operator/, so its own trailing separator divides
    // it from the file name.
    return std::filesystem::path(std::string(pathOption) + std::string(kLibraryFileName));
}

std::span<const std::uint8_t> defaultLibraryResource()
{
    const auto bytes = findEmbedded(resources::libraryResources(), "PCMacroData");
    // A missing resource yields an empty span, which open's size check then rejects.
    return bytes ? *bytes : std::span<const std::uint8_t>();
}

std::filesystem::path exportFileName(const std::filesystem::path& chosen)
{
    constexpr std::string_view kExtension = ".bin";
    const std::string text = chosen.string();
    // The last four characters are compared without regard to case: "m.BIN" is kept, "m" becomes
    // "m.bin" and "m.bi" becomes "m.bi.bin".
    if (text.size() >= kExtension.size() &&
        equalsIgnoringCase(std::string_view(text).substr(text.size() - kExtension.size()), kExtension))
        return chosen;
    return std::filesystem::path(text + std::string(kExtension));
}

Result<LibraryStore> LibraryStore::open(const std::filesystem::path& file)
{
    std::error_code error;
    // The error_code form tells "absent" (false, no error) apart from "could not check" (error
    // set).
    if (std::filesystem::exists(file, error)) {
        auto bytes = readWholeFile(file, kMaxFileRead);
        if (!bytes)
            return bytes.error();
        return LibraryStore(MacroLibrary::fromBytes(*bytes), file);
    }
    if (error)
        return fileError("Cannot look for \"" + file.string() + "\": " + error.message() + ".");
    const auto resource = defaultLibraryResource();
    // Only a resource of exactly 27200 bytes is accepted.
    if (resource.size() != MacroLibrary::kFileSize)
        return programError("The default macro library \"PCMacroData\" is missing or damaged.");
    // The folder and file are written before the store is built, so the new store starts with its
    // file on disk.
    if (Status folder = createFolderOf(file); !folder)
        return folder.error();
    if (Status written = writeFileAtomically(file, resource); !written)
        return written.error();
    return LibraryStore(MacroLibrary::fromBytes(resource), file);
}

template <class T, class Change>
Result<T> LibraryStore::commit(Change change, bool bySlot)
{
    // The last lambda is how changeKeptFile reports a reread, and it counts into m_outsideChanges.
    return changeKeptFile<T, MacroLibrary>(m_file, kMaxFileRead, kLockWait, "the macro library", m_library, bySlot,
                                           change, [this] { ++m_outsideChanges; });
}

Result<std::size_t> LibraryStore::add(std::string_view name)
{
    // A new name names no position, so it can apply to content reread from the file.
    return commit<std::size_t>([&](MacroLibrary& library) { return library.add(name); }, false);
}

Status LibraryStore::rename(std::size_t slot, std::string_view name)
{
    return commit<Done>([&](MacroLibrary& library) { return library.rename(slot, name); }, true);
}

Result<std::size_t> LibraryStore::remove(std::size_t slot)
{
    // The range is checked against the library the change receives, because MacroLibrary::remove
    // quietly returns 0 for a slot it lacks.
    return commit<std::size_t>([&](MacroLibrary& library) -> Result<std::size_t> {
        if (slot >= library.size())
            return programError("No macro in library slot " + std::to_string(slot) + ".");
        return library.remove(slot);
    }, true);
}

Result<std::size_t> LibraryStore::storeSteps(std::size_t slot, std::span<const std::string> lines)
{
    return commit<std::size_t>([&](MacroLibrary& library) { return library.storeSteps(slot, lines); },
                               true);
}

Result<std::size_t> LibraryStore::importOne(const std::filesystem::path& source)
{
    // This early check on the in-memory library avoids reading the source; MacroLibrary::importOne
    // checks again on the copy commit passes it.
    if (m_library.size() >= MacroLibrary::kImportOneLimit)
        return refusal();
    // The source is read before commit, so outside the library lock.
    auto bytes = readWholeFile(source, kMaxFileRead);
    if (!bytes)
        return bytes.error();
    return commit<std::size_t>([&](MacroLibrary& library) { return library.importOne(*bytes); }, false);
}

Status LibraryStore::importAll(const std::filesystem::path& source)
{
    auto bytes = readWholeFile(source, kMaxFileRead);
    if (!bytes)
        return bytes.error();
    return commit<Done>([&](MacroLibrary& library) -> Status {
        library.importAll(*bytes);
        return Done{};
    }, false);
}

Result<std::filesystem::path> LibraryStore::exportOne(std::size_t slot,
                                                      const std::filesystem::path& chosen) const
{
    // Export uses the in-memory library, with no lock and no reread of the library file.
    if (slot >= m_library.size())
        return programError("No macro in library slot " + std::to_string(slot) + ".");
    const auto path = exportFileName(chosen);
    if (Status written = writeFileAtomically(path, m_library.record(slot)); !written)
        return written.error();
    return path;
}

Result<std::filesystem::path> LibraryStore::exportAll(const std::filesystem::path& chosen) const
{
    const auto path = exportFileName(chosen);
    if (Status written = writeFileAtomically(path, m_library.bytes()); !written)
        return written.error();
    return path;
}

} // namespace tarvik::macros
