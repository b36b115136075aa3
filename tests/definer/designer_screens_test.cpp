// The designers' screens as their layouts draw them, compared whole with reference screens: the
// lines and their junctions, the labels and their colours. Rows 1 to 21, over the frame.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "definer/data_file_screen.h"
#include "definer/form_kind.h"
#include "kit/frame.h"
#include "kit/screen.h"
#include "records/cp437.h"
#include "tests/support/memory_backend.h"

namespace {

// The attribute of a cell as a letter: "." normal text, "c", "r" and "m" the three label colours
// (light cyan, light red, light magenta), "y" the highlight, "?" anything else.
char AttrLetter(uint8_t attr) {
  // In a text-mode attribute the high four bits are the background and the low four the
  // foreground, so the known values here share background 1 and differ only in the colour of the
  // character. One letter for each cell lets a whole row of colours be compared, and read in a
  // failure, as a string.
  switch (attr) {
    case 0x1F: return '.';
    case 0x1B: return 'c';
    case 0x1C: return 'r';
    case 0x1D: return 'm';
    // No reference row below contains this letter, so a highlighted cell in a freshly painted
    // layout fails the comparison, and the failure shows it as a highlight instead of an unknown
    // colour.
    case 0x1E: return 'y';
    // No reference row contains a question mark either, so an attribute outside the list cannot
    // pass unnoticed. A new label colour needs its own case here before a reference can name it.
    default: return '?';
  }
}

struct ReferenceScreen {
  const char* name;
  std::function<void()> paint;
  std::vector<std::string> rows;          // rows 1..21 as UTF-8
  std::map<int, std::string> attributes;  // rows whose cells are not all normal text
};

TEST(DesignerScreens, LayoutsDrawTheReferenceScreens) {
  const std::vector<ReferenceScreen> screens = {
      {"report",
       [] { definer::PaintFormScreen(definer::ReportForm()); },
       {
           R"(║Report name         │ Report layout                                           ║)",
           R"(╟────────────────────┼─────────────────────────────────────────────────────────╢)",
           R"(║                    │                    Name :                               ║)",
           R"(║                    │  Heading :                                              ║)",
           R"(║                    │Selected by :                                            ║)",
           R"(║                    │                                                         ║)",
           R"(║                    │                                                         ║)",
           R"(║                    │  Sorted by :                                            ║)",
           R"(║                    │                                                         ║)",
           R"(║                    │               Files used                                ║)",
           R"(║                    │     Number of line/page :                               ║)",
           R"(║                    ├────────────────────┬───────────────┬────┬───┬───┬Include╢)",
           R"(║                    │File name           │Fields         │Size│Col│Row│Tot│Nam║)",
           R"(║                    ├────────────────────┼───────────────┼────┼───┼───┼───┼───╢)",
           R"(║                    │                    │               │    │   │   │   │   ║)",
           R"(║                    │                    │               │    │   │   │   │   ║)",
           R"(║                    │                    │               │    │   │   │   │   ║)",
           R"(║                    │                    │               │    │   │   │   │   ║)",
           R"(║                    │                    │               │    │   │   │   │   ║)",
           R"(║                    │                    │               │    │   │   │   │   ║)",
           R"(║                    │                    │               │    │   │   │   │   ║)",
       },
       {{1, ".ccccccccccc...........rrrrrrrrrrrrr............................................"},
        {12, "........................................................................mmmmmmm."},
        {13, "......................ccccccccc............rrrrrrr.........mmmm.mmm.mmm.mmm.mmm."}}},
      {"screen",
       [] { definer::PaintFormScreen(definer::ScreenForm()); },
       {
           R"(║Screen name         │ Screen layout                                           ║)",
           R"(╟────────────────────┼─────────────────────────────────────────────────────────╢)",
           R"(║                    │                    Name :                               ║)",
           R"(║                    │                                                         ║)",
           R"(║                    │       Screen entered by :                               ║)",
           R"(║                    │         Help entered by :                               ║)",
           R"(║                    │                                                         ║)",
           R"(║                    │                                                         ║)",
           R"(║                    │                                                         ║)",
           R"(║                    │               Files used                                ║)",
           R"(║                    │                                                         ║)",
           R"(║                    ├────────────────────┬───────────────┬────┬───┬───┬───────╢)",
           R"(║                    │File name           │Fields         │Size│Col│Row│Formula║)",
           R"(║                    ├────────────────────┼───────────────┼────┼───┼───┼─────┬─╢)",
           R"(║                    │                    │               │    │   │   │     │ ║)",
           R"(║                    │                    │               │    │   │   │     │ ║)",
           R"(║                    │                    │               │    │   │   │     │ ║)",
           R"(║                    │                    │               │    │   │   │     │ ║)",
           R"(║                    │                    │               │    │   │   │     │ ║)",
           R"(║                    │                    │               │    │   │   │     │ ║)",
           R"(║                    │                    │               │    │   │   │     │ ║)",
       },
       {{1, ".ccccccccccc...........rrrrrrrrrrrrr............................................"},
        {13, "......................ccccccccc............rrrrrrr.........mmmm.mmm.mmm.mmmmmmm."}}},
      {"chart",
       [] { definer::PaintFormScreen(definer::ChartForm()); },
       {
           R"(║Chart name          │ Chart layout                                            ║)",
           R"(╟────────────────────┼─────────────────────────────────────────────────────────╢)",
           R"(║                    │                    Name :                               ║)",
           R"(║                    │  Heading :                                              ║)",
           R"(║                    │             Axile YY by :                               ║)",
           R"(║                    │             Axile XX by :                               ║)",
           R"(║                    │                                                         ║)",
           R"(║                    │                                                         ║)",
           R"(║                    │                                                         ║)",
           R"(║                    │               Files used                                ║)",
           R"(║                    │                                                         ║)",
           R"(║                    ├────────────────────┬───────────────┬────┐               ║)",
           R"(║                    │File name           │Fields         │Size│               ║)",
           R"(║                    ├────────────────────┼───────────────┼────┤               ║)",
           R"(║                    │                    │               │    │               ║)",
           R"(║                    │                    │               │    │               ║)",
           R"(║                    │                    │               │    │               ║)",
           R"(║                    │                    │               │    │               ║)",
           R"(║                    │                    │               │    │               ║)",
           R"(║                    │                    │               │    │               ║)",
           R"(║                    │                    │               │    │               ║)",
       },
       {{1, ".cccccccccc............rrrrrrrrrrrr............................................."},
        {13, "......................ccccccccc............rrrrrrr.........mmmm................."}}},
      {"data file",
       [] { definer::PaintDataFileLayout(); },
       {
           R"(║File name           │Fields name    │Fields size and kind                     ║)",
           R"(╟────────────────────┼───────────────┼─────────────────────────────────────────╢)",
           R"(║                    │               │                                         ║)",
           R"(║                    │               │                                         ║)",
           R"(║                    │               │                                         ║)",
           R"(║                    │               │                                         ║)",
           R"(║                    │               │                                         ║)",
           R"(║                    │               │                                         ║)",
           R"(║                    │               │                                         ║)",
           R"(║                    │               │                                         ║)",
           R"(║                    │               │                                         ║)",
           R"(║                    │               │                                         ║)",
           R"(║                    │               │                                         ║)",
           R"(║                    │               │                                         ║)",
           R"(║                    │               │                                         ║)",
           R"(║                    │               │                                         ║)",
           R"(║                    │               │                                         ║)",
           R"(║                    │               │                                         ║)",
           R"(║                    │               │                                         ║)",
           R"(║                    │               │                                         ║)",
           R"(║                    │               │                                         ║)",
       },
       {{1, ".ccccccccc............rrrrrrrrrrr.....mmmmmmmmmmmmmmmmmmmm......................"}}},
  };
  for (const ReferenceScreen& s : screens) {
    SCOPED_TRACE(s.name);
    testsupport::KitFixture fx;
    kit::FrameScreen("", 0x1F);
    s.paint();
    for (int row = 1; row <= 21; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      EXPECT_EQ(records::Cp437ToUtf8(kit::ReadText(row, 0, 80)), s.rows.at(row - 1));
      std::string letters;
      for (int col = 0; col < 80; ++col) letters += AttrLetter(kit::CellAt(row, col).attr);
      const auto marked = s.attributes.find(row);
      EXPECT_EQ(letters, marked == s.attributes.end() ? std::string(80, '.') : marked->second);
    }
  }
}

}  // namespace
