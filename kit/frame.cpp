#include "kit/frame.h"

#include "kit/attributes.h"
#include "kit/backend.h"
#include "kit/box_chars.h"
#include "kit/clock.h"
#include "kit/console.h"
#include "kit/environment.h"
#include "kit/screen.h"
#include "records/text.h"

namespace kit {

namespace {

const char* const kMonthNames[12] = {"January ",   "February ", "March ",    "April ",
                                     "May ",       "June ",     "July ",     "August ",
                                     "September ", "October ",  "November ", "December "};

void SetChar(int row, int col, uint8_t ch) { CellAt(row, col).ch = ch; }
void SetBlank(int row, int col, uint8_t attr) { CellAt(row, col) = Cell{' ', attr}; }

// One frame of the opening animation; its blank ring erases the smaller frame drawn before.
void DrawRing(int top, int bottom, int left, int right, uint8_t ring) {
  for (int row = top; row <= bottom; ++row) {
    for (int k = 1; k <= 4; ++k) {
      if (left + k < right) SetBlank(row, left + k, ring);
      if (right - k > left) SetBlank(row, right - k, ring);
    }
    SetChar(row, left, box::kDoubleDown);
    SetChar(row, right, box::kDoubleDown);
  }
  for (int col = left; col <= right; ++col) {
    if (col != left && col != right) {
      SetBlank(top + 1, col, ring);
      SetBlank(bottom - 1, col, ring);
    }
    SetChar(top, col, box::kDoubleAcross);
    SetChar(bottom, col, box::kDoubleAcross);
  }
  SetChar(top, left, box::kDoubleTopLeft);
  SetChar(top, right, box::kDoubleTopRight);
  SetChar(bottom, right, box::kDoubleBottomRight);
  SetChar(bottom, left, box::kDoubleBottomLeft);
}

int FrameDelay() {
  const int configured = Environment().frameDelayMs;
  // A configured 0 counts as a setting and turns the animation's pauses off; only a negative value
  // selects the default.
  if (configured >= 0) return configured;
  return Environment().scripted ? 0 : 12;
}

}  // namespace

void FrameScreen(const std::string& title, uint8_t attr) {
  Backend& backend = ActiveBackend();
  backend.PlaceCursor(kPromptRow, 0);

  uint8_t ring = attr == kit::attr::kRing ? kit::attr::kRingOnRing : kit::attr::kRing;
  if (IsMonochrome()) {
    ring = kit::attr::mono::kText;
    attr = kit::attr::mono::kText;
  }

  const int delay = FrameDelay();
  for (int i = 0; i < 10; ++i) {
    DrawRing(9 - i, 13 + i, 36 - 4 * i, 43 + 4 * i, ring);
    if (delay > 0) {
      Present();
      backend.Pause(delay);
    }
  }

  for (int row = kPromptRow; row <= kStatusRow; ++row) {
    for (int col = 0; col < kColumns; ++col) SetChar(row, col, ' ');
  }
  for (auto& cell : Screen()) cell.attr = attr;

  const ClockReading now = ReadClock();
  std::string date = kMonthNames[(now.month - 1) % 12];
  if (now.day < 10) date += ' ';
  date += std::to_string(now.day) + "," + std::to_string(now.year);
  for (size_t i = 0; i < date.size(); ++i)
    SetChar(kFrameBottomRow, 10 + static_cast<int>(i), date[i]);

  std::string trimmed(records::TrimTrailingBlanks(title));
  if (trimmed.size() > 80) trimmed.resize(80);
  const int start = (80 - static_cast<int>(trimmed.size())) / 2;
  for (size_t i = 0; i < trimmed.size(); ++i) {
    SetChar(kTitleRow, start + static_cast<int>(i), static_cast<uint8_t>(trimmed[i]));
  }
}

}  // namespace kit
