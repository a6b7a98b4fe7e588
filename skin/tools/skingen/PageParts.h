#pragma once
// The large pictures, one function each (see Pages.cpp and Frames.cpp).

#include "Design.h"

#include <QImage>

namespace tarvik::skingen {

// Frames.cpp: the window and the dialog frames.
QImage background(const Design& design);
QImage messageFrame();
QImage updatePicture();
enum class InsertKind { Delay, Key, Move };
QImage insertBase(InsertKind kind);

// Pages.cpp: the page pictures.
QImage keyPicture(const Design& design);
QImage advancedPicture(const Design& design);
QImage breathingPicture(const Design& design);
QImage macroPicture(const Design& design);
QImage gunPicture(const Design& design);

} // namespace tarvik::skingen
