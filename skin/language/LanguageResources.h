#pragma once

#include "common/EmbeddedFile.h"

#include <span>

namespace tarvik::skin {

// The compiled-in language tables "lang1" to "lang3" (skin/resources/lang/lang1.txt .. lang3.txt,
// written by skin/language/make_lang_tables.py). Defined by the source tarvik_embed_files generates.
std::span<const EmbeddedFile> languageResources();

} // namespace tarvik::skin
