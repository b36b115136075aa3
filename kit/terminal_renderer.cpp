#include "kit/terminal_renderer.h"

#include <algorithm>

#include "records/cp437.h"

namespace kit {
namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, light grey) to ANSI order
// (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A control sequence with one count; a count of 1 is the default and left out.
std::string Csi(int count, char final) {
  std::string s = "\x1b[";
  if (count != 1) s += std::to_string(count);
  s += final;
  return s;
}

std::string CursorTo(int row, int col) {
  if (row == 0 && col == 0) return "\x1b[H";
  std::string s = "\x1b[" + std::to_string(row + 1);
  if (col != 0) s += ";" + std::to_string(col + 1);
  s += 'H';
  return s;
}

bool InvisibleOnMonochrome(uint8_t attr) { return (attr & 0x07) == 0 && (attr & 0x70) == 0; }

}  // namespace

TerminalRenderer::TerminalRenderer(TerminalLook look) : look_(look) {}

void TerminalRenderer::Invalidate() {
  valid_ = false;
  styleKnown_ = false;
  cursorKnown_ = false;
}

void TerminalRenderer::Resize(int rows, int columns) {
  look_.rows = rows;
  look_.columns = columns;
  Invalidate();
}

TerminalRenderer::Style TerminalRenderer::StyleOf(uint8_t attr) const {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  const bool bright = (fg & 0x08) != 0;
  Style s;
  if (look_.monochrome) {
    // As a monochrome adapter shows the attribute byte.
    if (InvisibleOnMonochrome(attr)) return s;
    const int f = fg & 0x07;
    s.reverse = bg != 0 && f == 0;
    s.underline = bg == 0 && f == 1;
    s.bold = bright;
    s.blink = (attr & 0x80) != 0;
    return s;
  }
  const int colour = kAnsiColour[fg & 0x07];
  s.foreground = (bright && look_.sixteenColours ? 90 : 30) + colour;
  s.bold = bright && !look_.sixteenColours;
  s.background = 40 + kAnsiColour[bg];
  s.blink = (attr & 0x80) != 0;
  return s;
}

char32_t TerminalRenderer::GlyphOf(const Cell& cell) const {
  if (look_.monochrome && InvisibleOnMonochrome(cell.attr)) return U' ';
  return records::Cp437ToUnicode(cell.ch);
}

void TerminalRenderer::ApplyStyle(std::string& out, const Style& s) {
  if (styleKnown_ && s == style_) return;
  // SGR can only add to what is set; taking something away means starting from a reset.
  const Style& was = style_;
  const bool reset = !styleKnown_ || (was.bold && !s.bold) || (was.underline && !s.underline) ||
                     (was.blink && !s.blink) || (was.reverse && !s.reverse) ||
                     (was.foreground != -1 && s.foreground == -1) ||
                     (was.background != -1 && s.background == -1);
  const Style from = reset ? Style{} : was;
  std::string params;
  auto add = [&params](int v) {
    if (!params.empty()) params += ';';
    params += std::to_string(v);
  };
  if (reset) add(0);
  if (s.foreground != from.foreground) add(s.foreground);
  if (s.background != from.background) add(s.background);
  if (s.bold && !from.bold) add(1);
  if (s.underline && !from.underline) add(4);
  if (s.blink && !from.blink) add(5);
  if (s.reverse && !from.reverse) add(7);
  out += "\x1b[" + params + "m";
  style_ = s;
  styleKnown_ = true;
}

void TerminalRenderer::MoveTo(std::string& out, int row, int col, const ScreenBuffer& cells) {
  if (cursorKnown_ && cursorRow_ == row && cursorCol_ == col) return;
  std::string best = CursorTo(row, col);
  auto consider = [&best](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  if (cursorKnown_) {
    if (row == cursorRow_ && col > cursorCol_) {
      consider(Csi(col - cursorCol_, 'C'));
      // The cells skipped are unchanged; sending them again can be shorter than a move.
      std::string again;
      bool fits = styleKnown_;
      for (int k = cursorCol_; fits && k < col; ++k) {
        const Cell& cell = cells[row * kColumns + k];
        fits = StyleOf(cell.attr) == style_;
        records::AppendUtf8(again, GlyphOf(cell));
        fits = fits && again.size() < best.size();
      }
      if (fits) consider(again);
    } else if (row == cursorRow_) {
      consider(Csi(cursorCol_ - col, 'D'));
      consider(col == 0 ? std::string("\r") : "\r" + Csi(col, 'C'));
    } else if (col == cursorCol_) {
      consider(row > cursorRow_ ? Csi(row - cursorRow_, 'B') : Csi(cursorRow_ - row, 'A'));
    }
  }
  out += best;
  cursorRow_ = row;
  cursorCol_ = col;
  cursorKnown_ = true;
}

void TerminalRenderer::EraseOutside(std::string& out) {
  if (look_.columns <= kColumns && look_.rows <= kRows) return;
  ApplyStyle(out, Style{});  // erased cells take the terminal's own background
  if (look_.columns > kColumns) {
    for (int row = 0; row < kRows; ++row) out += CursorTo(row, kColumns) + "\x1b[K";
  }
  if (look_.rows > kRows) out += CursorTo(kRows, 0) + "\x1b[J";
  cursorKnown_ = false;
}

std::string TerminalRenderer::Render(const ScreenBuffer& cells) {
  std::string out;
  const bool full = !valid_;
  if (full) {
    out += "\x1b[?25l";  // the field editors show their own cursor cell
    styleKnown_ = false;
    cursorKnown_ = false;
    EraseOutside(out);
  }
  for (int row = 0; row < kRows && row < look_.rows; ++row) {
    for (int col = 0; col < kColumns && col < look_.columns; ++col) {
      const int i = row * kColumns + col;
      const Cell& cell = cells[i];
      if (!full && shown_[i] == cell) continue;
      MoveTo(out, row, col, cells);
      ApplyStyle(out, StyleOf(cell.attr));
      records::AppendUtf8(out, GlyphOf(cell));
      shown_[i] = cell;
      // In the last column the terminal holds the cursor there until the next character; we
      // never rely on where it goes then.
      cursorKnown_ = col + 1 < look_.columns;
      cursorCol_ = col + 1;
    }
  }
  valid_ = true;
  return out;
}

std::string TerminalRenderer::Leave(int row, int col) {
  if (row < 0) row = 0;
  if (row >= std::min(kRows, look_.rows)) row = std::min(kRows, look_.rows) - 1;
  if (col < 0) col = 0;
  if (col >= kColumns) col = kColumns - 1;
  std::string out = CursorTo(row, col) + "\x1b[0m\x1b[?25h";
  cursorRow_ = row;
  cursorCol_ = col;
  cursorKnown_ = true;
  styleKnown_ = false;
  return out;
}

}  // namespace kit
