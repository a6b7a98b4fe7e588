/*
 * Builds a case-insensitive map from key to text out of one language resource and answers lookups
 * on it. parse decodes and tokenizes the bytes, then requires the resource's own section header as
 * the first token. It walks the remaining tokens and flips a flag at each "[section]" token, so
 * that only entries of the resource's own section are kept. load finds resource "lang<n>" among
 * the embedded files and parses it, and shipped loads all three tables once into a function-local
 * static array. Text, contains and FindId all fold the key to ASCII lower case, the same folding
 * parse applies when storing.
 */
#include "skin/language/LanguageTable.h"

#include "skin/language/LanguageFile.h"
#include "skin/language/LanguageResources.h"

#include <array>

namespace tarvik::skin {
namespace {

// Only ASCII A to Z are lowered. Bytes of multi-byte UTF-8 characters are all 0x80 or above, so
// they pass unchanged.
std::string foldCase(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// "[name]" gives name; anything else is no section header.
bool sectionName(std::string_view token, std::string_view& name)
{
    // The token must be at least "[]" long; "[]" itself gives an empty name.
    if (token.size() < 2 || token.front() != '[' || token.back() != ']')
        return false;
    name = token.substr(1, token.size() - 2);
    return true;
}

// A token as an error message shows it: quoted, cut after 40 bytes (at a character boundary).
std::string shown(std::string_view token)
{
    constexpr std::size_t kShownBytes = 40;
    if (token.size() <= kShownBytes)
        return "\"" + std::string(token) + "\"";
    std::size_t cut = kShownBytes;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. Stepping back over them puts the cut
    // at the start of a character, so the shown prefix never ends in the middle of one. token[40]
    // exists here because the size is above 40.
    while (cut > 0 && (static_cast<unsigned char>(token[cut]) & 0xC0) == 0x80)
        --cut;
    return "\"" + std::string(token.substr(0, cut)) + "\"...";
}

Error tokenError(std::string_view resourceName, const LanguageToken& token, std::string_view what)
{
    return fileError("language table \"" + std::string(resourceName) + "\": line " +
                     std::to_string(token.line) + ", token " + std::to_string(token.number) + ": " +
                     std::string(what));
}

} // namespace

Result<LanguageTable> LanguageTable::parse(std::span<const std::uint8_t> bytes, std::string_view resourceName)
{
    auto text = decodeUtf16Le(bytes, resourceName);
    if (!text)
        return text.error();
    auto tokens = tokenizeLanguageText(*text, resourceName);
    if (!tokens)
        return tokens.error();

    // Used only in messages; the check below compares folded names, so "[LANG1]" is accepted for
    // "lang1".
    const std::string header = "[" + std::string(resourceName) + "]";
    std::string_view name;
    if (tokens->empty())
        return fileError("language table \"" + std::string(resourceName) +
                         "\": line 1, token 1: no section header " + header + " (the text is empty)");
    const LanguageToken& first = tokens->front();
    if (!sectionName(first.text, name) || foldCase(name) != foldCase(resourceName))
        return tokenError(resourceName, first,
                          "expected the section header " + header + ", found " + shown(first.text));

    LanguageTable table;
    table.m_resourceName = std::string(resourceName);
    // Starts true because the first token was just checked to be the table's own header. A header
    // with another name turns the flag off until the own name appears again.
    bool inOwnSection = true;
    for (std::size_t i = 1; i < tokens->size(); ++i) {
        const LanguageToken& token = (*tokens)[i];
        if (sectionName(token.text, name)) {
            inOwnSection = foldCase(name) == foldCase(resourceName);
            continue;
        }
        // Even outside the own section, every token must be a header or contain '='. The split is
        // at the first '=', so "a=b=c" gives key a and value "b=c".
        const auto eq = token.text.find('=');
        if (eq == std::string::npos)
            return tokenError(resourceName, token,
                              "expected key=value or [section], found " + shown(token.text) + " (no \"=\")");
        if (inOwnSection)
            table.m_entries.try_emplace(foldCase(std::string_view(token.text).substr(0, eq)),
                                        token.text.substr(eq + 1));
    }
    return table;
}

Result<LanguageTable> LanguageTable::load(int n)
{
    if (n < 1 || n > kTableCount)
        return Error{Blame::Program,
                     "language table " + std::to_string(n) + " does not exist (tables 1 to 3)"};
    const std::string name = "lang" + std::to_string(n);
    const auto bytes = findEmbedded(languageResources(), name);
    if (!bytes)
        return Error{Blame::Program, "language table \"" + name + "\" is not compiled in"};
    return parse(*bytes, name);
}

std::span<const LanguageTable, LanguageTable::kTableCount> LanguageTable::shipped()
{
    // Runs on the first call only, and the language makes this initialisation run once even when
    // callers are concurrent. A failed load leaves a default-constructed, empty table in its slot,
    // and its error is dropped.
    static const std::array<LanguageTable, kTableCount> tables = [] {
        std::array<LanguageTable, kTableCount> loaded;
        for (int n = 1; n <= kTableCount; ++n)
            if (auto table = load(n))
                loaded[static_cast<std::size_t>(n - 1)] = std::move(table).value();
        return loaded;
    }();
    return tables;
}

const std::string& LanguageTable::Text(std::string_view id) const
{
    // The method returns a reference, so a miss needs an object that outlives the call; this one
    // static empty string serves every miss.
    static const std::string empty;
    const auto it = m_entries.find(foldCase(id));
    return it == m_entries.end() ? empty : it->second;
}

bool LanguageTable::contains(std::string_view id) const { return m_entries.contains(foldCase(id)); }

std::string LanguageTable::FindId(std::string_view text, std::span<const LanguageTable> tables)
{
    std::string found;
    for (const LanguageTable& table : tables)
        for (int n = 0; n <= kFindIdLastNumber; ++n) {
            std::string key = "Str" + std::to_string(n);
            if (table.Text(key) == text)
                found = std::move(key);
        }
    return found;
}

} // namespace tarvik::skin
