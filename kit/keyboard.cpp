#include "kit/keyboard.h"

#include <array>

#include "kit/attributes.h"
#include "kit/backend.h"
#include "kit/box_chars.h"
#include "kit/clock.h"
#include "kit/console.h"
#include "kit/screen.h"

namespace kit {

const char kCreditText[] = " Lorven by  TOVA SOFTWARE  ";
// 27 characters and the closing zero; ShowCredit copies exactly 27 cells and relies on this.
static_assert(sizeof(kCreditText) == 28, "the credit text fills columns 31 to 57");

namespace {

// The scrolling prompt moves one character each 25 hundredths of a second.
constexpr int kMarqueeStep = 25;

int gMarquee = 1;  // position in the message of the first character shown

struct Label {
  int textColumn;
  const char* text;
  int firstCell;
};

// Cut from "SHIFTALTCTRLCAPSNUMSCROLL"; each label colours nine cells.
constexpr std::array<Label, 6> kLabels = {{{21, "SHIFT", 20},
                                           {31, "ALT", 30},
                                           {41, "CTRL", 40},
                                           {51, "CAPS", 50},
                                           {61, "NUM", 60},
                                           {71, "SCROLL", 70}}};

// The order must be that of kLabels; GetKey also takes index 1 as ALT to show the credit.
std::array<bool, 6> LitLabels(const ShiftState& s) {
  return {s.shift, s.alt, s.ctrl, s.capsLock, !s.numLock, s.scrollLock};
}

uint8_t UnlitAttribute() {
  const uint8_t background = (CellAt(kStatusRow, 1).attr >> 4) & 0x07;
  return background == 0 ? attr::kLabelUnlitOnBlack : static_cast<uint8_t>(background * 0x11);
}

uint8_t LitAttribute() { return IsMonochrome() ? attr::mono::kLabelLit : attr::kLabelLit; }

void PaintLabel(size_t i, bool lit) {
  const uint8_t attr = lit ? LitAttribute() : UnlitAttribute();
  for (int col = kLabels[i].firstCell; col < kLabels[i].firstCell + 9; ++col) {
    CellAt(kStatusRow, col).attr = attr;
  }
}

void ShowCredit(bool show) {
  for (int i = 0; i < 27; ++i) {
    CellAt(kFrameBottomRow, 31 + i).ch =
        show ? static_cast<uint8_t>(kCreditText[i]) : box::kDoubleAcross;
  }
}

void ShowClock(const ClockReading& now) {
  auto put = [](int col, char c) { CellAt(kFrameBottomRow, col).ch = static_cast<uint8_t>(c); };
  put(66, now.hour >= 10 ? static_cast<char>('0' + now.hour / 10) : ' ');
  put(67, static_cast<char>('0' + now.hour % 10));
  put(68, ':');
  put(69, static_cast<char>('0' + now.minute / 10));
  put(70, static_cast<char>('0' + now.minute % 10));
  put(71, ':');
  put(72, static_cast<char>('0' + now.second / 10));
  put(73, static_cast<char>('0' + now.second % 10));
}

void ShowMarquee(const std::string& msg, int msgLen) {
  int pos = gMarquee;
  for (int col = 0; col < kColumns; ++col) {
    const char c = pos <= static_cast<int>(msg.size()) ? msg[pos - 1] : ' ';
    CellAt(kPromptRow, col).ch = static_cast<uint8_t>(c);
    pos = pos >= msgLen ? 1 : pos + 1;
  }
  gMarquee = gMarquee >= msgLen ? 1 : gMarquee + 1;
}

}  // namespace

void ResetMarquee() { gMarquee = 1; }

void Beep() { ActiveBackend().Bell(); }

bool KeyWaiting() { return ActiveBackend().KeyAvailable(); }

KeyEvent GetKey(int attr, int msgLen, const std::string& msg) {
  Backend& backend = ActiveBackend();
  if (msgLen < 0) msgLen = 0;
  if (msgLen > 255) msgLen = 255;

  for (int col = 0; col < kColumns; ++col)
    CellAt(kPromptRow, col).attr = static_cast<uint8_t>(attr);
  if (msgLen <= 80) {
    int start = 38 - msgLen / 2;
    if (start < 0) start = 0;
    for (int col = 0; col < kColumns; ++col) {
      const int i = col - start;
      char c = ' ';
      if (i >= 0 && i < msgLen && i < static_cast<int>(msg.size())) c = msg[i];
      CellAt(kPromptRow, col).ch = static_cast<uint8_t>(c);
    }
  }

  for (size_t i = 0; i < kLabels.size(); ++i) {
    const Label& label = kLabels[i];
    for (int k = 0; label.text[k]; ++k) {
      CellAt(kStatusRow, label.textColumn + k).ch = static_cast<uint8_t>(label.text[k]);
    }
  }
  ShiftState shifts = backend.Shifts();
  std::array<bool, 6> lit = LitLabels(shifts);
  for (size_t i = 0; i < lit.size(); ++i) PaintLabel(i, lit[i]);
  if (lit[1]) ShowCredit(true);

  ClockReading now = ReadClock();
  ShowClock(now);
  int shownSecond = now.second;
  int tick = -1;

  for (;;) {
    now = ReadClock();
    if (now.second != shownSecond) {
      ShowClock(now);
      shownSecond = now.second;
    }
    if (msgLen > 80) {
      const int t = now.hundredths / kMarqueeStep;
      if (t != tick) {
        tick = t;
        ShowMarquee(msg, msgLen);
      }
    }
    const ShiftState s = backend.Shifts();
    if (!(s == shifts)) {
      const std::array<bool, 6> l = LitLabels(s);
      for (size_t i = 0; i < l.size(); ++i) {
        if (l[i] != lit[i]) {
          PaintLabel(i, l[i]);
          if (i == 1) ShowCredit(l[i]);
        }
      }
      shifts = s;
      lit = l;
    }

    if (backend.KeyAvailable()) {
      const KeyEvent key = backend.ReadKey();
      if (key.IsEscape()) return key;
      if (shifts.shift) {
        if (key.IsChar('+')) return KeyEvent::Char('!');
        if (key.IsChar('-')) return KeyEvent::Char('#');
      }
      return key;
    }

    // Sleep until the next thing to show: the marquee's next step or the clock's next second.
    Present();
    const int msIntoSecond = now.hundredths * 10;
    int wait = 1000 - msIntoSecond;
    if (msgLen > 80) {
      const int stepMs = kMarqueeStep * 10;
      wait = stepMs - msIntoSecond % stepMs;
    }
    if (backend.ShiftsKnown() && wait > 50) wait = 50;
    if (wait < 10) wait = 10;
    backend.WaitForKey(wait);
  }
}

}  // namespace kit
