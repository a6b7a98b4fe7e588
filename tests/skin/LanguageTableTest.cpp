/*
 * Tests the language-table layer: tokenizeLanguageText splits decoded text into quoted or
 * blank-separated tokens that carry their line and running number, and LanguageTable::parse turns
 * UTF-16LE bytes into a case-insensitive key map read only from the section named after the
 * resource. FindId maps a caption back to a "Str" id by searching several tables, and the retext
 * helper then reads that id from another table. The shipped lang1..lang3 resources are checked
 * byte by byte and against kAllIds. The EngineerTermTable tests cover a fixed 144-row, two-column
 * term list and choose its column from the LC_ALL, LC_MESSAGES and LANG variables. Only the
 * environment test touches shared state, and it restores the three variables it changes.
 */
#include "skin/language/LanguageTable.h"
#include "skin/language/EngineerTermTable.h"
#include "skin/language/LanguageFile.h"
#include "skin/language/LanguageResources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace tarvik::skin {
namespace {

// UTF-16LE bytes of `text`, behind the byte-order mark FF FE unless `bom` is false.
std::vector<std::uint8_t> utf16(std::u16string_view text, bool bom = true)
{
    // The mark, when wanted, goes in first so that parse sees FF FE ahead of any code unit.
    std::vector<std::uint8_t> bytes;
    if (bom)
        bytes = {0xFF, 0xFE};
    for (char16_t unit : text) {
        // Low byte first, then high byte, so '[' (U+005B) becomes 5B 00, which the no-mark case
        // expects to see reported as "found 5B 00". Surrogates are copied unit by unit, so tests
        // can build unpaired ones on purpose.
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

// Uses EXPECT rather than ASSERT because gtest's fatal assertions can only be used in functions
// that return void; a failed parse is recorded and the test goes on.
LanguageTable parsed(std::u16string_view text, std::string_view name = "lang1")
{
    auto table = LanguageTable::parse(utf16(text), name);
    // error() is only read when the result failed, since the conditional picks "" otherwise.
    EXPECT_TRUE(table.ok()) << (table.ok() ? "" : table.error().message);
    // On failure a default-constructed, empty table is returned, so later checks fail on content
    // instead of stopping the test.
    return table.ok() ? std::move(table).value() : LanguageTable();
}

// Every text id of the language tables, in table order; "Str234" is in table 2 only.
const std::vector<std::string> kAllIds = {
    "Str001", "Str002", "Str016", "Str003", "Str004", "Str005", "Str006", "Str007", "Str008", "Str009",
    "Str010", "Str011", "Str012", "Str013", "Str014", "Str015", "Str020", "Str021", "Str022", "Str100",
    "Str101", "Str102", "Str103", "Str104", "Str105", "Str106", "Str107", "Str110", "Str111", "Str112",
    "Str113", "Str114", "Str115", "Str116", "Str117", "Str118", "Str119", "Str120", "Str121", "Str122",
    "Str123", "Str124", "Str125", "Str126", "Str130", "Str131", "Str132", "Str133", "Str134", "Str135",
    "Str136", "Str137", "Str138", "Str139", "Str140", "Str141", "Str142", "Str143", "Str144", "Str145",
    "Str146", "Str147", "Str148", "Str149", "Str200", "Str201", "Str202", "Str203", "Str204", "Str205",
    "Str206", "Str207", "Str208", "Str210", "Str211", "Str212", "Str213", "Str214", "Str220", "Str221",
    "Str222", "Str223", "Str230", "Str231", "Str232", "Str233", "Str234", "Str240", "Str241", "Str242",
    "Str243", "Str250", "Str251", "Str252", "Str253", "Str254", "Str260", "Str261", "Str262", "Str263",
    "Str264", "Str265", "Str266", "Str267", "Str268", "Str269", "Str277", "Str270", "Str271", "Str272",
    "Str273", "Str274", "Str275", "Str276", "Str280", "Str281", "Str282", "Str283", "Str284", "Str285",
    "Str286", "Str290", "Str291", "Str292", "Str293", "Str300", "Str301", "Str302", "Str303", "Str304",
    "Str305", "Str306", "Str307", "Str308", "Str309", "Str310", "Str311", "Str400", "Str401", "Str402",
    "Str404", "Str405", "Str406", "Str407", "Str408", "Str409", "Str432", "Str433", "Str434", "Str435",
    "Str410", "Str411", "Str412", "Str413", "Str414", "Str415", "Str416", "Str417", "Str418", "Str419",
    "Str450", "Str451", "Str454", "Str455", "Str456", "Str457", "Str458", "Str420", "Str421", "Str422",
    "Str430", "Str440", "Str441", "Str442", "Str500", "Str501", "Str502", "Str510", "Str511", "Str512",
    "Str520", "Str521", "Str600", "Str601", "Str602", "Str603", "Str604", "Str605", "Str606", "Str610",
    "Str611", "Str612", "Str613", "Str614", "Str620", "Str621", "Str700", "Str701", "Str702", "Str703",
    "Str704", "Str705", "Str706", "Str707",
};

// ---------------------------------------------------------------------------------------------
// Tokenizer

TEST(LanguageTokenizer, QuotingRules)
{
    // Each case pairs a raw text with the token texts it must split into.
    struct Case
    {
        const char* text;
        std::vector<std::string> tokens;
    };
    // Worked example for the doubled-quote case: the opening quote starts a quoted token, each ""
    // inside yields one quote, the lone closing quote ends the token, and the blank before x
    // starts a new one, giving `say "hi"` and `x`.
    const Case cases[] = {
        {"a b\tc\r\nd", {"a", "b", "c", "d"}},
        {"  \r\n\r\n\t ", {}},                         // empty lines vanish
        {"\"Str210=Left Key\"", {"Str210=Left Key"}},  // quoted: spaces kept, quotes gone
        {"\"say \"\"hi\"\"\" x", {"say \"hi\"", "x"}}, // a doubled quote stands for one
        {"\"\"\"\"", {"\""}},                          // a token of one quote
        {"\"\" a", {"", "a"}},                         // an empty quoted token
        {"\"Str1=\"", {"Str1="}},                      // an empty value
        {"x\"y z\"", {"x\"y", "z\""}},                 // a quote inside a token is plain
        {"\"a\r\nb\"", {"a\r\nb"}},                    // quotes hold line ends too
        {"[lang1]\r\n\"A=1\"\r\nB=2 \"C=3 4\"\r\n", {"[lang1]", "A=1", "B=2", "C=3 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto tokens = tokenizeLanguageText(c.text, "lang1");
        ASSERT_TRUE(tokens.ok()) << tokens.error().message;
        // Only the texts are compared here; positions are checked in the next test.
        std::vector<std::string> texts;
        for (const LanguageToken& token : *tokens)
            texts.push_back(token.text);
        EXPECT_EQ(texts, c.tokens);
    }
}

TEST(LanguageTokenizer, TokensKnowTheirLineAndNumber)
{
    auto tokens = tokenizeLanguageText("[lang1]\r\n\r\n\"a=1\" b=2\r\n\"c=x\r\ny\" d=", "lang1");
    ASSERT_TRUE(tokens.ok());
    ASSERT_EQ(tokens->size(), 5u);
    const int lines[] = {1, 3, 3, 4, 5};
    for (std::size_t i = 0; i < tokens->size(); ++i) {
        // number counts tokens from 1 across the whole text, not per line.
        EXPECT_EQ((*tokens)[i].number, static_cast<int>(i) + 1);
        EXPECT_EQ((*tokens)[i].line, lines[i]) << (*tokens)[i].text;
    }
}

// ---------------------------------------------------------------------------------------------
// Parsing

TEST(LanguageTable, EntriesOfTheOwnSection)
{
    // The text mixes quoted and bare entries, keys in several letter cases, an [other] section, a
    // second header [LANG1] that reopens the own section, and Str210 given twice.
    const LanguageTable table = parsed(u"[lang1]\r\n"
                                       u"\"FontName=Arial Narrow\"\r\n"
                                       u"Title=Mouse\r\n"
                                       u"\"Str210=Left Key\"\r\n"
                                       u"\"STR211=\"\r\n"
                                       u"\"str212=a=b\"\r\n"
                                       u"\"Str213=say \"\"x\"\"\"\r\n"
                                       u"\"Str214=左鍵\"\r\n"
                                       u"\"Str215=\xD83D\xDE00\"\r\n" // U+1F600 as a surrogate pair
                                       u"[other]\r\n"
                                       u"\"Str300=elsewhere\"\r\n"
                                       u"[LANG1]\r\n"
                                       u"\"Str301=back home\"\r\n"
                                       u"\"Str210=second\"\r\n");
    EXPECT_EQ(table.resourceName(), "lang1");
    EXPECT_EQ(table.fontName(), "Arial Narrow");
    EXPECT_EQ(table.title(), "Mouse");
    EXPECT_EQ(table.Text("Str210"), "Left Key"); // the first of a key given twice counts
    EXPECT_EQ(table.Text("sTR210"), "Left Key"); // keys in any letter case
    EXPECT_EQ(table.Text("Str211"), "");         // an empty value
    EXPECT_TRUE(table.contains("str211"));
    EXPECT_EQ(table.Text("Str212"), "a=b"); // the key runs to the first "="
    EXPECT_EQ(table.Text("Str213"), "say \"x\"");
    EXPECT_EQ(table.Text("Str214"), "左鍵");
    // The surrogate pair D83D DE00 is joined into U+1F600 and stored as its four UTF-8 bytes.
    EXPECT_EQ(table.Text("Str215"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(table.Text("Str300"), ""); // other sections are not read
    EXPECT_FALSE(table.contains("Str300"));
    EXPECT_EQ(table.Text("Str301"), "back home");
    EXPECT_EQ(table.Text("Str999"), ""); // a missing id gives an empty text
    EXPECT_FALSE(table.contains("Str999"));
    // The nine keys are FontName, Title, Str210 to Str215 and Str301. The repeated Str210 and the
    // [other] entry Str300 add nothing, and FontName and Title count toward size().
    EXPECT_EQ(table.size(), 9u);
}

TEST(LanguageTable, MissingFontNameAndTitleAreEmpty)
{
    // A header alone is a valid table with no entries.
    const LanguageTable table = parsed(u"[lang2]", "lang2");
    EXPECT_EQ(table.fontName(), "");
    EXPECT_EQ(table.title(), "");
    EXPECT_EQ(table.size(), 0u);
    // A default-constructed table also answers every id with an empty text.
    EXPECT_EQ(LanguageTable().Text("Str001"), "");
}

TEST(LanguageTable, BadInputIsAFileErrorWithResourceAndPlace)
{
    // A case holds a label, the raw bytes and the fragments the error message must contain.
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> inMessage;
    };
    // utf16 of "[lang1]" is 2 mark bytes plus 7 units of 2 bytes, which is 16 bytes. Appending
    // 0x41 makes 17 bytes, so the half unit starts at byte offset 16.
    std::vector<std::uint8_t> odd = utf16(u"[lang1]");
    odd.push_back(0x41);
    const Case cases[] = {
        {"odd length", odd, {"byte offset 16", "half a UTF-16 code unit", "odd length of 17 bytes"}},
        {"no bytes at all", {}, {"line 1", "no UTF-16LE byte-order mark FF FE", "an empty resource"}},
        {"no byte-order mark",
         utf16(u"[lang1]\r\n\"Str1=a\"", false),
         {"line 1", "byte-order mark FF FE", "found 5B 00"}},
        {"big-endian mark", {0xFE, 0xFF, 0x00, 0x5B}, {"line 1", "byte-order mark FF FE", "found FE FF"}},
        {"unterminated quote",
         utf16(u"[lang1]\r\n\"Str1=a\"\r\n\"Str2=b\r\n"),
         {"line 3, token 3", "unterminated quote"}},
        {"text after a closing quote",
         utf16(u"[lang1]\r\n\"Str1=a\"b"),
         {"line 2, token 2", "after the closing quote"}},
        {"missing section header",
         utf16(u"\"Str1=a\"\r\n"),
         {"line 1, token 1", "section header [lang1]", "Str1=a"}},
        {"header of another section", utf16(u"[lang2]\r\n\"Str1=a\""), {"line 1, token 1", "[lang1]"}},
        {"empty text", utf16(u"\r\n"), {"line 1, token 1", "no section header [lang1]"}},
        {"token with no =",
         utf16(u"[lang1]\r\nStr1=a\r\n\r\nbroken"),
         {"line 4, token 3", "no \"=\"", "broken"}},
        {"quoted token with no =", utf16(u"[lang1]\r\n\"Left Key\""), {"line 2, token 2", "no \"=\""}},
        {"long token with no =",
         utf16(u"[lang1] \"請在按鍵定義介面中選擇鍵盤模式切換鍵後生效\""),
         {"line 1, token 2", "found \"請在按鍵定義介面中選擇鍵盤\"...", "no \"=\""}},
        {"unpaired high surrogate at the end",
         utf16(u"[lang1]\r\n\xD800"),
         {"line 2", "high surrogate D800", "offset 20"}},
        {"high surrogate before a plain unit",
         utf16(u"[lang1]\r\n\"A=\xDBFF"
               u"a\""),
         {"line 2", "high surrogate DBFF"}},
        {"lone low surrogate", utf16(u"[lang1]\r\n\r\n\"A=\xDC00\""), {"line 3", "low surrogate DC00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case is parsed as "lang1", so every message must quote that name.
        const auto table = LanguageTable::parse(c.bytes, "lang1");
        ASSERT_FALSE(table.ok());
        // Blame::File marks faults in the resource contents; the load tests below expect
        // Blame::Program for a bad table number.
        EXPECT_EQ(table.error().blame, Blame::File);
        EXPECT_NE(table.error().message.find("\"lang1\""), std::string::npos) << table.error().message;
        for (const std::string& part : c.inMessage)
            EXPECT_NE(table.error().message.find(part), std::string::npos)
                << "'" << part << "' not in: " << table.error().message;
    }
}

TEST(LanguageTable, EveryTruncationOfAShippedTableFailsCleanlyOrLoads)
{
    // findEmbedded returns an optional byte range, and first(length) takes its prefixes of 0 up to
    // size-1 bytes. Some prefixes are still valid tables because they end after a complete entry,
    // so only failures are checked: each must blame the file and carry a message. The cuts also
    // fall inside the mark, code units, surrogate pairs and quotes.
    const auto bytes = findEmbedded(languageResources(), "lang2");
    ASSERT_TRUE(bytes.has_value());
    for (std::size_t length = 0; length < bytes->size(); ++length) {
        const auto table = LanguageTable::parse(bytes->first(length), "lang2");
        if (!table.ok()) {
            EXPECT_EQ(table.error().blame, Blame::File);
            EXPECT_FALSE(table.error().message.empty());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The shipped tables

TEST(ShippedLanguageTables, AreCompiledInAsUtf16WithCrLf)
{
    // The embedded set holds exactly the three language files.
    const auto files = languageResources();
    ASSERT_EQ(files.size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        const std::string name = "lang" + std::to_string(n);
        SCOPED_TRACE(name);
        const auto bytes = findEmbedded(files, name);
        ASSERT_TRUE(bytes.has_value());
        // At least 6 bytes means the mark is followed by at least two code units, which keeps the
        // reads at index 1 and at size-2 in range.
        ASSERT_GE(bytes->size(), 6u);
        EXPECT_EQ((*bytes)[0], 0xFF);
        EXPECT_EQ((*bytes)[1], 0xFE);
        // Every LF comes after a CR; the text ends with a line end.
        std::size_t lineEnds = 0;
        // Steps through the 2-byte units after the mark. A unit 0A 00 is an LF, and the unit just
        // before it must be 0D 00; counting LFs gives the number of lines.
        for (std::size_t i = 2; i + 1 < bytes->size(); i += 2)
            if ((*bytes)[i] == '\n' && (*bytes)[i + 1] == 0) {
                ++lineEnds;
                // Guarantees that the unit before the LF lies after the mark, so i-2 reads text.
                ASSERT_GE(i, 4u);
                EXPECT_EQ((*bytes)[i - 2], '\r');
                EXPECT_EQ((*bytes)[i - 1], 0);
            }
        // size-2 is the low byte of the last unit, so the text must end with LF.
        EXPECT_EQ((*bytes)[bytes->size() - 2], '\n');
        // The section header, then one quoted entry line per key.
        const auto text = decodeUtf16Le(*bytes, name);
        ASSERT_TRUE(text.ok());
        // "[langN]\r\n" is 9 characters: 7 for the header and 2 for CR LF.
        EXPECT_EQ(text->substr(0, 9), "[" + name + "]\r\n");
        const auto tokens = tokenizeLanguageText(*text, name);
        ASSERT_TRUE(tokens.ok());
        // Each line holds exactly one token, the header or one quoted entry, so the LF count must
        // equal the token count.
        EXPECT_EQ(lineEnds, tokens->size());
        // Entries are FontName and Title plus 204 ids in table 2, or 203 in tables 1 and 3, which
        // lack Str234.
        const std::size_t entries = n == 2 ? 206 : 205;
        EXPECT_EQ(tokens->size(), 1 + entries);
    }
}

TEST(ShippedLanguageTables, LoadAndHoldEveryId)
{
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // load takes a 1-based table number and names the table "lang" followed by that number.
        const auto table = LanguageTable::load(n);
        ASSERT_TRUE(table.ok()) << table.error().message;
        EXPECT_EQ(table->resourceName(), "lang" + std::to_string(n));
        std::size_t ids = 0;
        for (const std::string& id : kAllIds) {
            // Every id is expected present, except Str234 outside table 2.
            const bool expected = id != "Str234" || n == 2;
            EXPECT_EQ(table->contains(id), expected) << id;
            // A non-empty Text for exactly the present ids shows that no shipped entry has an
            // empty value.
            EXPECT_EQ(!table->Text(id).empty(), expected) << id;
            ids += table->contains(id) ? 1 : 0;
        }
        // 203 is the 204 ids of kAllIds minus Str234.
        EXPECT_EQ(ids, n == 2 ? 204u : 203u);
        EXPECT_EQ(table->size(), ids + 2); // plus FontName and Title, nothing else
        EXPECT_FALSE(table->title().empty());
    }
    // Cross-checks the id list's own length, so a dropped or added id in kAllIds shows up here.
    EXPECT_EQ(kAllIds.size(), 204u);
}

TEST(ShippedLanguageTables, FontNamesTitlesAndSampleTexts)
{
    // shipped() is indexed from 0, so index 0 is lang1 and index 2 is lang3.
    const LanguageTable& one = LanguageTable::shipped()[0];
    const LanguageTable& two = LanguageTable::shipped()[1];
    const LanguageTable& three = LanguageTable::shipped()[2];
    EXPECT_EQ(one.fontName(), "Arial Narrow");
    EXPECT_EQ(two.fontName(), "Microsoft JhengHei");
    EXPECT_EQ(three.fontName(), "Arial Narrow");
    EXPECT_EQ(one.title(), "Gaming Mouse");
    EXPECT_EQ(two.title(), "Tarvik 電競滑鼠");
    EXPECT_EQ(three.title(), "Tarvik Gaming Mouse");

    struct Case
    {
        const LanguageTable& table;
        const char* id;
        const char* text;
    };
    // Table 1 gives "Stop" to both Str271 and Str401, and table 2 gives "停止" to Str271 and Str284.
    // The FindId tests rely on these shared texts.
    const Case cases[] = {
        {one, "Str001", "Reset"},
        {one, "Str011", "简体中文"},
        {one, "Str012", "Language2"},
        {one, "Str013", "English"},
        {one, "Str200", "*"},
        {one, "Str210", "Left Key"},
        {one, "Str222", "CPI +"},
        {one, "Str271", "Stop"},
        {one, "Str401", "Stop"},
        {one, "Str433", "Delect Macro"},
        {one, "Str605", "5.56mm Fire"},
        {one, "Str700", "'Back'+'Right Key' Switch LED Mode"},
        {one, "Str020",
         "Please select the keyboard mode switch button to take effect after the key definition interface"},
        {two, "Str001", "配置1"},
        {two, "Str011", "簡體中文"},
        {two, "Str210", "左鍵"},
        {two, "Str234", "瞄準鍵"},
        {two, "Str271", "停止"},
        {two, "Str284", "停止"},
        {two, "Str401", "停止記錄"},
        {two, "Str430", "確認清空巨集嗎？"},
        {two, "Str705", "'後退'+'右鍵'組合鍵切換辦公/遊戲模式"},
        {two, "Str707", "使能槍鍵切換辦公/遊戲模式"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.table.Text(c.id), c.text) << c.table.resourceName() << " " << c.id;
}

TEST(ShippedLanguageTables, TableThreeIsTableOneWithItsDifferences)
{
    // These are the eight ids whose lang3 text differs from lang1; every other id in kAllIds must
    // read the same in both tables, Str234 included, which is empty in both.
    const std::pair<const char*, const char*> differences[] = {
        {"Str001", "Confirm 1"},    {"Str011", "Language1"},
        {"Str013", "Language3"},    {"Str022", "Not find the specified device"},
        {"Str601", "M16 Fire"},     {"Str602", "M4 Fire"},
        {"Str605", "TOMPSON Fire"}, {"Str606", "UZI Fire"},
    };
    const LanguageTable& one = LanguageTable::shipped()[0];
    const LanguageTable& three = LanguageTable::shipped()[2];
    for (const std::string& id : kAllIds) {
        std::optional<std::string> differs;
        // A linear scan of the eight pairs; differs stays empty when the id is not listed.
        for (const auto& [diffId, text] : differences)
            if (id == diffId)
                differs = text;
        if (differs) {
            EXPECT_EQ(three.Text(id), *differs) << id;
            // Also requires lang1 to differ, so the list cannot hold an id whose text is the same
            // in both tables.
            EXPECT_NE(one.Text(id), *differs) << id;
        } else {
            EXPECT_EQ(three.Text(id), one.Text(id)) << id;
        }
    }
}

TEST(ShippedLanguageTables, LoadOutsideOneToThreeIsOurFault)
{
    // 0, 4 and -1 lie outside 1..3; the result blames the program, not a resource file.
    for (int n : {0, 4, -1}) {
        const auto table = LanguageTable::load(n);
        ASSERT_FALSE(table.ok());
        EXPECT_EQ(table.error().blame, Blame::Program);
    }
}

// ---------------------------------------------------------------------------------------------
// FindId

TEST(FindId, OverTheShippedTables)
{
    struct Case
    {
        const char* text;
        const char* id;
    };
    // FindId with no tables argument searches the shipped tables and forms keys as "Str" plus N
    // without leading zeros. A shipped key like "Str001" is therefore never formed, so "Reset"
    // finds nothing, while "Office Mode" matches Str251 but not Str004. When several ids hold a
    // text, the last hit in the search order wins, as with Str401 over Str271.
    const Case cases[] = {
        {"Reset", ""},                         // table 1 "Str001": below Str100, never found
        {"Confirm 1", ""},                     // table 3 "Str001"
        {"Not find the specified device", ""}, // table 3 "Str022"
        {"Advanced", ""},                      // "Str007" only
        {"Stop", "Str401"},                    // "Str271" and "Str401": the higher id wins
        {"停止", "Str284"},                    // table 2 "Str271" and "Str284"
        {"Office Mode", "Str251"},             // "Str004" is not found, "Str251" is
        {"OK", "Str511"},                      // "Str420", "Str421", "Str511"
        {"Confirm", "Str620"},                 // "Str501", "Str620"
        {"Left Key", "Str210"},
        {"左鍵", "Str210"},
        {"瞄準鍵", "Str260"},     // table 2 "Str234" and "Str260"
        {"M16A4 Fire", "Str601"}, // table 1 only
        {"M16 Fire", "Str601"},   // table 3 only
        {"*", "Str200"},
        {"6400", "Str311"},
        {"Enable Gun Key Switch Office/Gaming Mode", "Str707"},
        {"left key", ""}, // texts compare exactly
        {"Left Key ", ""},
        {"My Macro", ""},            // a macro name is no table text
        {"Tarvik Gaming Mouse", ""}, // "Title" is not a Str key
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageTable::FindId(c.text), c.id) << c.text;
}

TEST(FindId, KeysWithoutLeadingZerosAndTheLastMatchWins)
{
    // Table a holds keys with and without leading zeros, a key at the upper limit 800 and keys
    // beyond it, plus "y" under both Str100 and Str200.
    const LanguageTable a =
        parsed(u"[lang1] \"Str5=five\" \"Str005=zero-five\" \"Str300=x\" \"Str800=end\" "
               u"\"Str801=beyond\" \"Str1000=far\" \"Str0100=padded\" \"Str100=y\" \"Str200=y\"");
    const LanguageTable b = parsed(u"[lang2] \"Str150=x\" \"Str120=y\"", "lang2");
    // The order matters: each table in turn, each N rising up to 800, keeping the last hit. "x" is
    // Str300 in a but Str150 in b, so b's Str150 is returned. For "", every missing key reads as
    // empty, and the last key tried in b is Str800.
    const LanguageTable tables[] = {a, b};
    struct Case
    {
        const char* text;
        const char* id;
    };
    const Case cases[] = {
        {"five", "Str5"},                   // the key is formed without leading zeros
        {"zero-five", ""},                  // so "Str005" is never read
        {"padded", ""},                     // nor "Str0100"
        {"end", "Str800"},                  // the last number tried
        {"beyond", ""},                     // past 800
        {"far", ""},       {"x", "Str150"}, // a later table beats an earlier one, even with a lower number
        {"y", "Str120"},   {"nothing", ""},
        {"", "Str800"}, // a missing key reads as empty: taken as written, "" finds the last one
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageTable::FindId(c.text, tables), c.id) << c.text;
    // Within table a alone, "y" is found under Str100 and Str200, and the higher number wins.
    EXPECT_EQ(LanguageTable::FindId("y", std::span(tables, 1)), "Str200"); // within a table, the higher N
    // With no tables at all, nothing matches and the id is empty.
    EXPECT_EQ(LanguageTable::FindId("x", {}), "");
}

// Re-texting a button caption: FindId, then Text of the now current table; no id keeps it.
std::string retext(const std::string& caption, const LanguageTable& current)
{
    // The id is looked up over all shipped tables, not only the one the caption came from. For
    // example, "Stop" gives Str401, and table 2's Str401 is "停止記錄".
    const std::string id = LanguageTable::FindId(caption);
    return id.empty() ? caption : current.Text(id);
}

TEST(FindId, RetextingCaptionsIntoAnotherTable)
{
    const LanguageTable& one = LanguageTable::shipped()[0];
    const LanguageTable& two = LanguageTable::shipped()[1];
    EXPECT_EQ(retext("Left Key", two), "左鍵");
    EXPECT_EQ(retext("Stop", two), "停止記錄"); // through "Str401", not "Str271"
    EXPECT_EQ(retext("My Macro", two), "My Macro");
    EXPECT_EQ(retext("左鍵", one), "Left Key");
    // "瞄準鍵" resolves to Str260, as the FindId cases show, and table 1 reads that id as "AIM Key".
    EXPECT_EQ(retext("瞄準鍵", one), "AIM Key");
    EXPECT_EQ(one.Text("Str999"), "");
}

// ---------------------------------------------------------------------------------------------
// EngineerTermTable

TEST(EngineerTermTable, EveryRowHasBothTexts)
{
    // With 144 rows, the valid indices are 0..143; the loop requires both columns to be filled in
    // every row.
    ASSERT_EQ(kEngineerTerms.size(), 144u);
    for (std::size_t k = 0; k < kEngineerTerms.size(); ++k) {
        EXPECT_FALSE(kEngineerTerms[k].english.empty()) << k;
        EXPECT_FALSE(kEngineerTerms[k].chinese.empty()) << k;
    }
    // Both tables are constexpr, and the static_assert shows that EngineerTerm can be evaluated at
    // compile time.
    constexpr EngineerTermTable english(EngineerColumn::English);
    constexpr EngineerTermTable chinese(EngineerColumn::Chinese);
    static_assert(english.EngineerTerm(0) == "Office Mode");
    struct Case
    {
        int k;
        const char* english;
        const char* chinese;
    };
    // The last two cases show that the indices -1 and 144, just outside the table, give an empty
    // text in both columns.
    const Case cases[] = {
        {0, "Office Mode", "办公模式"},
        {2, "Profile3", "按键模式3"},
        {13, "Load Patch Code", "载入Patch Code"},
        {54, "(Hex)", "(16进制)"},
        {98, "'Back'+'Right Key'", "'后退'+'右键'组合键"},
        {107, "Enable Gun Key Switch Gaimg Mode", "使能枪键进行游戏模式切换"},
        {143, "Delect Fire Key", "删除枪键"},
        {-1, "", ""},
        {144, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(english.EngineerTerm(c.k), c.english) << c.k;
        EXPECT_EQ(chinese.EngineerTerm(c.k), c.chinese) << c.k;
    }
    EXPECT_EQ(kEngineerFontName, "MS Sans Serif");
}

TEST(EngineerTermTable, ColumnFromTheLocaleName)
{
    struct Case
    {
        const char* locale;
        EngineerColumn column;
    };
    // By these cases, only language zh with region CN picks the Chinese column. Letter case, a "-"
    // or "_" separator, a Hans script part and any codeset or "@" modifier do not change that. A
    // bare zh, other zh regions, CN with another language, C, POSIX and an empty name all give
    // English.
    const Case cases[] = {
        {"zh_CN.UTF-8", EngineerColumn::Chinese},
        {"zh_CN", EngineerColumn::Chinese},
        {"zh_CN.utf8", EngineerColumn::Chinese},
        {"zh_CN.GB18030", EngineerColumn::Chinese},
        {"zh_CN@pinyin", EngineerColumn::Chinese},
        {"zh-CN", EngineerColumn::Chinese},
        {"ZH_cn", EngineerColumn::Chinese},
        {"zh_Hans_CN", EngineerColumn::Chinese},
        {"zh_TW.UTF-8", EngineerColumn::English}, // Windows 1028, not 2052
        {"zh_HK", EngineerColumn::English},
        {"zh_SG.UTF-8", EngineerColumn::English},
        {"zh", EngineerColumn::English},
        {"en_US.UTF-8", EngineerColumn::English},
        {"en_CN", EngineerColumn::English},
        {"de_DE@euro", EngineerColumn::English},
        {"C", EngineerColumn::English},
        {"C.UTF-8", EngineerColumn::English},
        {"POSIX", EngineerColumn::English},
        {"", EngineerColumn::English},
        {"_CN", EngineerColumn::English},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engineerColumnForLocale(c.locale), c.column) << c.locale;
}

TEST(EngineerTermTable, LocaleNameFromLcAllThenLcMessagesThenLang)
{
    struct Case
    {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    // The first variable that is neither null nor empty wins, in the order LC_ALL, LC_MESSAGES,
    // LANG; when none qualifies the name is empty.
    const Case cases[] = {
        {"zh_CN.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", "zh_CN.UTF-8"},
        {nullptr, "en_US.UTF-8", "zh_CN.UTF-8", "en_US.UTF-8"},
        {"", "", "zh_CN.UTF-8", "zh_CN.UTF-8"}, // empty counts as unset
        {nullptr, nullptr, "zh_CN", "zh_CN"},
        {nullptr, nullptr, nullptr, ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engineerLocaleName(c.lcAll, c.lcMessages, c.lang), c.expected);
}

TEST(EngineerTermTable, FromTheEnvironment)
{
    // Keeps this process's variables as they were.
    struct Saved
    {
        const char* name;
        std::optional<std::string> value;
    };
    // Values are copied into strings because a later setenv or unsetenv may invalidate the pointer
    // getenv returned.
    std::vector<Saved> saved;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        ::unsetenv(name);
    }

    ::setenv("LANG", "zh_CN.UTF-8", 1);
    // With LANG alone set, its value is the locale name and selects the Chinese column.
    EXPECT_EQ(systemLocaleName(), "zh_CN.UTF-8");
    EXPECT_EQ(EngineerTermTable::fromSystemLocale().column(), EngineerColumn::Chinese);
    ::setenv("LC_MESSAGES", "en_GB.UTF-8", 1);
    // LC_MESSAGES now outranks LANG and turns the column to English.
    EXPECT_EQ(EngineerTermTable::fromSystemLocale().column(), EngineerColumn::English);
    ::setenv("LC_ALL", "zh_CN", 1);
    // LC_ALL outranks both, so row 0 is read from the Chinese column.
    EXPECT_EQ(EngineerTermTable::fromSystemLocale().EngineerTerm(0), "办公模式");

    // Restores or removes each variable, so later tests in the same process see the environment
    // they started with.
    for (const Saved& s : saved)
        if (s.value)
            ::setenv(s.name, s.value->c_str(), 1);
        else
            ::unsetenv(s.name);
}

} // namespace
} // namespace tarvik::skin
