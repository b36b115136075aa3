#include "kit/boxes.h"

#include "kit/box_chars.h"
#include "kit/screen.h"

namespace kit {

void PaintBar(int row, int col1, int col2, int attr) {
  const uint8_t mapped = MapAttribute(static_cast<uint8_t>(attr));
  if (col1 < 0 || col2 >= kColumns || row < 0 || row >= kRows) return;
  for (int col = col1; col <= col2; ++col) CellAt(row, col).attr = mapped;
}

void DrawBox(const Area& area, int lineChar, int attr) {
  const auto [top, left, bottom, right] = area;
  if ((lineChar != kSingleLine && lineChar != kDoubleLine) || right - left < 1 ||
      bottom - top < 1) {
    return;
  }
  if (left < 0 || right >= kColumns || top < 0 || bottom >= kRows) return;
  const bool single = lineChar == kSingleLine;
  const uint8_t horizontal = single ? box::kAcross : box::kDoubleAcross;
  const uint8_t vertical = single ? box::kDown : box::kDoubleDown;
  // Boxes are shown on a monochrome display too, in its normal attribute.
  const uint8_t a = MapAttribute(static_cast<uint8_t>(attr));
  for (int col = left + 1; col <= right - 1; ++col) {
    CellAt(top, col) = Cell{horizontal, a};
    CellAt(bottom, col) = Cell{horizontal, a};
  }
  for (int row = top + 1; row <= bottom - 1; ++row) {
    CellAt(row, left) = Cell{vertical, a};
    CellAt(row, right) = Cell{vertical, a};
  }
  CellAt(top, left) = Cell{static_cast<uint8_t>(single ? box::kTopLeft : box::kDoubleTopLeft), a};
  CellAt(top, right) =
      Cell{static_cast<uint8_t>(single ? box::kTopRight : box::kDoubleTopRight), a};
  CellAt(bottom, right) =
      Cell{static_cast<uint8_t>(single ? box::kBottomRight : box::kDoubleBottomRight), a};
  CellAt(bottom, left) =
      Cell{static_cast<uint8_t>(single ? box::kBottomLeft : box::kDoubleBottomLeft), a};
}

}  // namespace kit
