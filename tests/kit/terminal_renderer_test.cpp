#include "kit/terminal_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "records/cp437.h"

namespace {

using kit::Cell;
using kit::kColumns;
using kit::kRows;
using kit::ScreenBuffer;
using kit::TerminalLook;
using kit::TerminalRenderer;

// What a terminal shows in one cell: the character and the SGR state it was written with.
struct Pen {
  int fg = -1;  // SGR code, -1 the terminal's own colour
  int bg = -1;
  bool bold = false, underline = false, blink = false, reverse = false;
  // Compares all six members, so a style left on by mistake fails a test just as a wrong colour
  // does.
  bool operator==(const Pen&) const = default;
};

struct Shown {
  // Together with the odd pen below, this makes a cell the renderer skipped differ from a painted
  // or erased one.
  char32_t ch = U'?';
  Pen pen{33, 43};  // what the shell left: anything we did not paint looks like this
};

// A small terminal that understands what the renderer may send and fails the test on
// anything else (a control byte, an unknown sequence, a scroll).
class FakeTerminal {
 public:
  FakeTerminal(int rows, int columns) : rows_(rows), columns_(columns), grid_(rows * columns) {}

  // The glyph count starts again with each call, so printed() tells the cost of the latest frame.
  // Grid, cursor, pen and pending wrap carry over, as on a real terminal.
  void Apply(const std::string& bytes) {
    printed_ = 0;
    size_t i = 0;
    while (i < bytes.size()) {
      const auto b = static_cast<uint8_t>(bytes[i]);
      if (b == 0x1B) {
        i = Sequence(bytes, i);
      } else if (b == '\r') {
        // A carriage return also drops a pending wrap, so the next glyph lands in column 0 of the
        // same row.
        col_ = 0;
        wrap_ = false;
        ++i;
      } else if (b < 0x20 || b == 0x7F) {
        ADD_FAILURE() << "control byte " << int(b) << " reached the terminal";
        ++i;
      } else {
        i = Print(bytes, i);
      }
    }
  }

  const Shown& At(int row, int col) const { return grid_[row * columns_ + col]; }
  int printed() const { return printed_; }
  bool cursorVisible() const { return cursorVisible_; }
  int row() const { return row_; }
  int col() const { return col_; }
  const Pen& pen() const { return pen_; }

 private:
  // Decodes one UTF-8 character, writes it with the current pen and returns the index after it.
  // For the arrow E2 86 90 the lead byte gives n = 3 and the bits 2, then 2<<6|6 = 0x86 and
  // 0x86<<6|0x10 = 0x2190.
  size_t Print(const std::string& bytes, size_t i) {
    const auto b0 = static_cast<uint8_t>(bytes[i]);
    size_t n = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<uint8_t>(bytes[i + k]) & 0x3F);
    // A wrap left pending by the last column is carried out when the next glyph comes. On the
    // bottom row that would scroll the picture away, so it counts as a failure.
    if (wrap_) {
      EXPECT_LT(row_, rows_ - 1) << "the terminal would scroll";
      ++row_;
      col_ = 0;
      wrap_ = false;
    }
    grid_[row_ * columns_ + col_] = {c, pen_};
    ++printed_;
    // The cursor stays on the last column after a glyph there, and the move to the next row is put
    // off. This lets the bottom right cell be painted without scrolling.
    if (col_ == columns_ - 1) {
      wrap_ = true;
    } else {
      ++col_;
    }
    return i + n;
  }

  // Reads one sequence of the form ESC [ parameters final, applies it and returns the index after
  // the final byte. An ESC without the bracket is skipped alone, and a sequence cut off at the end
  // of the bytes ends the walk; both are reported as failures.
  size_t Sequence(const std::string& bytes, size_t i) {
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      ADD_FAILURE() << "ESC without CSI";
      return i + 1;
    }
    size_t j = i + 2;
    std::string params;
    while (j < bytes.size() && (bytes[j] >= 0x30 && bytes[j] <= 0x3F)) params += bytes[j++];
    if (j >= bytes.size()) {
      ADD_FAILURE() << "unfinished sequence";
      return j;
    }
    const char final = bytes[j];
    std::vector<int> p;
    // A leading question mark marks a private sequence. It is taken off before the numbers are
    // split.
    bool priv = !params.empty() && params[0] == '?';
    {
      std::string cur;
      for (char c : priv ? params.substr(1) : params) {
        if (c == ';') {
          p.push_back(cur.empty() ? 0 : std::stoi(cur));
          cur.clear();
        } else {
          cur += c;
        }
      }
      // The last number has no semicolon after it and is added here. With no parameters this adds
      // a 0, so p is never empty, p[0] can be read below, and a bare ESC [ m acts as a reset.
      p.push_back(cur.empty() ? 0 : std::stoi(cur));
    }
    // A missing or zero parameter counts as 1. ESC [ H thus goes to row 0, column 0, and ESC [ 5 ;
    // 11 H to row 4, column 10.
    auto count = [&](size_t k) { return k < p.size() && p[k] > 0 ? p[k] : 1; };
    // Any sequence cancels the pending wrap here, even a colour change. After painting column 79
    // and changing colour, a further glyph would overwrite column 79, so the renderer has to move
    // the cursor explicitly.
    wrap_ = false;
    if (priv) {
      // Private mode 25 is the cursor's visibility: h shows it, l hides it.
      EXPECT_EQ(p[0], 25);
      EXPECT_TRUE(final == 'l' || final == 'h');
      cursorVisible_ = final == 'h';
    } else if (final == 'H') {
      row_ = count(0) - 1;
      col_ = count(1) - 1;
    } else if (final == 'A') {
      row_ -= count(0);
    } else if (final == 'B') {
      row_ += count(0);
    } else if (final == 'C') {
      col_ += count(0);
    } else if (final == 'D') {
      col_ -= count(0);
    } else if (final == 'K') {
      EXPECT_EQ(p[0], 0);
      // Erasing leaves blanks in the current background without foreground or styles. These cells
      // are not counted in printed_, so erased and printed cells can be told apart.
      for (int c = col_; c < columns_; ++c) grid_[row_ * columns_ + c] = {U' ', Pen{-1, pen_.bg}};
    } else if (final == 'J') {
      EXPECT_EQ(p[0], 0);
      // Erases from the cursor to the end of its row and all rows below, so what stands before the
      // cursor is kept.
      for (int k = row_ * columns_ + col_; k < rows_ * columns_; ++k) {
        grid_[k] = {U' ', Pen{-1, pen_.bg}};
      }
    } else if (final == 'm') {
      // The numbers apply from left to right, so 0;97;44 first resets the pen and then sets both
      // colours.
      for (int v : p) Sgr(v);
    } else {
      ADD_FAILURE() << "unexpected sequence ending in " << final;
    }
    // A real terminal would stop the cursor at its edge and hide a wrong move; here it is
    // reported.
    EXPECT_TRUE(row_ >= 0 && row_ < rows_ && col_ >= 0 && col_ < columns_)
        << "cursor moved off the terminal";
    return j + 1;
  }

  // Styles can be switched on one by one but only a 0 switches them off or brings back the
  // terminal's own colours. Codes such as 22, 39 or 49 and the bright backgrounds from 100 are
  // reported as unexpected.
  void Sgr(int v) {
    if (v == 0) {
      pen_ = Pen{};
    } else if (v == 1) {
      pen_.bold = true;
    } else if (v == 4) {
      pen_.underline = true;
    } else if (v == 5) {
      pen_.blink = true;
    } else if (v == 7) {
      pen_.reverse = true;
    } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
      pen_.fg = v;
    } else if (v >= 40 && v <= 47) {
      pen_.bg = v;
    } else {
      ADD_FAILURE() << "unexpected SGR " << v;
    }
  }

  int rows_, columns_;
  std::vector<Shown> grid_;
  int row_ = 0, col_ = 0;
  // Set after a glyph in the last column: the cursor still stands there, and the next glyph
  // belongs to the following row.
  bool wrap_ = false;
  // Begins with foreign colours so that output which relies on a reset pen without sending the
  // reset shows up in the comparisons.
  Pen pen_{33, 43};
  int printed_ = 0;
  bool cursorVisible_ = true;
};

ScreenBuffer Filled(uint8_t ch, uint8_t attr) {
  ScreenBuffer s;
  s.fill(Cell{ch, attr});
  return s;
}

// The terminal shows exactly the characters of the cells.
void ExpectGlyphs(const FakeTerminal& term, const ScreenBuffer& cells, const TerminalRenderer& r) {
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      const Cell& cell = cells[row * kColumns + col];
      // Takes the whole cell, not just its character, because some attributes make the character
      // invisible. The expected glyph comes from the renderer itself, so the mapping is pinned
      // with literal glyphs in the test of control characters. The ASSERT returns from this helper
      // at the first mismatch.
      ASSERT_EQ(term.At(row, col).ch, r.GlyphOf(cell)) << "row " << row << " col " << col;
    }
  }
}

TEST(TerminalRenderer, FirstFrameSendsEveryCellThenOnlyChanges) {
  TerminalRenderer r;
  FakeTerminal term(kRows, kColumns);
  ScreenBuffer s = Filled(' ', 0x1F);
  // All 256 codes go through once; at 80 columns they fill rows 0 to 2 and 16 cells of row 3.
  for (int i = 0; i < 256; ++i) s[i] = Cell{static_cast<uint8_t>(i), 0x1F};
  // A visible glyph in the bottom right cell, where a careless write would scroll the terminal.
  s[24 * kColumns + 79] = Cell{0xBC, 0x1F};

  term.Apply(r.Render(s));
  EXPECT_EQ(term.printed(), kRows * kColumns);
  EXPECT_FALSE(term.cursorVisible());
  ExpectGlyphs(term, s, r);

  EXPECT_EQ(r.Render(s), "") << "nothing changed, nothing sent";

  // Five cells change in four separate places, one of them by attribute alone and two in column
  // 79. The printed count of 5 shows that no unchanged neighbour was rewritten, and the byte limit
  // leaves room for little more than the moves and colours.
  s[5 * kColumns + 10].ch = 'A';
  s[5 * kColumns + 11].ch = 'B';
  s[5 * kColumns + 40].attr = 0x70;
  s[12 * kColumns + 79].ch = 0xBA;
  s[24 * kColumns + 79].ch = 0xD9;
  const std::string bytes = r.Render(s);
  term.Apply(bytes);
  EXPECT_EQ(term.printed(), 5);
  EXPECT_LT(bytes.size(), 80u);
  ExpectGlyphs(term, s, r);
}

TEST(TerminalRenderer, ControlCharactersArriveAsTheirGlyphs) {
  TerminalRenderer r;
  ScreenBuffer s = Filled(0x1B, 0x07);
  s[1] = Cell{0x07, 0x07};  // BEL
  s[2] = Cell{0x0D, 0x07};  // CR
  s[3] = Cell{0x9B, 0x07};  // CSI in the 8-bit set
  s[4] = Cell{0x00, 0x07};
  const std::string bytes = r.Render(s);
  FakeTerminal term(kRows, kColumns);
  term.Apply(bytes);  // fails on any control byte outside the renderer's own sequences
  EXPECT_EQ(term.At(0, 0).ch, U'←');
  EXPECT_EQ(term.At(0, 1).ch, U'•');
  EXPECT_EQ(term.At(0, 2).ch, U'♪');
  EXPECT_EQ(term.At(0, 3).ch, U'¢');
  EXPECT_EQ(term.At(0, 4).ch, U' ');
  std::string arrow;
  records::AppendUtf8(arrow, U'←');
  EXPECT_NE(bytes.find(arrow), std::string::npos);
}

TEST(TerminalRenderer, Attributes) {
  struct Row {
    const char* look;
    uint8_t attr;
    Pen pen;
    bool blank = false;  // the character is not shown
  };
  // The low four bits of an attribute are the foreground, bits 4 to 6 the background and bit 7
  // blinks. PC colours number blue as 1 and red as 4, SGR the other way round: 0x1E is foreground
  // 14 on background 1 and becomes 93 on 44. With eight colours the bright bit turns into bold, so
  // 0x1B gives 36 with bold. Monochrome sends no colours and uses underline, reverse or a blank
  // instead.
  const Row rows[] = {
      {"16", 0x1F, {97, 44}},
      {"16", 0x1E, {93, 44}},
      {"16", 0x70, {30, 47}},
      {"16", 0x4A, {92, 41}},
      {"16", 0x06, {33, 40}},
      {"16", 0x5F, {97, 45}},
      {"16", 0x2F, {97, 42}},
      {"16", 0x13, {36, 44}},
      {"16", 0xF0, {30, 47, false, false, true}},
      {"16", 0x9F, {97, 44, false, false, true}},
      {"8", 0x1F, {37, 44, true}},
      {"8", 0x1B, {36, 44, true}},
      {"8", 0x07, {37, 40}},
      {"mono", 0x07, {}},
      {"mono", 0x0F, {-1, -1, true}},
      {"mono", 0x70, {-1, -1, false, false, false, true}},
      {"mono", 0x10, {-1, -1, false, false, false, true}},
      {"mono", 0xF0, {-1, -1, false, false, true, true}},
      {"mono", 0x90, {-1, -1, false, false, true, true}},
      {"mono", 0x01, {-1, -1, false, true}},
      {"mono", 0x09, {-1, -1, true, true}},
      {"mono", 0x87, {-1, -1, false, false, true}},
      {"mono", 0x00, {}, true},
      {"mono", 0x08, {}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.look) + " attr " + std::to_string(row.attr));
    TerminalLook look;
    look.monochrome = std::string(row.look) == "mono";
    look.sixteenColours = std::string(row.look) == "16";
    TerminalRenderer r(look);
    FakeTerminal term(kRows, kColumns);
    ScreenBuffer s = Filled('X', 0x07);
    // Cell 100 is row 1, column 20. Its neighbours keep 0x07, so the pen has to change for this
    // one cell in most cases.
    s[100] = Cell{'X', row.attr};
    term.Apply(r.Render(s));
    EXPECT_EQ(term.At(1, 20).pen, row.pen);
    EXPECT_EQ(term.At(1, 20).ch, row.blank ? U' ' : U'X');
  }
}

// Random frames: whatever changes, the terminal ends up showing exactly the cells, with the
// right colours, and sends nothing for unchanged cells beyond a short run rewritten in place
// of a cursor move.
TEST(TerminalRenderer, RandomFramesStayExact) {
  struct Case {
    TerminalLook look;
  };
  const Case cases[] = {
      {{kRows, kColumns, false, true}},
      {{kRows, kColumns, false, false}},
      {{kRows, kColumns, true, false}},
      {{30, 100, false, true}},
  };
  const uint8_t attrs[] = {0x1F, 0x1F, 0x1E, 0x70, 0xF0, 0x07, 0x01, 0x00, 0x0F, 0x9F};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.look.rows) + "x" + std::to_string(c.look.columns) +
                 (c.look.monochrome ? " mono" : " colour"));
    std::mt19937 rng(7);
    TerminalRenderer r(c.look);
    FakeTerminal term(c.look.rows, c.look.columns);
    ScreenBuffer s = Filled(' ', 0x1F);
    for (int frame = 0; frame < 200; ++frame) {
      const int changes = frame == 0 ? 0 : 1 + static_cast<int>(rng() % 40);
      std::vector<bool> changed(kRows * kColumns, false);
      for (int k = 0; k < changes; ++k) {
        const int at = static_cast<int>(rng() % (kRows * kColumns));
        const int run = 1 + static_cast<int>(rng() % 6);
        for (int i = at; i < at + run && i < kRows * kColumns; ++i) {
          Cell cell{static_cast<uint8_t>(rng() % 256), attrs[rng() % std::size(attrs)]};
          if (!(cell == s[i])) changed[i] = true;
          s[i] = cell;
        }
      }
      const int changedCount = static_cast<int>(std::count(changed.begin(), changed.end(), true));
      term.Apply(r.Render(s));
      ASSERT_NO_FATAL_FAILURE(ExpectGlyphs(term, s, r)) << "frame " << frame;
      for (int i = 0; i < kRows * kColumns; ++i) {
        const Pen& pen = term.At(i / kColumns, i % kColumns).pen;
        const auto want = r.StyleOf(s[i].attr);
        ASSERT_EQ(pen, (Pen{want.foreground, want.background, want.bold, want.underline, want.blink,
                            want.reverse}))
            << "frame " << frame << " cell " << i;
      }
      if (frame > 0) {
        EXPECT_LE(term.printed(), changedCount * 3) << "frame " << frame;
      }
    }
  }
}

TEST(TerminalRenderer, LargerTerminalShowsTheScreenTopLeftAndErasesTheRest) {
  TerminalRenderer r({30, 100, false, true});
  FakeTerminal term(30, 100);
  ScreenBuffer s = Filled('#', 0x1F);
  term.Apply(r.Render(s));
  EXPECT_EQ(term.At(0, 0).ch, U'#');
  EXPECT_EQ(term.At(24, 79).ch, U'#');
  for (int row = 0; row < 30; ++row) {
    for (int col = 0; col < 100; ++col) {
      // What remains are the 20 columns on the right and the 5 rows below. They started as
      // question marks in foreign colours, so they pass only if the renderer resets the pen and
      // really erases them.
      if (row < kRows && col < kColumns) continue;
      ASSERT_EQ(term.At(row, col).ch, U' ') << row << "," << col;
      ASSERT_EQ(term.At(row, col).pen, Pen{}) << "erased in the terminal's own colours";
    }
  }
}

TEST(TerminalRenderer, InvalidateSendsTheWholeScreenAgain) {
  TerminalRenderer r;
  ScreenBuffer s = Filled('a', 0x1F);
  // The output is dropped on purpose: the renderer now believes the screen is up to date and,
  // without Invalidate, would send nothing for the same cells.
  r.Render(s);
  r.Invalidate();
  FakeTerminal term(kRows, kColumns);  // a terminal that shows something else
  term.Apply(r.Render(s));
  EXPECT_EQ(term.printed(), kRows * kColumns);
  ExpectGlyphs(term, s, r);
}

TEST(TerminalRenderer, LeaveHandsTheTerminalBack) {
  TerminalRenderer r;
  FakeTerminal term(kRows, kColumns);
  // The blinking attribute leaves a pen that differs from the default, so Leave has something to
  // reset.
  term.Apply(r.Render(Filled(' ', 0xF0)));
  term.Apply(r.Leave(23, 0));
  EXPECT_EQ(term.row(), 23);
  EXPECT_EQ(term.col(), 0);
  EXPECT_EQ(term.pen(), Pen{});
  EXPECT_TRUE(term.cursorVisible());
  EXPECT_EQ(term.At(23, 0).ch, U' ') << "the last screen stays";
}

// The most common terminal: rows 0 to 23 are shown, the status line is left out, and neither
// painting the last cell nor leaving scrolls the screen.
TEST(TerminalRenderer, TwentyFourRowsShowAllButTheStatusLine) {
  TerminalRenderer r({kRows - 1, kColumns, false, true});
  FakeTerminal term(kRows - 1, kColumns);
  ScreenBuffer s = Filled('#', 0x1F);
  for (int col = 0; col < kColumns; ++col) s[24 * kColumns + col] = Cell{'S', 0x5F};
  term.Apply(r.Render(s));
  EXPECT_EQ(term.printed(), (kRows - 1) * kColumns);
  EXPECT_EQ(term.At(23, 79).ch, U'#');
  s[23 * kColumns + 79].ch = '+';
  // Row 24 lies below this terminal. Its change must cost nothing, which is why the count stays at
  // 1 for the two changed cells.
  s[24 * kColumns + 3].ch = 'T';
  term.Apply(r.Render(s));
  EXPECT_EQ(term.printed(), 1);
  EXPECT_EQ(term.At(23, 79).ch, U'+');
  // Row 24 does not exist on a terminal of 24 rows, so Leave has to hold the cursor at row 23.
  term.Apply(r.Leave(24, 0));
  EXPECT_EQ(term.row(), 23) << "the cursor stays on the terminal";
  EXPECT_TRUE(term.cursorVisible());
}

}  // namespace
