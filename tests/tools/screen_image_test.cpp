// The pictures of screens (tools/screen_image.h, the tool screen_svg): the dumps the scripted back
// end writes read back cell for cell, and the image of a screen: colours by attribute, each
// character in its cell, lines that join.
#include "tools/screen_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/scripted_backend.h"
#include "tests/support/e2e.h"

namespace {

using screenimage::ReadDumps;
using screenimage::Screen;
using screenimage::Svg;

kit::ScreenBuffer Blank(uint8_t attr = 0x1F) {
  kit::ScreenBuffer cells;
  for (kit::Cell& c : cells) c = {' ', attr};
  return cells;
}

void Put(kit::ScreenBuffer& cells, int row, int col, const std::string& cp437, uint8_t attr) {
  for (size_t i = 0; i < cp437.size(); ++i) {
    cells[row * kit::kColumns + col + static_cast<int>(i)] = {static_cast<uint8_t>(cp437[i]), attr};
  }
}

Screen ScreenOf(const kit::ScreenBuffer& cells, const std::string& label = "step",
                const std::string& program = "LVRUN") {
  return {program, label, cells};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The d of the image's one path of lines.
std::string LinePath(const std::string& svg) {
  const size_t at = svg.find(" d=\"");
  if (at == std::string::npos) return "";
  return svg.substr(at + 4, svg.find('"', at + 4) - at - 4);
}

TEST(ScreenDumps, ReadBackEveryCellTheScriptedBackEndWrote) {
  kit::ScreenBuffer cells;
  for (size_t i = 0; i < cells.size(); ++i) {
    cells[i] = {static_cast<uint8_t>(i % 256), static_cast<uint8_t>(i * 7 % 256)};
  }
  const std::string text = kit::FormatDump(Blank(), "LVMENU", "main-menu") +
                           kit::FormatDump(cells, "LVRUN", "script ended");
  const screenimage::Dumps dumps = ReadDumps(text);
  ASSERT_EQ(dumps.error, "");
  ASSERT_EQ(dumps.screens.size(), 2u);
  EXPECT_EQ(dumps.screens[0].program, "LVMENU");
  EXPECT_EQ(dumps.screens[0].label, "main-menu");
  EXPECT_EQ(dumps.screens[1].label, "script ended");
  for (size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(i);
    // 00h shows as a blank, and reads back as one.
    EXPECT_EQ(dumps.screens[1].cells[i].ch, cells[i].ch == 0 ? ' ' : cells[i].ch);
    EXPECT_EQ(dumps.screens[1].cells[i].attr, cells[i].attr);
  }
}

TEST(ScreenDumps, AreRefusedWithTheLineThatDoesNotFit) {
  const std::vector<std::string> good = Lines(kit::FormatDump(Blank(), "LVRUN", "step"));
  ASSERT_EQ(good.size(), 53u);
  struct Case {
    const char* what;
    size_t line;  // 0-based, replaced by text
    std::string text;
    std::string error;
  };
  const std::string row79(79, ' '), hex(160, '1');
  const Case cases[] = {
      {"a row one short", 3, row79, "line 4: not 80 characters of UTF-8"},
      {"a row that is not UTF-8", 5, "\xFF" + row79, "line 6: not 80 characters of UTF-8"},
      {"a character code page 437 lacks", 2, "\xE2\x82\xAC" + row79,
       "line 3: a character that code page 437 does not have"},
      {"no attributes", 26, "--- colours", "line 27: no attributes"},
      {"a digit that is not hexadecimal", 30, "G" + hex.substr(1),
       "line 31: not 160 hexadecimal digits"},
      {"attributes one short", 27, hex.substr(2), "line 28: not 160 hexadecimal digits"},
      {"no end", 52, "=== more", "line 53: no === end"},
      {"text before the dump", 0, "hello", "line 1: not the start of a screen dump"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = good;
    lines[c.line] = c.text;
    EXPECT_EQ(ReadDumps(Joined(lines)).error.rfind(c.error, 0), 0u)
        << ReadDumps(Joined(lines)).error;
  }
  const std::vector<std::string> cut(good.begin(), good.begin() + 30);
  EXPECT_EQ(ReadDumps(Joined(cut)).error, "line 1: a screen dump cut short");
  EXPECT_EQ(ReadDumps("").error, "");
}

// The image is drawn on the background most cells have; the others lie over it as runs. Bit 7
// (blink) does not brighten the background; a character in its background's colour is not drawn.
TEST(ScreenImage, ColoursFollowTheAttributes) {
  kit::ScreenBuffer cells = Blank();
  Put(cells, 0, 0, "A", 0x70);
  Put(cells, 1, 0, "Hi", 0xCE);
  Put(cells, 2, 0, "X", 0x11);
  Put(cells, 3, 0, "a&<>", 0x1F);
  const std::string svg = Svg(ScreenOf(cells));
  const char* expected[] = {
      "<rect width=\"800\" height=\"500\" fill=\"#0000AA\"/>",
      "<rect x=\"0\" y=\"0\" width=\"10\" height=\"20\" fill=\"#AAAAAA\"/>",
      "<text x=\"0\" y=\"15\" fill=\"#000000\">A</text>",
      "<rect x=\"0\" y=\"20\" width=\"20\" height=\"20\" fill=\"#AA0000\"/>",
      "<text x=\"0 10\" y=\"35\" fill=\"#FFFF55\">Hi</text>",
      "<text x=\"0 10 20 30\" y=\"75\" fill=\"#FFFFFF\">a&amp;&lt;&gt;</text>",
  };
  for (const char* part : expected) EXPECT_NE(svg.find(part), std::string::npos) << part;
  EXPECT_EQ(svg.find(">X<"), std::string::npos);
  EXPECT_EQ(svg.find("<rect x=\"0\" y=\"40\""), std::string::npos);  // 11h: blue on the blue

  // A screen mostly green is drawn on green.
  EXPECT_NE(
      Svg(ScreenOf(Blank(0x2F))).find("<rect width=\"800\" height=\"500\" fill=\"#00AA00\"/>"),
      std::string::npos);
}

TEST(ScreenImage, CharactersOtherThanLatinAreTheirUnicodeGlyphs) {
  kit::ScreenBuffer cells = Blank();
  Put(cells, 0, 10, "Caf\x82 \x18\x19", 0x1F);
  EXPECT_NE(Svg(ScreenOf(cells))
                .find("<text x=\"100 110 120 130\" y=\"15\" fill=\"#FFFFFF\">"
                      "Caf\xC3\xA9</text>"),
            std::string::npos);
  EXPECT_NE(Svg(ScreenOf(cells)).find(">\xE2\x86\x91\xE2\x86\x93</text>"), std::string::npos);
}

// Each line character of a cell alone, drawn from the middle of the cell (5, 10) to its edges;
// a double line is two lines 3 pixels on either side of the middle. The pieces meet as the glyph
// shows them: corners closed, a single line reaching the double line it meets.
TEST(ScreenImage, LineCharactersAreLinesThatMeetAsTheGlyphs) {
  const struct {
    uint8_t ch;
    const char* d;
  } cases[] = {
      {0xC4, "M0 10H10"},                                                  // ─
      {0xB3, "M5 0V20"},                                                   // │
      {0xC5, "M0 10H10M5 0V20"},                                           // ┼
      {0xDA, "M5 10H10M5 10V20"},                                          // ┌
      {0xC9, "M2 7H10M8 13H10M2 7V20M8 13V20"},                            // ╔
      {0xBC, "M0 7H2M0 13H8M2 0V7M8 0V13"},                                // ╝
      {0xCE, "M0 7H2M8 7H10M0 13H2M8 13H10M2 0V7M2 13V20M8 0V7M8 13V20"},  // ╬
      {0xCB, "M0 7H10M0 13H2M8 13H10M2 13V20M8 13V20"},                    // ╦
      {0xD1, "M0 7H10M0 13H10M5 13V20"},                                   // ╤
      {0xB8, "M0 7H5M0 13H5M5 7V20"},                                      // ╕
      {0xB7, "M0 10H8M2 10V20M8 10V20"},                                   // ╖
      {0xC7, "M8 10H10M2 0V20M8 0V20"},                                    // ╟
      {0xD8, "M0 7H10M0 13H10M5 0V20"},                                    // ╪
      {0xD7, "M0 10H10M2 0V20M8 0V20"},                                    // ╫
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ch));
    kit::ScreenBuffer cells = Blank();
    cells[0] = {c.ch, 0x1F};
    EXPECT_EQ(LinePath(Svg(ScreenOf(cells))), c.d);
  }
}

// A line across the screen is one line, whatever cells it is drawn with; a box of the frame's
// kind closes at its corners and at the tees where a single line meets it.
TEST(ScreenImage, LinesJoinAcrossCells) {
  kit::ScreenBuffer cells = Blank();
  Put(cells, 0, 0, std::string(80, '\xC4'), 0x1F);
  EXPECT_EQ(LinePath(Svg(ScreenOf(cells))), "M0 10H800");

  cells = Blank();
  Put(cells, 0, 0, "\xC9\xCD\xBB", 0x1F);  // ╔═╗
  Put(cells, 1, 0, "\xC7\xC4\xB6", 0x1F);  // ╟─╢
  Put(cells, 2, 0, "\xC8\xCD\xBC", 0x1F);  // ╚═╝
  EXPECT_EQ(LinePath(Svg(ScreenOf(cells))),
            "M2 7H28M8 13H22M8 30H22M8 47H22M2 53H28M2 7V53M8 13V47M22 13V47M28 7V53");
}

TEST(ScreenImage, BlocksAndShadesFillTheirPartOfTheCell) {
  kit::ScreenBuffer cells = Blank();
  Put(cells, 4, 0, "\xDB\xDB\xDB", 0x1E);  // the bar of a chart
  Put(cells, 4, 5, "\xB0", 0xF0);          // the editors' cursor on a blank
  Put(cells, 4, 7, "\xDF", 0x1F);          // the foot of a bar
  const std::string svg = Svg(ScreenOf(cells));
  const char* expected[] = {
      "<rect x=\"0\" y=\"80\" width=\"30\" height=\"20\" fill=\"#FFFF55\"/>",
      "<rect x=\"50\" y=\"80\" width=\"10\" height=\"20\" fill=\"#AAAAAA\"/>",
      "<rect x=\"50\" y=\"80\" width=\"10\" height=\"20\" fill=\"#000000\" fill-opacity=\"0.25\"/>",
      "<rect x=\"70\" y=\"80\" width=\"10\" height=\"10\" fill=\"#FFFFFF\"/>",
  };
  for (const char* part : expected) EXPECT_NE(svg.find(part), std::string::npos) << part;
  EXPECT_EQ(svg.find("<text"), std::string::npos);
}

TEST(ScreenImages, AreTheDumpsTheScriptNamed) {
  std::vector<Screen> screens;
  for (const char* label : {"end", "main-menu", "mark", "script ended", "Main Menu", "step-2"}) {
    screens.push_back(ScreenOf(Blank(), label));
  }
  screenimage::Images images = screenimage::ImagesOf(screens);
  EXPECT_EQ(images.error, "");
  ASSERT_EQ(images.files.size(), 2u);
  EXPECT_EQ(images.files[0].first, "main-menu.svg");
  EXPECT_EQ(images.files[0].second, Svg(screens[1]));
  EXPECT_EQ(images.files[1].first, "step-2.svg");

  screens.push_back(ScreenOf(Blank(), "main-menu"));
  images = screenimage::ImagesOf(screens);
  EXPECT_EQ(images.error, "the label main-menu names two dumps");
}

TEST(ScreenSvgTool, WritesAnImageOfEachNamedScreen) {
  testsupport::TempDir dir;
  kit::ScreenBuffer menu = Blank();
  Put(menu, 8, 30, "A. APPLICATIONS", 0x1F);
  dir.write("screens", kit::FormatDump(menu, "LVMENU", "main-menu") +
                           kit::FormatDump(Blank(), "LVMENU", "end"));
  int status = -1;
  testsupport::CaptureShell("'" + testsupport::ProgramPath("screen_svg") + "' '" +
                                dir.file("screens") + "' '" + dir.path() + "'",
                            &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir.read("main-menu.svg"), Svg(ScreenOf(menu, "main-menu", "LVMENU")));
  EXPECT_FALSE(dir.exists("end.svg"));

  dir.write("broken", "=== LVMENU main-menu\n");
  testsupport::CaptureShell("'" + testsupport::ProgramPath("screen_svg") + "' '" +
                                dir.file("broken") + "' '" + dir.path() + "' 2>/dev/null",
                            &status);
  EXPECT_EQ(status, 1);
}

}  // namespace
