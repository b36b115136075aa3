// The 80 x 25 text screen as plain memory: 2000 cells of (character, attribute), characters in
// code page 437, attributes in the PC layout (bits 0-3 foreground, 4-6 background, 7 blink).
// Every routine and every program reads and writes these cells and nothing else; a back end
// shows them (backend.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "kit/attributes.h"

namespace kit {

constexpr int kRows = 25;
constexpr int kColumns = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = kit::attr::kConsole;
  bool operator==(const Cell&) const = default;
};

using ScreenBuffer = std::array<Cell, kRows * kColumns>;

// The one screen of the program.
ScreenBuffer& Screen();
inline Cell& CellAt(int row, int col) { return Screen()[row * kColumns + col]; }

// True when the display is monochrome (a setting, or a terminal without colours). Chosen once
// when the console starts; the kit's attribute mappings follow it.
bool IsMonochrome();
void SetMonochrome(bool mono);

// A rectangle of cells, its edges included: rows top..bottom, columns left..right. Corners come
// row first, as WriteAt takes them; call sites name the edges ({.top = 1, .left = 1, ...}) so
// that a row given for a column shows.
struct Area {
  int top;
  int left;
  int bottom;
  int right;
};

// The rows the kit keeps on every framed screen (frame.h): the title in the frame's top row; the
// date, the clock and the credit in its bottom row; the prompt line, where GetKey asks and the
// wait line stands; and the status line of Shift and lock labels. Inside the frame lies the
// work area, the programs' own.
constexpr int kTitleRow = 0;
constexpr int kFrameBottomRow = 22;
constexpr int kPromptRow = 23;
constexpr int kStatusRow = 24;
constexpr Area kWorkArea = {.top = 1, .left = 1, .bottom = 21, .right = 78};

// The screen attribute: the attribute of the status line's first cell, which FillArea paints
// with.
uint8_t ScreenAttribute();

// Maps an attribute the way WriteAt and PaintBar do on a monochrome display
// (70h becomes 10h, anything else 07h); unchanged on colour.
uint8_t MapAttribute(uint8_t attr);

// Fills the area with ch in the screen attribute. Cells outside the screen are skipped.
void FillArea(const Area& area, uint8_t ch);

// Writes characters 1..len of text from (row, col) on, with attr; a text that passes column 79
// goes on at the next row and is cut after cell (24, 79). Characters beyond the text's length
// are written as blanks. A start cell outside the screen writes nothing.
void WriteAt(int row, int col, int len, int attr, const std::string& text);

// WriteAt of the whole text.
inline void WriteLine(int row, int col, int attr, const std::string& text) {
  WriteAt(row, col, static_cast<int>(text.size()), attr, text);
}

// The characters of cells (row, col) .. (row, col + len - 1) as a string.
std::string ReadText(int row, int col, int len);

}  // namespace kit
