#include "kit/layout.h"

#include <cstddef>

#include "kit/boxes.h"
#include "kit/screen.h"

namespace kit {

namespace {

void FillLine(const Line& line, int from, int to, uint8_t ch) {
  if (line.direction == Line::Direction::kHorizontal) {
    FillArea({.top = line.at, .left = from, .bottom = line.at, .right = to}, ch);
  } else {
    FillArea({.top = from, .left = line.at, .bottom = to, .right = line.at}, ch);
  }
}

}  // namespace

void PaintLayout(std::initializer_list<const Layout*> layouts) {
  for (const Layout* layout : layouts) {
    for (const Box& box : layout->boxes) {
      DrawBox(box.area, box.lineChar, box.attr);
    }
  }
  for (const Layout* layout : layouts) {
    for (const Line& line : layout->lines) FillLine(line, line.from, line.to, line.ch);
  }
  for (const Layout* layout : layouts) {
    for (const Line& line : layout->lines) {
      for (const Junction& j : line.junctions) FillLine(line, j.at, j.at, j.ch);
    }
  }
  for (const Layout* layout : layouts) {
    for (const Label& label : layout->labels) {
      WriteAt(label.row, label.col, static_cast<int>(label.text.size()), label.attr,
              std::string(label.text));
    }
  }
}

void BlankColumns(int row, std::span<const Column> columns) {
  for (const Column& c : columns)
    FillArea({.top = row, .left = c.col, .bottom = row, .right = c.col + c.width - 1}, ' ');
}

void WriteColumns(int row, uint8_t attr, std::span<const Column> columns,
                  std::span<const std::string> texts) {
  // Stops at the shorter of the two spans; columns without a text stay as they are.
  for (size_t i = 0; i < columns.size() && i < texts.size(); ++i) {
    WriteAt(row, columns[i].col, columns[i].width, attr, texts[i]);
  }
}

}  // namespace kit
