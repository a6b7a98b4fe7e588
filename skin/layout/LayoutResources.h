#pragma once

#include "common/EmbeddedFile.h"
#include "common/Result.h"

#include <span>
#include <string_view>

namespace tarvik::skin {

// The compiled-in layout texts: "org" (program options) and "org1" to "org3" (one window layout per
// language), from skin/resources/layout/. Defined by the source tarvik_embed_files generates.
std::span<const EmbeddedFile> layoutResources();

// The text of the compiled-in layout resource `name`; its absence is our fault (Blame::Program).
[[nodiscard]] Result<std::string_view> layoutResourceText(std::string_view name);

// `result` with a failure blamed on us: a compiled-in resource that does not read is a fault of the build.
template <class T>
[[nodiscard]] Result<T> blamingProgram(Result<T> result)
{
    if (!result)
        return programError(result.error().message);
    return result;
}

} // namespace tarvik::skin
