#include "macros/MacroLibrary.h"
#include "common/Files.h"

#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvik::macros {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A fresh folder for the test's files, removed afterwards.
class LibraryFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = tarvik::testing::makeUniqueFolder("tarvik-macros") / "library";
    }
    void TearDown() override { fs::remove_all(folder.parent_path()); }

    Bytes read(const fs::path& path) { return readWholeFile(path, 1 << 20).value(); }
    void write(const fs::path& path, const Bytes& bytes)
    {
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(writeFileAtomically(path, bytes));
    }
    LibraryStore open() { return LibraryStore::open(folder / kLibraryFileName).value(); }

    fs::path folder;
};

Bytes record(std::string_view name, Bytes code)
{
    Bytes bytes(MacroLibrary::kRecordSize, 0);
    const auto field = encodeName(name).value();
    std::ranges::copy(field, bytes.begin());
    std::ranges::copy(code, bytes.begin() + kNameSize);
    return bytes;
}

TEST_F(LibraryFiles, FirstStartCreatesTheFileFromTheDefaultLibrary)
{
    const LibraryStore store = open();
    const Bytes file = read(store.file());
    ASSERT_EQ(file.size(), 27200u);
    EXPECT_TRUE(std::ranges::equal(file, defaultLibraryResource()));
    ASSERT_EQ(store.library().size(), 1u);
    EXPECT_EQ(store.library().name(0), "macro1");
    EXPECT_EQ(store.library().codeLength(0), 6u);
    const Bytes macro1(store.library().code(0).begin(), store.library().code(0).begin() + 6);
    EXPECT_EQ(macro1, (Bytes{0xA2, 0xFE, 0x00, 0x5E, 0x22, 0x00}));
}

TEST_F(LibraryFiles, DeletingTheFirstOfThreeMovesTheOthersDownInTheFile)
{
    LibraryStore store = open(); // macro1
    ASSERT_TRUE(store.add("two"));
    ASSERT_TRUE(store.storeSteps(1, std::vector<std::string>{"00", "8 FC"}));
    ASSERT_TRUE(store.add("three"));
    EXPECT_EQ(store.remove(0).value(), 0u);

    const Bytes file = read(store.file());
    const MacroLibrary reread = MacroLibrary::fromBytes(file);
    ASSERT_EQ(reread.size(), 2u);
    EXPECT_EQ(reread.name(0), "two");
    EXPECT_EQ(reread.code(0)[0], 0xFC);
    EXPECT_EQ(reread.name(1), "three");
    EXPECT_TRUE(std::all_of(file.begin() + 2 * 272, file.begin() + 3 * 272, [](auto b) { return b == 0; }));
    EXPECT_EQ(store.remove(1).value(), 0u); // the entry before the removed one
}

TEST(MacroLibrary, NamesFillTheirSixteenBytesHighByteFirst)
{
    MacroLibrary library;
    ASSERT_TRUE(library.add("ABCDEFGH"));
    ASSERT_TRUE(library.add("abc"));
    const auto eight = library.nameField(0);
    EXPECT_EQ(eight[0], 0x00);
    EXPECT_EQ(eight[1], 'A');
    EXPECT_EQ(eight[14], 0x00);
    EXPECT_EQ(eight[15], 'H');
    const auto three = library.nameField(1);
    EXPECT_EQ(std::ranges::count(three, 0), 13); // 3 high bytes and 10 padding bytes
    EXPECT_EQ(library.name(1), "abc");

    // UTF-16: a character past Latin-1 keeps both bytes; nine characters do not fit.
    ASSERT_TRUE(library.add("宏1"));
    EXPECT_EQ(library.nameField(2)[0], 0x5B);
    EXPECT_EQ(library.nameField(2)[1], 0x8F);
    EXPECT_EQ(library.name(2), "宏1");
    for (const char* bad : {"", "ABCDEFGHI", "\xFF"}) {
        const auto refused = library.add(bad);
        ASSERT_FALSE(refused) << bad;
        EXPECT_EQ(refused.error().blame, Blame::User);
    }
}

TEST(MacroLibrary, DuplicateNamesAndAFullLibraryAreRefused)
{
    MacroLibrary library;
    ASSERT_TRUE(library.add("m"));
    EXPECT_EQ(library.add("m").error().message, kMacroExistsMessage);
    ASSERT_TRUE(library.add("n"));
    EXPECT_EQ(library.rename(1, "m").error().message, kMacroExistsMessage);
    ASSERT_TRUE(library.rename(1, "o"));
    EXPECT_EQ(library.name(1), "o");

    // Import One: byte-equal names are refused; nothing is added.
    const auto duplicate = library.importOne(record("m", {0xA1, 0x21, 0x00}));
    ASSERT_FALSE(duplicate);
    EXPECT_EQ(duplicate.error().message, kMacroExistsMessage);
    EXPECT_EQ(library.size(), 2u);
    EXPECT_EQ(library.importOne(record("p", {0xA1, 0x21, 0x00})).value(), 2u);
    EXPECT_EQ(library.codeLength(2), 3u);
    // A file without a name holds no macro.
    EXPECT_EQ(library.importOne(Bytes(10, 0)).error().blame, Blame::File);

    for (int i = 3; i < 99; ++i)
        ASSERT_TRUE(library.add("x" + std::to_string(i)));
    // Import One stops at 99 macros, New Macro at 100; neither shows a message.
    EXPECT_EQ(library.importOne(record("q", {0})).error().message, "");
    ASSERT_TRUE(library.add("last"));
    EXPECT_TRUE(library.full());
    EXPECT_EQ(library.add("more").error().message, "");
}

// The "I2C" macro area ends at a name whose first character has a 0xFF byte: such names are refused
// by New, Rename and Import One; a 0xFF byte after the first character is kept.
TEST(MacroLibrary, NamesTheMouseCannotHoldAreRefused)
{
    struct Case
    {
        const char* name;
        bool storable;
    };
    const Case cases[] = {
        {"\xC3\xBF", false},         // "ÿ" U+00FF: 00 FF
        {"\xE4\xBB\xBF", false},     // "仿" U+4EFF: 4E FF
        {"\xEF\xBC\xA1" "bc", false}, // full-width "Ａ" U+FF21: FF 21
        {"a\xE4\xBB\xBF", true},     // "a仿": the 0xFF byte is in the second character
        {"\xE5\xAE\x8F", true},      // "宏" U+5B8F
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MacroLibrary added;
        MacroLibrary imported;
        MacroLibrary renamed;
        ASSERT_TRUE(renamed.add("r"));
        const auto add = added.add(c.name);
        const auto import = imported.importOne(record(c.name, {0x00}));
        const Status rename = renamed.rename(0, c.name);
        for (const bool ok : {add.ok(), import.ok(), rename.ok()})
            EXPECT_EQ(ok, c.storable);
        if (!c.storable) {
            EXPECT_EQ(add.error().blame, Blame::User);
            EXPECT_NE(add.error().message.find("0xFF byte"), std::string::npos) << add.error().message;
            EXPECT_EQ(added.size() + imported.size(), 0u);
            EXPECT_EQ(renamed.name(0), "r");
        }
    }
}

TEST(MacroLibrary, FilesOfAnotherSizeAreReadAsFarAsTheyGo)
{
    const Bytes two = [] {
        Bytes bytes = record("a", {0xA1, 0x00});
        const Bytes b = record("b", {0xA2, 0x00});
        bytes.insert(bytes.end(), b.begin(), b.begin() + 20); // a cut-off second record
        return bytes;
    }();
    const MacroLibrary short_ = MacroLibrary::fromBytes(two);
    ASSERT_EQ(short_.size(), 2u);
    EXPECT_EQ(short_.name(1), "b");
    EXPECT_EQ(short_.code(1)[0], 0xA2);
    EXPECT_EQ(short_.code(1)[4], 0x00);

    Bytes longer(30000, 0);
    std::ranges::copy(record("c", {0x00}), longer.begin() + 272 * 99);
    std::ranges::fill(longer.begin() + 27200, longer.end(), 0xEE);
    const MacroLibrary long_ = MacroLibrary::fromBytes(longer);
    ASSERT_EQ(long_.size(), 1u); // moved up from slot 99
    EXPECT_EQ(long_.name(0), "c");
    EXPECT_EQ(long_.bytes().size(), 27200u);

    // Import All keeps the slots past the end of the file.
    MacroLibrary library;
    for (const char* name : {"1", "2", "3"})
        ASSERT_TRUE(library.add(name));
    library.importAll(record("new", {0xFC, 0x00}));
    ASSERT_EQ(library.size(), 3u);
    EXPECT_EQ(library.name(0), "new");
    EXPECT_EQ(library.name(1), "2");
}

TEST_F(LibraryFiles, ExportsAddBinOnlyWhenItIsMissing)
{
    LibraryStore store = open();
    EXPECT_EQ(store.exportOne(0, folder / "abc").value(), folder / "abc.bin");
    EXPECT_EQ(read(folder / "abc.bin").size(), 272u);
    EXPECT_EQ(store.exportOne(0, folder / "def.BIN").value(), folder / "def.BIN");
    EXPECT_EQ(store.exportAll(folder / "all").value(), folder / "all.bin");
    EXPECT_EQ(read(folder / "all.bin"), read(store.file()));

    // The exports import again: one macro is a duplicate, the whole library replaces the slots.
    EXPECT_EQ(store.importOne(folder / "abc.bin").error().message, kMacroExistsMessage);
    ASSERT_TRUE(store.add("other"));
    ASSERT_TRUE(store.importAll(folder / "all.bin"));
    EXPECT_EQ(store.library().size(), 1u); // the file covers all 100 slots, so "other" is gone
    EXPECT_EQ(MacroLibrary::fromBytes(read(store.file())).size(), store.library().size());
}

TEST_F(LibraryFiles, AFailedWriteLeavesTheLibraryAndItsFileAsTheyWere)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file size limit for a process";
#else
    LibraryStore store = open();
    const Bytes before = read(store.file());
    // A file size limit fails the write as a full disk would.
    const auto added = [&] {
        const testing::FileSizeLimit limit(16);
        return store.add("new");
    }();
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().blame, Blame::File);
    EXPECT_EQ(store.library().size(), 1u);
    EXPECT_EQ(read(store.file()), before);
#endif
}

TEST_F(LibraryFiles, AnExistingFileIsNeverReplacedByTheDefault)
{
    const fs::path file = folder / kLibraryFileName;
    write(file, record("mine", {0xA4, 0x24, 0x00}));
    EXPECT_EQ(open().library().name(0), "mine");
    EXPECT_EQ(read(file).size(), 272u); // read, not rewritten

    const fs::path big = folder / "big" / kLibraryFileName;
    write(big, Bytes((1 << 20) + 1, 0));
    const auto refused = LibraryStore::open(big);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().blame, Blame::File);
    EXPECT_EQ(fs::file_size(big), (1u << 20) + 1);
}

TEST(MacroLibrary, LivesWhereThePathOptionSays)
{
    EXPECT_EQ(libraryPath(""), userDataFolder() / "Tarvik-Macro.bin");
    EXPECT_EQ(libraryPath("/srv/macros/"), fs::path("/srv/macros/Tarvik-Macro.bin"));
}

} // namespace
} // namespace tarvik::macros
