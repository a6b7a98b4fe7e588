/*
 * Looks up a compiled-in layout resource by name and views its bytes as text, blaming a missing
 * one on the program.
 */
#include "skin/layout/LayoutResources.h"

#include <string>

namespace tarvik::skin {

Result<std::string_view> layoutResourceText(std::string_view name)
{
    const auto bytes = findEmbedded(layoutResources(), name);
    if (!bytes)
        return programError("There is no compiled-in layout resource \"" + std::string(name) + "\".");
    return std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

} // namespace tarvik::skin
