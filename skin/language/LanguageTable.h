#pragma once

#include "common/Result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

// `LanguageTable`: id ("Str" and three digits) to text in one language, read from
// one of the compiled-in resources "lang1" to "lang3". Texts are UTF-8.
namespace tarvik::skin {

class LanguageTable
{
public:
    // Tables 1 to 3 are compiled in as "lang1" to "lang3"; table 1 is the one at start-up.
    static constexpr int kTableCount = 3;
    // FindId tries the keys "Str0" to "Str800".
    static constexpr int kFindIdLastNumber = 800;

    // An empty table: every lookup gives an empty text.
    LanguageTable() = default;

    // Reads a table from the bytes of the resource called `resourceName` (for example "lang1"):
    // UTF-16LE behind FF FE; the first token must be the section header "[resourceName]"; every other
    // token is "[section]" or key=value (key up to the first "=", the value may be empty). Entries
    // count only inside the section named after the resource (section names and keys compared
    // without regard to ASCII letter case); of a key given twice there, the first counts.
    // Fails (Blame::File) with the resource name and the line and token of the fault; never throws.
    [[nodiscard]] static Result<LanguageTable> parse(std::span<const std::uint8_t> bytes,
                                                     std::string_view resourceName);

    // Compiled-in table n (1 to 3), resource "lang" + n. A number outside 1..3 is our fault
    // (Blame::Program); a resource that does not parse is the resource's (Blame::File).
    [[nodiscard]] static Result<LanguageTable> load(int n);

    // The three compiled-in tables, loaded once on first use (thread-safe); a table that did not
    // load is left empty here, and `load` reports why.
    static std::span<const LanguageTable, kTableCount> shipped();

    // Text(id): the value of key `id` (any letter case); a missing key gives an empty text.
    const std::string& Text(std::string_view id) const;
    bool contains(std::string_view id) const;

    // "FontName" and "Title"; empty when missing.
    const std::string& fontName() const { return Text("FontName"); }
    const std::string& title() const { return Text("Title"); }

    const std::string& resourceName() const { return m_resourceName; }
    std::size_t size() const { return m_entries.size(); } // number of keys, FontName and Title included

    // FindId(text), the reverse lookup: for each table in order and within it for
    // N = 0 .. 800, the key "Str" + N in plain decimal (no leading zeros: "Str5", "Str210"); whenever
    // its text equals `text` exactly the result becomes that key, so the last match wins (a later
    // table beats an earlier one, a higher N a lower one). No match gives an empty result.
    // As the keys carry no leading zeros, ids below "Str100" are never found ("Reset", table 1's
    // "Str001", finds nothing); "Stop" ("Str271" and "Str401") gives "Str401". Taken as written, a
    // missing key reads as an empty text, so an empty `text` finds "Str800".
    static std::string FindId(std::string_view text, std::span<const LanguageTable> tables);
    // FindId over the three compiled-in tables, as the program does.
    static std::string FindId(std::string_view text) { return FindId(text, shipped()); }

private:
    std::string m_resourceName;
    std::unordered_map<std::string, std::string> m_entries; // key folded to ASCII lower case
};

} // namespace tarvik::skin
