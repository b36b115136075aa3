// The fixed parts of a screen as data: boxes, lines with the junction characters where other
// lines meet them, and labels, painted by one function; and column sets, the columns of a row
// that a screen fills and blanks together. A screen declares what it looks like and paints the
// changing parts itself.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/screen.h"

namespace kit {

// A DrawBox outline.
struct Box {
  Area area;
  uint8_t lineChar;  // C4h single, CDh double
  uint8_t attr;
};

// A character at a place along a line: the column on a line across, the row on a line down.
struct Junction {
  int at;
  uint8_t ch;
};

// A run of one line character across a row (columns from..to) or down a column (rows
// from..to), with its junctions, which may also stand just beyond its ends.
struct Line {
  enum class Direction { kHorizontal, kVertical };
  Direction direction;
  int at;  // the row of a line across, the column of a line down
  int from;
  int to;
  uint8_t ch;
  std::vector<Junction> junctions;
};

inline Line Across(int row, int from, int to, uint8_t ch, std::vector<Junction> junctions = {}) {
  return {Line::Direction::kHorizontal, row, from, to, ch, std::move(junctions)};
}
inline Line Down(int col, int from, int to, uint8_t ch, std::vector<Junction> junctions = {}) {
  return {Line::Direction::kVertical, col, from, to, ch, std::move(junctions)};
}

struct Label {
  int row;
  int col;
  uint8_t attr;
  std::string_view text;
};

struct Layout {
  std::vector<Box> boxes = {};
  std::vector<Line> lines = {};
  std::vector<Label> labels = {};
};

// Paints the layouts, one over the other in order: all boxes, then all line runs, then every
// junction over them (lines and junctions in the screen attribute, as FillArea paints), then
// all labels. Since the junctions come after every run, a junction shows where lines meet in
// whatever order the lines are given.
void PaintLayout(std::initializer_list<const Layout*> layouts);
inline void PaintLayout(const Layout& layout) { PaintLayout({&layout}); }

// Columns of a row: each its first column and width.
struct Column {
  int col;
  int width;
};

// Blanks the cells of the columns on a row (in the screen attribute).
void BlankColumns(int row, std::span<const Column> columns);

// Writes texts[i] into columns[i] of a row in attr, each cut or filled with blanks to its width.
void WriteColumns(int row, uint8_t attr, std::span<const Column> columns,
                  std::span<const std::string> texts);

}  // namespace kit
