#pragma once

#include "common/EmbeddedFile.h"

#include <span>

namespace tarvik::skin {

// The compiled-in pictures: every skin/resources/pictures/<Name>.png under the name <Name>.
// Defined by the source tarvik_embed_files generates.
std::span<const EmbeddedFile> pictureResources();

} // namespace tarvik::skin
