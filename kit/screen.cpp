#include "kit/screen.h"

#include "kit/attributes.h"

namespace kit {

namespace {
ScreenBuffer gScreen;
bool gMonochrome = false;
}  // namespace

ScreenBuffer& Screen() { return gScreen; }

bool IsMonochrome() { return gMonochrome; }
void SetMonochrome(bool mono) { gMonochrome = mono; }

uint8_t ScreenAttribute() { return CellAt(kStatusRow, 0).attr; }

uint8_t MapAttribute(uint8_t attr) {
  if (!gMonochrome) return attr;
  return attr == kit::attr::kBar ? kit::attr::mono::kBar : kit::attr::mono::kText;
}

void FillArea(const Area& area, uint8_t ch) {
  const uint8_t attr = ScreenAttribute();
  for (int row = area.top; row <= area.bottom; ++row) {
    if (row < 0 || row >= kRows) continue;
    for (int col = area.left; col <= area.right; ++col) {
      if (col < 0 || col >= kColumns) continue;
      CellAt(row, col) = Cell{ch, attr};
    }
  }
}

void WriteAt(int row, int col, int len, int attr, const std::string& text) {
  const uint8_t mapped = MapAttribute(static_cast<uint8_t>(attr));
  if (col < 0 || col >= kColumns || row < 0 || row >= kRows) return;
  int offset = row * kColumns + col;
  for (int i = 0; i < len && offset < kRows * kColumns; ++i, ++offset) {
    const uint8_t ch = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : ' ';
    gScreen[offset] = Cell{ch, mapped};
  }
}

std::string ReadText(int row, int col, int len) {
  std::string out;
  for (int i = 0; i < len; ++i) {
    int offset = row * kColumns + col + i;
    // The result can be shorter than len: five characters from (24, 78) give two.
    if (offset < 0 || offset >= kRows * kColumns) break;
    out.push_back(static_cast<char>(gScreen[offset].ch));
  }
  return out;
}

}  // namespace kit
