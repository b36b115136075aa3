// LVMENU end to end through the scripted back end: menus, markers, settings and help.
#include <gtest/gtest.h>

#include "kit/chain.h"

#include <filesystem>
#include <tuple>
#include <vector>

#include "records/settings.h"
#include "tests/support/e2e.h"

using testsupport::RunScripted;
using testsupport::TempDir;

namespace {

// The order matters: MarkersPresent lists what it finds in this order, and with DE last the tests
// can expect a choice's marker first and DE after it.
const char* const kMarkers[] = {"DP", "DD", "DR", "DS", "DG", "DW", "DE"};

// Each test gets its own directory, but runs within one test share it, so a second Run starts with
// the SLORVEN and markers the first one left.
class Menu : public ::testing::Test {
 protected:
  // LVMENU stops at once without HELP.LES, so it must be in place before any run. It is a copy,
  // which tests can remove or overwrite.
  void SetUp() override {
    std::filesystem::copy_file(testsupport::HelpFilePath(), dir.file("HELP.LES"));
  }
  testsupport::RunResult Run(const std::string& par1, const std::string& script) {
    return RunScripted(dir.path(), "LVMENU", {par1}, script);
  }
  std::vector<std::string> MarkersPresent() const {
    std::vector<std::string> present;
    for (const char* m : kMarkers) {
      if (dir.exists(m)) present.push_back(m);
    }
    return present;
  }
  // Decodes SLORVEN as it is on disk now, so call it after the run whose effect is wanted.
  records::SettingsRecord Settings() const {
    const std::string bytes = dir.read("SLORVEN");
    return records::DecodeSettings(
        records::ByteView(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  TempDir dir;
};

// The exact bytes expected of a new SLORVEN; tests also patch a copy of them to make damaged or
// renamed files.
std::string DefaultSlorven() {
  const records::Bytes b = records::EncodeSettings(records::DefaultSettings());
  return std::string(b.begin(), b.end());
}

TEST_F(Menu, FirstStartShowsTheNoticeThenTheMenuAndLeavesWithTheClosingMessage) {
  const auto r = Run("0", "<Dump:notice> <Dump:main><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const auto* notice = r.find("notice");
  ASSERT_NE(notice, nullptr);
  EXPECT_NE(notice->row(0).find("TOVA SOFTWARE"), std::string::npos);
  EXPECT_NE(notice->row(23).find("Press any key to continue"), std::string::npos);

  const auto* main = r.find("main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->at(8, 30, 15), "A. APPLICATIONS");
  EXPECT_EQ(main->at(10, 30, 14), "B. PROGRAMMING");
  EXPECT_EQ(main->at(12, 30, 20), "C. LORVEN MAINTENACE");
  EXPECT_EQ(main->at(6, 25, 1), "\u2554");  // the box's corner
  EXPECT_EQ(main->attr(6, 25), 0x1E);
  EXPECT_EQ(main->attr(8, 26), 0x70);  // bar on A
  // The bar is checked at both ends, columns 26 and 54, and row 10 must not have its attribute:
  // one choice is highlighted at a time.
  EXPECT_EQ(main->attr(8, 54), 0x70);
  EXPECT_EQ(main->attr(10, 26), 0x1F);
  // Day and hour are padded with a blank to two places, hence the double space before 5 and the
  // leading one in the time.
  EXPECT_EQ(main->at(22, 10, 13), "March  5,1987");
  EXPECT_EQ(main->at(22, 66, 8), " 9:05:07");
  EXPECT_NE(main->row(23).find("[ESC]ape to quit,  [ENTER] or letter to select,  \u2191\u2193 to "
                               "move red bar,  "),
            std::string::npos);

  EXPECT_EQ(r.last().at(10, 10, 39), "To come back to Lorven : LORVEN [ENTER]");
  EXPECT_EQ(MarkersPresent(), std::vector<std::string>{"DE"});
  EXPECT_EQ(dir.read("SLORVEN"), DefaultSlorven());
}

TEST_F(Menu, EachChoiceLeavesExactlyOneMarker) {
  struct Case {
    const char* par1;
    const char* script;
    const char* marker;
  };
  for (const Case& c :
       {Case{"6", "A", "DP"}, Case{"6", "a", "DP"}, Case{"6", "B<Enter>", "DD"},
        Case{"6", "Bb", "DR"}, Case{"6", "bC", "DS"}, Case{"6", "BD", "DG"}, Case{"6", "Be", "DW"},
        Case{"6", "<Down><Down><Enter><Esc><Esc>", "DE"}, Case{"6", "d<Up><Enter><Esc><Esc>", "DE"},
        Case{"6", "B<Down><Down><Down><Down><Down><Enter>", "DD"},
        Case{"6", "B<Up><Enter>", "DW"}}) {
    SCOPED_TRACE(c.script);
    for (const char* m : kMarkers) dir.remove(m);
    dir.write("DE", "");  // a DE from an earlier run is left alone by LVMENU
    const auto r = Run(c.par1, c.script);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    std::vector<std::string> expected = {c.marker};
    if (std::string(c.marker) != "DE") expected = {c.marker, "DE"};
    EXPECT_EQ(MarkersPresent(), expected);
    EXPECT_EQ(dir.read("SLORVEN").size(), 206u);
  }
}

TEST_F(Menu, ParameterChoosesTheFirstScreen) {
  struct Case {
    const char* par1;
    int barRow;  // highlighted row of the first screen
    bool programming;
  };
  // 1 to 5 stand for the lines of the programming menu, two rows apart from row 7: 3 gives 7 + 2 *
  // 2 = 11. A number outside that range, negative or large, opens the main menu with the bar on A.
  for (const Case& c : {Case{"1", 7, true}, Case{"3", 11, true}, Case{"5", 15, true},
                        Case{"6", 8, false}, Case{"-1", 8, false}, Case{"32767", 8, false}}) {
    SCOPED_TRACE(c.par1);
    // From the main menu the first ESC already leaves LVMENU, so the "after" screen is looked up
    // only in the programming cases.
    const auto r = Run(c.par1, "<Dump:first><Esc><Dump:after><Esc><Esc>");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto* first = r.find("first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->attr(c.barRow, 26), 0x70);
    EXPECT_EQ(first->contains("A. DATA FILES"), c.programming);
    if (c.programming) {
      EXPECT_EQ(first->at(7, 30, 13), "A. DATA FILES");
      EXPECT_EQ(first->at(15, 30, 23), "E. PROGRAMS MAINTENANCE");
      EXPECT_EQ(first->at(2, 35, 11), "PROGRAMMING");
      EXPECT_EQ(first->attr(2, 35), 0x1B);
      // ESC goes back to the main menu with the bar on B. PROGRAMMING.
      EXPECT_EQ(r.find("after")->attr(10, 26), 0x70);
    }
  }
}

TEST_F(Menu, ParameterAskedOnTheConsoleWhenMissing) {
  auto r = RunScripted(dir.path(), "LVMENU", {}, "3\n<Dump:first><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  // rfind with position 0 matches only at the start, so the prompt must be the first thing
  // written.
  EXPECT_EQ(r.stdoutText.rfind("PAR1: ", 0), 0u);
  EXPECT_EQ(r.find("first")->attr(11, 26), 0x70);

  // The run above wrote SLORVEN; with it gone, the last check shows that a refused parameter ends
  // the run before settings are written or a screen is drawn.
  dir.remove("SLORVEN");
  r = RunScripted(dir.path(), "LVMENU", {}, "abc\n<Esc>");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.stderrText.find("PAR1"), std::string::npos);
  EXPECT_TRUE(r.screens.empty());
  EXPECT_FALSE(dir.exists("SLORVEN"));
}

TEST_F(Menu, WithoutTheHelpFileNothingIsTouched) {
  dir.remove("HELP.LES");
  // Five bytes are a damaged settings file, which a normal start would rewrite at 206 bytes.
  // Finding it unchanged shows that the help file is looked for first.
  dir.write("SLORVEN", "short");
  const auto r = Run("0", "<Dump:missing>x");
  ASSERT_EQ(r.status, kit::kStatusFailed) << r.stderrText;
  EXPECT_NE(r.find("missing")->row(23).find("HELP FILE MISSING      Press any key to continue"),
            std::string::npos);
  EXPECT_TRUE(MarkersPresent().empty());
  EXPECT_EQ(dir.read("SLORVEN"), "short");
}

TEST_F(Menu, DamagedSettingsFilesAreRepaired) {
  const std::string good = DefaultSlorven();
  std::string named = good;
  named[0] = 4;
  named.replace(1, 4, "ACME");
  struct Case {
    const char* what;
    std::string contents;
    std::string company;
  };
  for (const Case& c :
       {Case{"empty", "", "TOVA SOFTWARE"}, Case{"short", named.substr(0, 20), "ACME"},
        Case{"oversized", named + std::string(300, 'x'), "ACME"},
        Case{"length byte too big", std::string(1, '\xFF') + good.substr(1),
             "TOVA SOFTWARE" + std::string(17, '\0')}}) {
    SCOPED_TRACE(c.what);
    dir.write("SLORVEN", c.contents);
    const auto r = Run("6", "<Esc>");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(dir.read("SLORVEN").size(), 206u);
    EXPECT_EQ(Settings().companyName.text(), c.company);
  }
}

TEST_F(Menu, CompanyNameIsStoredInFullAndBecomesTheTitle) {
  const auto r = Run("6", "CAACME<Enter><Dump:renamed><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  // The entry is stored padded with blanks to all 30 positions, 4 + 26.
  EXPECT_EQ(Settings().companyName.text(), "ACME" + std::string(26, ' '));
  const auto* renamed = r.find("renamed");
  // The title is centred without the stored blanks: (80 - 4) / 2 = 38, with the frame's line right
  // before it at column 37.
  EXPECT_EQ(renamed->at(0, 38, 4), "ACME");
  EXPECT_EQ(renamed->at(5, 32, 17), "LORVEN MAINTENACE");
  EXPECT_EQ(renamed->at(0, 37, 1), "\u2550");

  // ESC in the name entry changes nothing.
  Run("6", "CAXYZ<Esc><Esc><Esc>");
  EXPECT_EQ(Settings().companyName.text(), "ACME" + std::string(26, ' '));
}

TEST_F(Menu, ControlBytesInTheCompanyNameShowAsGlyphs) {
  std::string bytes = DefaultSlorven();
  // A length of 3 leaves the rest of the default name in the file but out of the title.
  bytes[0] = 3;
  bytes[1] = 0x01;
  bytes[2] = 0x1B;
  bytes[3] = 0x07;
  dir.write("SLORVEN", bytes);
  const auto r = Run("6", "<Dump:main><Esc>");
  ASSERT_EQ(r.status, 0);
  // The bytes appear as their code page 437 pictures; none of them acts as a control code on the
  // screen.
  EXPECT_EQ(r.find("main")->at(0, 38, 3), "\u263A\u2190\u2022");
}

TEST_F(Menu, PrinterCodesAndName) {
  // Condensed (code 2, row 10): 27, 15, then ESC ends the code after two bytes.
  auto r = Run("6", "CB<Down><Down><Enter>27<Enter>15<Enter><Esc><Dump:codes><Esc><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  auto s = Settings();
  // Codes are counted from 1 on the screen and from 0 in the array, so code 2 is printerCodes[1];
  // 27 and 15 are 0x1B and 0x0F.
  EXPECT_EQ(s.printerCodes[1].text(), "\x1b\x0f");
  const auto* codes = r.find("codes");
  ASSERT_NE(codes, nullptr);
  EXPECT_EQ(codes->at(3, 49, 19), "PRINTER MAINTENANCE");
  EXPECT_EQ(codes->at(10, 41, 9), "Condensed");
  EXPECT_EQ(codes->at(10, 57, 3), " 27");
  EXPECT_EQ(codes->at(10, 61, 3), " 15");
  EXPECT_EQ(codes->at(10, 65, 3), "  0");

  // ENTER then ESC empties the code; the bytes stay visible.
  r = Run("6", "CB<Down><Down><Enter><Esc><Dump:emptied><Esc><Esc><Esc>");
  // Only the length goes to 0. The screen shows the bytes regardless of length, so 27 is still
  // there.
  EXPECT_EQ(Settings().printerCodes[1].length, 0);
  EXPECT_EQ(r.find("emptied")->at(10, 57, 3), " 27");

  // Values above 255 are kept modulo 256; Up from the printer name wraps to "New page".
  Run("6", "CB<Up><Enter>300<Esc><Esc><Esc><Esc>");
  // 300 - 256 = 44. The ESC typed right after the digits still takes the number, unlike ESC in the
  // company name, which drops the entry.
  EXPECT_EQ(Settings().printerCodes[10].text(), std::string(1, static_cast<char>(44)));

  r = Run("6", "CB<Enter><F1>EPSON<Enter><Esc><Esc><Esc>");
  EXPECT_EQ(Settings().printerName.text(), "EPSON" + std::string(15, ' '));
}

TEST_F(Menu, HelpPagesPopUpAndTheScreenComesBack) {
  const auto r = Run("6", "<Dump:before><F9><Dump:help>x<Dump:after><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const auto* help = r.find("help");
  const auto* before = r.find("before");
  const auto* after = r.find("after");
  EXPECT_EQ(help->at(1, 1, 10), "MAIN MENU.");
  EXPECT_EQ(help->attr(1, 1), 0x2F);
  EXPECT_NE(help->row(23).find("Press any key to continue"), std::string::npos);
  // The pop-up can cover at most these cells: ten text rows and a bottom border, columns 0 to 61.
  for (int row = 1; row <= 11; ++row) EXPECT_EQ(after->at(row, 0, 62), before->at(row, 0, 62));
}

// A help file of blank pages (length 0, blank positions) with page 31, the main menu's, made of
// the lines given (line number, length byte, the 61 positions).
std::string HelpFileWithMainMenuPage(const std::vector<std::tuple<int, int, std::string>>& lines) {
  std::string bytes(31 * 620, ' ');
  for (int k = 0; k < 31 * 10; ++k) bytes[static_cast<size_t>(k) * 62] = 0;
  for (const auto& [line, length, positions] : lines) {
    const size_t at = 30 * 620 + static_cast<size_t>(line - 1) * 62;
    bytes[at] = static_cast<char>(length);
    bytes.replace(at + 1, positions.size(), positions);
  }
  return bytes;
}

TEST_F(Menu, HelpPopUpShowsTheLinesWithTextClosedUp) {
  const std::string full = std::string(60, 'F') + "Z";  // 61 characters
  dir.write("HELP.LES", HelpFileWithMainMenuPage({
                            {2, 6, "SECOND"},
                            // Length 0, but positions 1 to 60 are not all blank: the line
                            // takes a row, and nothing of it is written.
                            {3, 0, "OLD TEXT"},
                            {5, 61, full},
                            {7, 61, std::string(60, ' ') + "X"},  // text only in position 61
                            {9, 5, "NINTH"},
                        }));
  const auto r = Run("6", "<Dump:before><F9><Dump:help>x<Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const auto* help = r.find("help");
  const auto* before = r.find("before");
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->at(1, 1, 6), "SECOND");
  EXPECT_EQ(help->attr(1, 1), 0x2F);
  EXPECT_EQ(help->attr(1, 7), 0x1F);  // only the characters of the line's length
  // Row 2 belongs to the line of length 0: its attribute changes, but the characters of the menu
  // beneath stay.
  EXPECT_EQ(help->at(2, 0, 20), before->at(2, 0, 20));
  EXPECT_EQ(help->attr(2, 1), 0x1F);
  // The pop-up is 60 characters wide, so the Z in position 61 is cut and column 61 holds the
  // border.
  EXPECT_EQ(help->at(3, 1, 60), std::string(60, 'F'));
  EXPECT_EQ(help->at(4, 1, 5), "NINTH");
  // The line character takes several bytes in UTF-8, so the string is built by appending, not with
  // a repeat count of one char.
  std::string doubleLine;
  for (int i = 0; i < 60; ++i) doubleLine += "\u2550";
  EXPECT_EQ(help->at(5, 1, 60), doubleLine);
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(help->at(row, 61, 1), "\u2551") << row;
  EXPECT_EQ(help->at(5, 61, 1), "\u255D");
  EXPECT_EQ(help->at(6, 1, 20), before->at(6, 1, 20));
  EXPECT_FALSE(help->contains("X"));
}

TEST_F(Menu, HelpFilesThatAreShortOrHoldControlBytes) {
  // Page 31 holds control bytes: they show as their glyphs.
  dir.write("HELP.LES", HelpFileWithMainMenuPage({{1, 3, "\x01\x1B\x0D"}}));
  auto r = Run("6", "<F9><Dump:help>x<Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_EQ(r.find("help")->at(1, 1, 3), "\u263A\u2190\u266A");

  // A file that ends before page 31 says so in the pop-up, and the menu goes on.
  dir.write("HELP.LES", std::string(2 * 620, '\0'));
  r = Run("6", "<F9><Dump:help>x<Dump:after>A");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_NE(r.find("help")->row(1).find("HELP.LES HAS NO PAGE 31"), std::string::npos);
  // The run before left by ESC, so DP can only come from the A pressed after the pop-up closed.
  EXPECT_TRUE(dir.exists("DP"));
}

}  // namespace
