// LVPROG's field settings of a maintenance item, one screen for each operation: the field list
// with each operation's columns, headings and prompt, and its page keys over a file of more
// fields than the list has rows; for "add data to EOF" the page keys move the receiving list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/program_designer_fixture.h"

namespace {

using testsupport::RunResult;

class FieldSettingsScreenTest : public programtest::ProgramDesigner {
 protected:
  void SetUp() override {
    ProgramDesigner::SetUp();
    // A third file, WIDE, of twelve fields F01 .. F12, every third one numeric, and a fourth,
    // EMPTY, of none.
    std::vector<designertest::Field> wide;
    for (int i = 1; i <= 12; ++i) {
      const std::string name = std::string(i < 10 ? "F0" : "F") + std::to_string(i);
      wide.push_back({name, i % 3 == 0 ? 'N' : 'A', 4});
    }
    dir.write("FLORVEN", programtest::TwoDataFiles() + designertest::DataFile(1002, "WIDE", wide) +
                             designertest::DataFile(1003, "EMPTY", {}));
  }
  // A new program whose first item is the maintenance operation (1..4) on WIDE (to WIDE), with
  // the keys given in its field settings.
  RunResult Settings(int operation, const std::string& keys) {
    std::string pick = "<Down><Down><Enter>";
    if (operation == 3) pick += pick;
    // Programs made before this one are listed; A adds another.
    const std::string name = "P" + std::to_string(operation);
    return Run((operation > 1 ? "A" : "") + name + "<Enter>D<Enter><Enter>4" +
               std::to_string(operation) + pick + keys + "<Esc><Esc><Esc>");
  }
};

std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }
// A rule of n line characters, as the dumps show them (UTF-8).
std::string Rule(int n) {
  std::string rule;
  for (int k = 0; k < n; ++k) rule += "\xE2\x94\x80";
  return rule;
}

// The work area's columns 55..78 of a row.
std::string WorkArea(const testsupport::ScreenDump& s, int row) { return s.at(row, 55, 24); }

// On WIDE: F1 on F01, Down twice and F1 on F03, PgDn, Down twice and ENTER with the answer.
// PgDn moves the field list (to F04 .. F12, the bar staying on its row) but in "add data to
// EOF" the receiving list; the bar then stands on F08, or on F05 there.
TEST_F(FieldSettingsScreenTest, EachOperationShowsItsColumnsAndHeadings) {
  struct Case {
    int operation;
    const char* answer;
    std::vector<std::string> rows;  // rows 9, 10, 14, 19, 20 and 21
    const char* prompt;
  };
  const std::vector<Case> cases = {
      {1,
       "",
       {"   \xE2\x94\x80 Fields " + Rule(12), "   F04" + Blanks(18), "   F08" + Blanks(18),
        Rule(3) + " Sorted by " + Rule(10), "   F01" + Blanks(18), "   F03" + Blanks(18)},
       "[ESC]ape, F1 - sort by"},
      {2,
       "",
       {"   \xE2\x94\x80 Fields " + Rule(12), "   F04" + Blanks(18), "   F08            clear ",
        Rule(3) + " Entered by " + Rule(9), "   F01" + Blanks(18), "   F03" + Blanks(18)},
       "[ESC]ape, [ENTER] - select, F1 - enter by"},
      {3,
       "8<Enter>",
       {"from " + Rule(3) + " to#\xE2\x94\xBC\xE2\x94\x80 to file  ",
        "F01        0\xE2\x94\x82 4.F04     ", "F05        8\xE2\x94\x82 8.F08     ",
        Rule(1) + " Entered by " + Rule(1) + " PgDn PgUp", "   F01" + Blanks(18),
        "   F03" + Blanks(18)},
       "[ESC]ape, [ENTER] - select, F1 - enter by, F3 - fields with same name"},
      {4,
       "1",
       {"   \xE2\x94\x80 Fields " + Rule(12), "   F04" + Blanks(18), "   F08            repl.>",
        Rule(3) + " Entered by " + Rule(9), "   F01" + Blanks(18), "   F03" + Blanks(18)},
       "[ESC]ape, [ENTER] - select, F1 - enter by"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    const RunResult r = Settings(c.operation, "<F1><Down><Down><F1><PgDn><Down><Down><Enter>" +
                                                  std::string(c.answer) + "<Dump:settings>");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const testsupport::ScreenDump& s = Screen(r, "settings");
    const int rows[] = {9, 10, 14, 19, 20, 21};
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(WorkArea(s, rows[k]), c.rows[k]) << rows[k];
    EXPECT_NE(s.row(23).find(c.prompt), std::string::npos) << s.row(23);
    const std::string frm = c.operation == 3 ? "frm" : "   ";
    EXPECT_EQ(WorkArea(s, 7), frm + " WIDE" + Blanks(16));
  }
}

TEST_F(FieldSettingsScreenTest, ACompressNeedsALeadingFieldAndAFileWithoutFieldsIsTold) {
  RunResult r =
      Run("Q<Enter>D<Enter><Enter>44<Down><Down><Enter><Esc><Dump:refused> <F1><Esc>"
          "<Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_TRUE(designertest::ShowsMessage(Screen(r, "refused"),
                                         "You must select field to lead compression  "));
  r = Run("AR<Enter>D<Enter><Enter>42<Down><Down><Down><Enter><Dump:told> <Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_TRUE(designertest::ShowsMessage(Screen(r, "told"), "FILE SELECTED HAS NO FIELDS"));
}

}  // namespace
