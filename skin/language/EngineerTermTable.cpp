/*
 * Picks the engineer page's label column from a POSIX locale name, the first set of LC_ALL,
 * LC_MESSAGES and LANG.
 */
#include "skin/language/EngineerTermTable.h"

#include "common/Text.h"

#include <cstdlib>
#include <vector>

namespace tarvik::skin {

EngineerColumn engineerColumnForLocale(std::string_view localeName)
{
    // language[_territory][.codeset][@modifier]; only language and territory count.
    const auto end = localeName.find_first_of(".@");
    if (end != std::string_view::npos)
        localeName = localeName.substr(0, end);
    std::vector<std::string_view> parts;
    while (true) {
        // Splits on '_' or '-', so "zh_Hans_CN.UTF-8" gives "zh", "Hans" and "CN". parts always
        // gets at least one entry, so front() is valid even for an empty name, whose lone empty
        // part gives English.
        const auto cut = localeName.find_first_of("_-");
        parts.push_back(localeName.substr(0, cut));
        if (cut == std::string_view::npos)
            break;
        localeName.remove_prefix(cut + 1);
    }
    if (!equalsIgnoringCase(parts.front(), "zh"))
        return EngineerColumn::English;
    // Any part after the language that equals "CN" counts, so a script part may come first.
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (equalsIgnoringCase(parts[i], "CN"))
            return EngineerColumn::Chinese;
    return EngineerColumn::English;
}

std::string_view engineerLocaleName(const char* lcAll, const char* lcMessages, const char* lang)
{
    for (const char* value : {lcAll, lcMessages, lang})
        if (value != nullptr && *value != '\0')
            return value;
    return {};
}

std::string systemLocaleName()
{
    // The getenv texts are copied into the returned string, so the result does not point into the
    // environment.
    return std::string(
        engineerLocaleName(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")));
}

EngineerTermTable EngineerTermTable::fromSystemLocale()
{
    return EngineerTermTable(engineerColumnForLocale(systemLocaleName()));
}

} // namespace tarvik::skin
