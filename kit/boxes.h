// Highlighted bars and line boxes.
#pragma once

#include <cstdint>

#include "kit/box_chars.h"
#include "kit/screen.h"

namespace kit {

// The line a box is drawn with.
constexpr uint8_t kSingleLine = box::kAcross;
constexpr uint8_t kDoubleLine = box::kDoubleAcross;

// Gives cells col1..col2 of row the attribute attr; characters unchanged.
void PaintBar(int row, int col1, int col2, int attr);

// Draws the outline of the area with single (C4h) or double (CDh) lines in attr; the inside is
// not touched.
void DrawBox(const Area& area, int lineChar, int attr);

}  // namespace kit
