#include "tools/screen_image.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>

#include "records/cp437.h"

namespace screenimage {
namespace {

// The sixteen colours of the PC's colour display, by their number in an attribute.
constexpr const char* kColours[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

int Foreground(uint8_t attr) { return attr & 0x0F; }
int Background(uint8_t attr) { return (attr >> 4) & 0x07; }

// The arms of a line character: which way its lines leave the middle of the cell, and how.
enum Line : uint8_t { kNoLine, kSingle, kDouble };
struct Arms {
  uint8_t ch;
  Line up, right, down, left;
};

// clang-format off
constexpr Arms kLineCharacters[] = {
    {0xB3, kSingle, kNoLine, kSingle, kNoLine},  {0xB4, kSingle, kNoLine, kSingle, kSingle},
    {0xB5, kSingle, kNoLine, kSingle, kDouble},  {0xB6, kDouble, kNoLine, kDouble, kSingle},
    {0xB7, kNoLine, kNoLine, kDouble, kSingle},  {0xB8, kNoLine, kNoLine, kSingle, kDouble},
    {0xB9, kDouble, kNoLine, kDouble, kDouble},  {0xBA, kDouble, kNoLine, kDouble, kNoLine},
    {0xBB, kNoLine, kNoLine, kDouble, kDouble},  {0xBC, kDouble, kNoLine, kNoLine, kDouble},
    {0xBD, kDouble, kNoLine, kNoLine, kSingle},  {0xBE, kSingle, kNoLine, kNoLine, kDouble},
    {0xBF, kNoLine, kNoLine, kSingle, kSingle},  {0xC0, kSingle, kSingle, kNoLine, kNoLine},
    {0xC1, kSingle, kSingle, kNoLine, kSingle},  {0xC2, kNoLine, kSingle, kSingle, kSingle},
    {0xC3, kSingle, kSingle, kSingle, kNoLine},  {0xC4, kNoLine, kSingle, kNoLine, kSingle},
    {0xC5, kSingle, kSingle, kSingle, kSingle},  {0xC6, kSingle, kDouble, kSingle, kNoLine},
    {0xC7, kDouble, kSingle, kDouble, kNoLine},  {0xC8, kDouble, kDouble, kNoLine, kNoLine},
    {0xC9, kNoLine, kDouble, kDouble, kNoLine},  {0xCA, kDouble, kDouble, kNoLine, kDouble},
    {0xCB, kNoLine, kDouble, kDouble, kDouble},  {0xCC, kDouble, kDouble, kDouble, kNoLine},
    {0xCD, kNoLine, kDouble, kNoLine, kDouble},  {0xCE, kDouble, kDouble, kDouble, kDouble},
    {0xCF, kSingle, kDouble, kNoLine, kDouble},  {0xD0, kDouble, kSingle, kNoLine, kSingle},
    {0xD1, kNoLine, kDouble, kSingle, kDouble},  {0xD2, kNoLine, kSingle, kDouble, kSingle},
    {0xD3, kDouble, kSingle, kNoLine, kNoLine},  {0xD4, kSingle, kDouble, kNoLine, kNoLine},
    {0xD5, kNoLine, kDouble, kSingle, kNoLine},  {0xD6, kNoLine, kSingle, kDouble, kNoLine},
    {0xD7, kDouble, kSingle, kDouble, kSingle},  {0xD8, kSingle, kDouble, kSingle, kDouble},
    {0xD9, kSingle, kNoLine, kNoLine, kSingle},  {0xDA, kNoLine, kSingle, kSingle, kNoLine},
};

// Blocks and shades: the part of the cell they fill (in pixels of a cell) and how densely.
struct Block {
  uint8_t ch;
  int x, y, width, height;
  const char* opacity;  // nullptr: solid
};
constexpr Block kBlocks[] = {
    {0xB0, 0, 0, kCellWidth, kCellHeight, "0.25"},      // light shade
    {0xB1, 0, 0, kCellWidth, kCellHeight, "0.5"},       // medium shade
    {0xB2, 0, 0, kCellWidth, kCellHeight, "0.75"},      // dark shade
    {0xDB, 0, 0, kCellWidth, kCellHeight, nullptr},     // full block
    {0xDC, 0, kCellHeight / 2, kCellWidth, kCellHeight / 2, nullptr},  // lower half
    {0xDD, 0, 0, kCellWidth / 2, kCellHeight, nullptr},               // left half
    {0xDE, kCellWidth / 2, 0, kCellWidth / 2, kCellHeight, nullptr},  // right half
    {0xDF, 0, 0, kCellWidth, kCellHeight / 2, nullptr},               // upper half
};
// clang-format on

// The two lines of a double line stand this far on either side of the middle of the cell.
constexpr int kDoubleGap = 3;
constexpr int kLineWidth = 2;

const Arms* LineCharacter(uint8_t ch) {
  for (const Arms& a : kLineCharacters) {
    if (a.ch == ch) return &a;
  }
  return nullptr;
}

const Block* BlockCharacter(uint8_t ch) {
  for (const Block& b : kBlocks) {
    if (b.ch == ch) return &b;
  }
  return nullptr;
}

bool Blank(uint8_t ch) {
  const char32_t c = records::Cp437ToUnicode(ch);
  return c == U' ' || c == U'\u00A0';
}

// A straight piece of line: across (y fixed, from a to b) or down (x fixed, from a to b).
struct Piece {
  bool across;
  int at, from, to;
  // Across first, then by place.
  bool operator<(const Piece& o) const {
    return std::make_tuple(!across, at, from, to) < std::make_tuple(!o.across, o.at, o.from, o.to);
  }
};

// The pieces of the lines of one cell. Each arm runs from the edge of the cell towards its
// middle and ends where it meets the lines across its way:
// - one line of a double arm ends, on the side of a double arm across it, at that arm's nearer
//   line (an inner corner); else, when a double arm lies across on the other side, at its far
//   line (an outer corner); else in the middle;
// - a single arm that meets a single arm straight on runs through the middle; one that meets
//   double lines across its way ends at the nearer of them when there are lines on both sides,
//   at the farther when on one side only (closing the corner), else in the middle.
void AddPieces(const Arms& arms, int row, int col, std::vector<Piece>& out) {
  const int left = col * kCellWidth, right = left + kCellWidth;
  const int top = row * kCellHeight, bottom = top + kCellHeight;
  const int cx = left + kCellWidth / 2, cy = top + kCellHeight / 2;
  const int x1 = cx - kDoubleGap, x2 = cx + kDoubleGap;
  const int y1 = cy - kDoubleGap, y2 = cy + kDoubleGap;

  // Where an arm from one side ends, given the lines that cross its way on each side of it:
  // near and far are the crossing double lines' positions as seen from where the arm starts.
  auto singleEnd = [&](Line opposite, Line sideA, Line sideB, int near, int far, int middle) {
    if (opposite == kSingle) return middle;
    const int doubles = (sideA == kDouble) + (sideB == kDouble);
    return doubles == 2 ? near : doubles == 1 ? far : middle;
  };
  auto doubleEnd = [](Line ownSide, Line otherSide, int near, int far, int middle) {
    if (ownSide == kDouble) return near;
    if (otherSide == kDouble) return far;
    return middle;
  };

  // Arms across: from the left edge (nearer crossing line x1) and from the right one (x2).
  if (arms.left == kSingle) {
    out.push_back({true, cy, left, singleEnd(arms.right, arms.up, arms.down, x1, x2, cx)});
  } else if (arms.left == kDouble) {
    out.push_back({true, y1, left, doubleEnd(arms.up, arms.down, x1, x2, cx)});
    out.push_back({true, y2, left, doubleEnd(arms.down, arms.up, x1, x2, cx)});
  }
  if (arms.right == kSingle) {
    out.push_back({true, cy, singleEnd(arms.left, arms.up, arms.down, x2, x1, cx), right});
  } else if (arms.right == kDouble) {
    out.push_back({true, y1, doubleEnd(arms.up, arms.down, x2, x1, cx), right});
    out.push_back({true, y2, doubleEnd(arms.down, arms.up, x2, x1, cx), right});
  }
  // Arms down: from the top edge (nearer crossing line y1) and from the bottom one (y2).
  if (arms.up == kSingle) {
    out.push_back({false, cx, top, singleEnd(arms.down, arms.left, arms.right, y1, y2, cy)});
  } else if (arms.up == kDouble) {
    out.push_back({false, x1, top, doubleEnd(arms.left, arms.right, y1, y2, cy)});
    out.push_back({false, x2, top, doubleEnd(arms.right, arms.left, y1, y2, cy)});
  }
  if (arms.down == kSingle) {
    out.push_back({false, cx, singleEnd(arms.up, arms.left, arms.right, y2, y1, cy), bottom});
  } else if (arms.down == kDouble) {
    out.push_back({false, x1, doubleEnd(arms.left, arms.right, y2, y1, cy), bottom});
    out.push_back({false, x2, doubleEnd(arms.right, arms.left, y2, y1, cy), bottom});
  }
}

// One path of the pieces, those that touch or overlap on one line joined into one.
std::string PathOf(std::vector<Piece> pieces) {
  std::sort(pieces.begin(), pieces.end());
  std::vector<Piece> joined;
  for (const Piece& p : pieces) {
    if (!joined.empty() && joined.back().across == p.across && joined.back().at == p.at &&
        p.from <= joined.back().to) {
      joined.back().to = std::max(joined.back().to, p.to);
    } else {
      joined.push_back(p);
    }
  }
  std::ostringstream d;
  for (const Piece& p : joined) {
    if (p.across) {
      d << 'M' << p.from << ' ' << p.at << 'H' << p.to;
    } else {
      d << 'M' << p.at << ' ' << p.from << 'V' << p.to;
    }
  }
  return d.str();
}

void AppendEscaped(std::string& out, char32_t c) {
  switch (c) {
    case U'&': out += "&amp;"; break;
    case U'<': out += "&lt;"; break;
    case U'>': out += "&gt;"; break;
    default: records::AppendUtf8(out, c);
  }
}

std::string Escaped(const std::string& utf8) {
  std::string out;
  for (char ch : utf8) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += ch;
    }
  }
  return out;
}

// The characters of a UTF-8 text; nothing when it is not UTF-8.
std::optional<std::u32string> Decode(const std::string& text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 4;
    if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || i + length > text.size()) {
      return std::nullopt;
    }
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    out.push_back(c);
    i += length;
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

Dumps ReadDumps(const std::string& text) {
  Dumps dumps;
  std::vector<std::string> lines;
  {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  size_t at = 0;
  auto fail = [&](size_t line, const std::string& what) {
    dumps.error = "line " + std::to_string(line + 1) + ": " + what;
    return dumps;
  };
  while (at < lines.size()) {
    const std::string& head = lines[at];
    if (head.rfind("=== ", 0) != 0 || head == "=== end") {
      return fail(at, "not the start of a screen dump (=== PROGRAM label)");
    }
    Screen screen;
    const std::string name = head.substr(4);
    const size_t space = name.find(' ');
    screen.program = name.substr(0, space);
    screen.label = space == std::string::npos ? "" : name.substr(space + 1);
    if (at + 2 * kit::kRows + 2 >= lines.size()) return fail(at, "a screen dump cut short");
    for (int row = 0; row < kit::kRows; ++row) {
      const size_t line = at + 1 + static_cast<size_t>(row);
      const std::optional<std::u32string> chars = Decode(lines[line]);
      if (!chars || chars->size() != static_cast<size_t>(kit::kColumns))
        return fail(line, "not 80 characters of UTF-8");
      for (int col = 0; col < kit::kColumns; ++col) {
        const std::optional<uint8_t> ch = records::UnicodeToCp437((*chars)[col]);
        if (!ch) return fail(line, "a character that code page 437 does not have");
        screen.cells[row * kit::kColumns + col].ch = *ch;
      }
    }
    if (lines[at + 1 + kit::kRows] != "--- attributes")
      return fail(at + 1 + kit::kRows, "no attributes");
    for (int row = 0; row < kit::kRows; ++row) {
      const size_t line = at + 2 + kit::kRows + static_cast<size_t>(row);
      const std::string& hex = lines[line];
      if (hex.size() != static_cast<size_t>(2 * kit::kColumns))
        return fail(line, "not 160 hexadecimal digits");
      for (int col = 0; col < kit::kColumns; ++col) {
        const int high = HexDigit(hex[2 * col]), low = HexDigit(hex[2 * col + 1]);
        if (high < 0 || low < 0) return fail(line, "not 160 hexadecimal digits");
        screen.cells[row * kit::kColumns + col].attr = static_cast<uint8_t>(high * 16 + low);
      }
    }
    if (lines[at + 2 + 2 * kit::kRows] != "=== end")
      return fail(at + 2 + 2 * kit::kRows, "no === end");
    dumps.screens.push_back(std::move(screen));
    at += 3 + 2 * kit::kRows;
  }
  return dumps;
}

std::string Svg(const Screen& screen) {
  const int width = kit::kColumns * kCellWidth, height = kit::kRows * kCellHeight;
  auto cell = [&](int row, int col) -> const kit::Cell& {
    return screen.cells[row * kit::kColumns + col];
  };

  // The background most cells have is the image's own; the others are laid over it.
  std::array<int, 8> count{};
  for (const kit::Cell& c : screen.cells) ++count[Background(c.attr)];
  const int base = static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());

  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << ' ' << height << "\">\n"
      << "<title>" << Escaped(screen.program + " " + screen.label) << "</title>\n"
      << "<rect width=\"" << width << "\" height=\"" << height << "\" fill=\"" << kColours[base]
      << "\"/>\n";

  // Backgrounds, and blocks, as runs of cells along a row.
  svg << "<g shape-rendering=\"crispEdges\">\n";
  for (int row = 0; row < kit::kRows; ++row) {
    for (int col = 0; col < kit::kColumns;) {
      const int bg = Background(cell(row, col).attr);
      int end = col + 1;
      while (end < kit::kColumns && Background(cell(row, end).attr) == bg) ++end;
      if (bg != base) {
        svg << "<rect x=\"" << col * kCellWidth << "\" y=\"" << row * kCellHeight << "\" width=\""
            << (end - col) * kCellWidth << "\" height=\"" << kCellHeight << "\" fill=\""
            << kColours[bg] << "\"/>\n";
      }
      col = end;
    }
  }
  for (int row = 0; row < kit::kRows; ++row) {
    for (int col = 0; col < kit::kColumns;) {
      const kit::Cell& c = cell(row, col);
      const Block* block = BlockCharacter(c.ch);
      if (!block) {
        ++col;
        continue;
      }
      // Blocks as wide as the cell join their neighbours of the same kind and colour.
      int end = col + 1;
      while (block->width == kCellWidth && end < kit::kColumns && cell(row, end).ch == c.ch &&
             Foreground(cell(row, end).attr) == Foreground(c.attr)) {
        ++end;
      }
      svg << "<rect x=\"" << col * kCellWidth + block->x << "\" y=\""
          << row * kCellHeight + block->y << "\" width=\""
          << (end - col - 1) * kCellWidth + block->width << "\" height=\"" << block->height
          << "\" fill=\"" << kColours[Foreground(c.attr)] << '"';
      if (block->opacity) svg << " fill-opacity=\"" << block->opacity << '"';
      svg << "/>\n";
      col = end;
    }
  }
  svg << "</g>\n";

  // Lines, a path for each colour.
  std::map<int, std::vector<Piece>> lines;
  for (int row = 0; row < kit::kRows; ++row) {
    for (int col = 0; col < kit::kColumns; ++col) {
      if (const Arms* arms = LineCharacter(cell(row, col).ch)) {
        AddPieces(*arms, row, col, lines[Foreground(cell(row, col).attr)]);
      }
    }
  }
  if (!lines.empty()) {
    svg << "<g fill=\"none\" stroke-width=\"" << kLineWidth << "\" stroke-linecap=\"square\">\n";
    for (const auto& [colour, pieces] : lines) {
      svg << "<path stroke=\"" << kColours[colour] << "\" d=\"" << PathOf(pieces) << "\"/>\n";
    }
    svg << "</g>\n";
  }

  // Text: runs of characters of one colour along a row, each at the middle of its cell.
  svg << "<g font-family=\"'DejaVu Sans Mono', Consolas, 'Liberation Mono', Menlo, monospace\" "
         "font-size=\"16\">\n";
  auto isText = [&](const kit::Cell& c) {
    return !Blank(c.ch) && !LineCharacter(c.ch) && !BlockCharacter(c.ch) &&
           Foreground(c.attr) != Background(c.attr);
  };
  for (int row = 0; row < kit::kRows; ++row) {
    for (int col = 0; col < kit::kColumns;) {
      const kit::Cell& c = cell(row, col);
      if (!isText(c)) {
        ++col;
        continue;
      }
      int end = col + 1;
      while (end < kit::kColumns && isText(cell(row, end)) &&
             Foreground(cell(row, end).attr) == Foreground(c.attr)) {
        ++end;
      }
      svg << "<text x=\"";
      std::string chars;
      for (int k = col; k < end; ++k) {
        svg << (k == col ? "" : " ") << k * kCellWidth;
        AppendEscaped(chars, records::Cp437ToUnicode(cell(row, k).ch));
      }
      svg << "\" y=\"" << row * kCellHeight + kCellHeight * 3 / 4 << "\" fill=\""
          << kColours[Foreground(c.attr)] << "\">" << chars << "</text>\n";
      col = end;
    }
  }
  svg << "</g>\n</svg>\n";
  return svg.str();
}

bool IsImageLabel(const std::string& label) {
  if (label.empty() || label == "end" || label == "mark") return false;
  return std::all_of(label.begin(), label.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

Images ImagesOf(const std::vector<Screen>& screens) {
  Images images;
  for (const Screen& s : screens) {
    if (!IsImageLabel(s.label)) continue;
    const std::string file = s.label + ".svg";
    for (const auto& made : images.files) {
      if (made.first == file) {
        images.error = "the label " + s.label + " names two dumps";
        return images;
      }
    }
    images.files.emplace_back(file, Svg(s));
  }
  return images;
}

}  // namespace screenimage
