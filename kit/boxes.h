// Highlighted bars and line boxes.
#pragma once

#include <cstdint>

#include "kit/screen.h"

namespace kit {

constexpr uint8_t kSingleLine = 0xC4;
constexpr uint8_t kDoubleLine = 0xCD;

// Gives cells col1..col2 of row the attribute attr; characters unchanged.
void PaintBar(int row, int col1, int col2, int attr);

// Draws the outline of the area with single (C4h) or double (CDh) lines in attr; the inside is
// not touched.
void DrawBox(const Area& area, int lineChar, int attr);

}  // namespace kit
