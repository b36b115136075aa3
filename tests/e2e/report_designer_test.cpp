// LVDEF's report form designer (PAR1 1) end to end: the report's panel rows and field settings.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "records/report_definition.h"
#include "tests/e2e/designer_fixture.h"

using designertest::Byte;
using designertest::kToOwnFields;
using designertest::Pad;
using designertest::ShowsMessage;
using testsupport::Int16At;
using testsupport::LStringAt;
using testsupport::RunResult;
using testsupport::ScreenDump;

namespace {

// One report record. The tests compare the whole size of RLORVEN with it, so a file holding one
// form passes only when nothing stands before or after the record.
constexpr size_t kRecord = records::kReportLength;
// Byte offsets of a field's column, row, total flag and name flag, for field numbers that start at
// 1. The bases lie one two-byte integer before the arrays, which begin at 96, 296, 496 and 696:
// ColumnAt(1) is 96 and ColumnAt(3) is 100. The arrays hold 100 integers apiece, so the last one
// ends at 895, just before the usage count at 896. An index of 0 would land in front of its array.
size_t ColumnAt(int i) { return 94 + 2 * static_cast<size_t>(i); }
size_t RowAt(int i) { return 294 + 2 * static_cast<size_t>(i); }
size_t TotalAt(int i) { return 494 + 2 * static_cast<size_t>(i); }
size_t NameFlagAt(int i) { return 694 + 2 * static_cast<size_t>(i); }

using designertest::Form;
using designertest::Forms;
using designertest::ReportDesigner;

TEST_F(ReportDesigner, NewFormKeepsItsSelectionSortLayoutAndFlagsAtTheirOffsets) {
  const RunResult r =
      Run("<Enter>SALES<Enter>"
          "<Down><Enter>MONTHLY SALES<Enter>"
          "<Down><Enter><Enter>"                     // file row, CUSTOMERS, its fields
          "<F1><Down><Down><F1><F2>"                 // select by NAME and AMOUNT, sort by AMOUNT
          "<Enter>12<Enter>4<Enter>YN<Dump:fields>"  // AMOUNT at column 12, row 4, with its total
          "<Esc><Esc><Down><Enter>55F<Dump:panel>"   // 55 lines per page, FORM
          "<Esc><Dump:list><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;

  const std::string f = dir.read("RLORVEN");
  ASSERT_EQ(f.size(), kRecord);
  EXPECT_EQ(LStringAt(f, 2), Pad("SALES", 20));
  EXPECT_EQ(LStringAt(f, 24), Pad("MONTHLY SALES", 40));
  EXPECT_EQ(f.substr(66, 3), std::string("\x01\x03\x00", 3));
  EXPECT_EQ(f.substr(70, 2), std::string("\x03\x00", 2));
  EXPECT_EQ(Byte(f, 72), records::kListingForm);
  EXPECT_EQ(Byte(f, 73), 55);
  EXPECT_EQ(LStringAt(f, 74), Pad("CUSTOMERS", 20));
  EXPECT_EQ(Int16At(f, ColumnAt(3)), 12);
  EXPECT_EQ(Int16At(f, RowAt(3)), 4);
  EXPECT_EQ(Int16At(f, TotalAt(3)), 1);
  EXPECT_EQ(Int16At(f, NameFlagAt(3)), 0);
  for (int i : {1, 2, 4, 5}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Int16At(f, ColumnAt(i)), 0);
    EXPECT_EQ(Int16At(f, TotalAt(i)), 0);
  }
  EXPECT_EQ(Int16At(f, 896), 0);
  EXPECT_FALSE(dir.exists("WRK1"));

  const ScreenDump& fields = Screen(r, "fields");
  EXPECT_EQ(fields.at(5, 22, 14), "Selected by : ");
  EXPECT_EQ(fields.at(5, 36, 36), Pad("CUSTOMERS", 20) + "," + Pad("NAME", 15));
  EXPECT_EQ(fields.attr(5, 36), 0x1D);
  EXPECT_EQ(fields.at(6, 36, 36), std::string(21, ' ') + Pad("AMOUNT", 15));
  EXPECT_EQ(fields.at(7, 36, 43), std::string(43, ' '));
  EXPECT_EQ(fields.at(8, 24, 11), "Sorted by :");
  EXPECT_EQ(fields.at(8, 36, 36), Pad("CUSTOMERS", 20) + "," + Pad("AMOUNT", 15));
  EXPECT_EQ(fields.at(17, 43, 36), " 3.AMOUNT      \u2502N  8\u2502 12\u2502  4\u2502YES\u2502NO ");
  EXPECT_EQ(fields.attr(17, 43), 0x70);  // the field bar
  EXPECT_EQ(fields.attr(17, 59), 0x1D);
  EXPECT_EQ(fields.attr(17, 60), 0x1C);
  EXPECT_EQ(fields.attr(17, 72), 0x1F);
  EXPECT_EQ(fields.attr(15, 22), 0x1B);  // the chosen file

  const ScreenDump& panel = Screen(r, "panel");
  EXPECT_EQ(panel.at(11, 27, 32), "Number of line/page : 55" + std::string(8, ' '));
  EXPECT_EQ(panel.attr(11, 49), 0x1C);
  EXPECT_EQ(panel.at(11, 60, 18), "TYPE : FORM       ");

  const ScreenDump& list = Screen(r, "list");
  struct Label {
    int row, col;
    const char* text;
    uint8_t attr;
  };
  for (const Label& l : {Label{1, 1, "Report name", 0x1B},
                         Label{1, 23, "Report layout", 0x1C},
                         Label{3, 1, "SALES               ", 0x70},
                         Label{3, 42, "Name : ", 0x1F},
                         Label{3, 49, "SALES", 0x1E},
                         Label{4, 24, "Heading :", 0x1F},
                         Label{4, 34, "MONTHLY SALES", 0x1B},
                         Label{10, 37, "Files used", 0x1F},
                         Label{10, 49, "CUSTOMERS", 0x1F},
                         Label{11, 48, " 55", 0x1C},
                         Label{11, 60, "TYPE : FORM", 0x1F},
                         Label{12, 72, "Include", 0x1D},
                         Label{13, 22, "File name", 0x1B},
                         Label{13, 43, "Fields ", 0x1C},
                         Label{13, 59, "Size", 0x1D},
                         Label{13, 64, "Col", 0x1D},
                         Label{13, 68, "Row", 0x1D},
                         Label{13, 72, "Tot", 0x1D},
                         Label{13, 76, "Nam", 0x1D},
                         Label{15, 22, "CUSTOMERS", 0x1E},
                         Label{16, 22, "ORDERS", 0x1F},
                         Label{17, 43, "AMOUNT         ", 0x1F}}) {
    SCOPED_TRACE(l.text);
    EXPECT_EQ(list.at(l.row, l.col, static_cast<int>(std::string(l.text).size())), l.text);
    EXPECT_EQ(list.attr(l.row, l.col), l.attr);
  }
  struct Line {
    int row, col;
    const char* glyph;
  };
  for (const Line& l : {Line{2, 0, "\u255F"}, Line{2, 21, "\u253C"}, Line{2, 50, "\u2500"},
                        Line{2, 79, "\u2562"}, Line{1, 21, "\u2502"}, Line{21, 21, "\u2502"},
                        Line{12, 21, "\u251C"}, Line{14, 21, "\u251C"}, Line{12, 42, "\u252C"},
                        Line{12, 58, "\u252C"}, Line{12, 71, "\u252C"}, Line{14, 42, "\u253C"},
                        Line{14, 75, "\u253C"}, Line{13, 75, "\u2502"}, Line{21, 67, "\u2502"},
                        Line{12, 79, "\u2562"}, Line{14, 79, "\u2562"}, Line{12, 30, "\u2500"}}) {
    SCOPED_TRACE(std::to_string(l.row) + "," + std::to_string(l.col));
    EXPECT_EQ(list.at(l.row, l.col, 1), l.glyph);
  }
}

// Runs a table of slot states through a real record: the slots are written to RLORVEN, one key is
// pressed on one field, and the slots are read back from the saved file. Two further runs check
// how slots are displayed.
TEST_F(ReportDesigner, SelectionAndSortSlotsFillTheFirstEmptyOneAndRefuseAFourth) {
  // The slots before, the field the bar is moved to, the key pressed there, and the slots expected
  // afterwards. F1 toggles a selection field and F2 acts on the sort fields.
  struct Case {
    const char* name;
    std::array<uint8_t, 3> selection;
    std::array<uint8_t, 2> sort;
    int field;
    const char* key;
    std::array<uint8_t, 3> selectionAfter;
    std::array<uint8_t, 2> sortAfter;
    const char* message;  // "" for none
  };
  // clang-format off
  const Case cases[] = {
      {"slot 1 cleared earlier is filled first", {0, 2, 0}, {0, 0}, 4, "<F1>", {4, 2, 0}, {0, 0},
       ""},
      {"a selected field leaves even when all are full", {1, 2, 3}, {0, 0}, 2, "<F1>",
       {1, 0, 3}, {0, 0}, ""},
      {"a fourth selection field", {1, 2, 3}, {0, 0}, 4, "<F1>", {1, 2, 3}, {0, 0},
       "YOU CAN SELECT ONLY 3 DATA SELECTION TYPES   "},
      {"a third sort field", {0, 0, 0}, {1, 2}, 3, "<F2>", {0, 0, 0}, {1, 2},
       "YOU CAN SELECT ONLY 2 SORT SELECTION TYPES   "},
      // CUSTOMERS has five fields; a slot naming field 7 is still taken.
      {"a slot naming a field the file lacks stays", {7, 0, 0}, {0, 0}, 4, "<F1>", {7, 4, 0},
       {0, 0}, ""},
      {"slots naming fields the file lacks are full", {7, 8, 9}, {0, 0}, 4, "<F1>", {7, 8, 9},
       {0, 0}, "YOU CAN SELECT ONLY 3 DATA SELECTION TYPES   "},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    records::ReportDefinition form = Form("SALES");
    form.selectionFields = c.selection;
    form.sortFields = c.sort;
    dir.write("RLORVEN", Forms({form}));
    std::string script = kToOwnFields;
    // The bar starts on field 1, so field 4 takes three Downs.
    for (int i = 1; i < c.field; ++i) script += "<Down>";
    script += std::string(c.key) + "<Dump:after>";
    // A message waits for a key. Without this one the first Escape would go to the message and the
    // script would be one Escape short of leaving the designer.
    if (*c.message) script += "x";
    script += "<Esc><Esc><Esc><Esc>";
    const RunResult r = Run(script);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const std::string f = dir.read("RLORVEN");
    ASSERT_EQ(f.size(), kRecord);
    // Built from iterators, so empty slots stay in the string as zero bytes and removing field 2
    // from {1, 2, 3} must leave exactly 1, 0, 3, with no closing up.
    EXPECT_EQ(f.substr(66, 3), std::string(c.selectionAfter.begin(), c.selectionAfter.end()));
    EXPECT_EQ(f.substr(70, 2), std::string(c.sortAfter.begin(), c.sortAfter.end()));
    if (*c.message) {
      EXPECT_TRUE(ShowsMessage(Screen(r, "after"), c.message));
    }
  }
  // The first row of the display follows the slot order: field 4 (slot 1) before field 2.
  records::ReportDefinition form = Form("SALES");
  form.selectionFields = {0, 2, 0};
  dir.write("RLORVEN", Forms({form}));
  const RunResult r =
      Run(std::string(kToOwnFields) + "<Down><Down><Down><F1><Dump:after><Esc><Esc><Esc><Esc>");
  const ScreenDump& s = Screen(r, "after");
  EXPECT_EQ(s.at(5, 36, 36), Pad("CUSTOMERS", 20) + "," + Pad("SINCE", 15));
  EXPECT_EQ(s.at(6, 36, 36), std::string(21, ' ') + Pad("CITY", 15));

  // A slot naming a field the file lacks (an unnamed one) keeps its line.
  form.selectionFields = {7, 0, 0};
  dir.write("RLORVEN", Forms({form}));
  const RunResult lacking = Run("<Dump:list><Esc>");
  const ScreenDump& l = Screen(lacking, "list");
  EXPECT_EQ(l.at(5, 36, 36), Pad("CUSTOMERS", 20) + "," + std::string(15, ' '));
  EXPECT_EQ(l.attr(5, 36), 0x1D);
  EXPECT_EQ(l.at(6, 36, 43), std::string(43, ' '));
}

// Every setting that depends on the data file is given a nonzero value first, so the zeros found
// afterwards prove that choosing ORDERS cleared them. The heading and the lines per page do not
// depend on the file and must survive.
TEST_F(ReportDesigner, AnotherDataFileClearsTheFieldSettingsAndKeepsTheHeading) {
  records::ReportDefinition form = Form("SALES");
  form.heading.set(Pad("HEAD", 40));
  form.selectionFields = {1, 2, 0};
  form.sortFields = {3, 0};
  form.columns[0] = 5;
  form.rows[0] = 2;
  form.includeTotal[0] = 1;
  form.includeName[0] = 1;
  form.linesPerPage = 60;
  dir.write("RLORVEN", Forms({form}));

  // Two Ups reach the file row and Enter opens the file window on the form's own file. Down only
  // moves the bar to ORDERS; nothing is chosen until the next Enter, which is why there is a dump
  // on either side of it.
  const RunResult r =
      Run("<Enter><Up><Up><Enter><Dump:own><Down><Dump:other><Enter><Dump:chosen><Esc><Esc><Esc>"
          "<Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  // The file window shows the form's settings for its own file only.
  EXPECT_EQ(Screen(r, "own").at(15, 64, 15), "  5\u2502  2\u2502YES\u2502YES");
  EXPECT_EQ(Screen(r, "other").at(15, 64, 15), "  0\u2502  0\u2502NO \u2502NO ");
  const ScreenDump& chosen = Screen(r, "chosen");
  EXPECT_EQ(chosen.at(5, 36, 43), std::string(43, ' '));
  EXPECT_EQ(chosen.at(8, 36, 43), std::string(43, ' '));
  EXPECT_EQ(chosen.at(10, 49, 20), Pad("ORDERS", 20));

  const std::string f = dir.read("RLORVEN");
  ASSERT_EQ(f.size(), kRecord);
  EXPECT_EQ(LStringAt(f, 74), Pad("ORDERS", 20));
  EXPECT_EQ(LStringAt(f, 24), Pad("HEAD", 40));
  EXPECT_EQ(Byte(f, 73), 60);
  // Six bytes from 66: the three selection slots, the byte between, and the two sort slots at 70
  // and 71.
  EXPECT_EQ(f.substr(66, 6), std::string(6, '\0'));
  // The four field arrays together, 4 * 100 * 2 = 800 bytes from 96 to 895. The usage count at 896
  // is left out of the comparison.
  EXPECT_EQ(f.substr(96, 800), std::string(800, '\0'));
}

// Opening and leaving a form whose data file is unknown must not write its settings away, even
// though none of them can be shown.
TEST_F(ReportDesigner, AFormOnAFileNotInTheDictionaryShowsNoFieldsAndKeepsItsSettings) {
  records::ReportDefinition form = Form("OLD", "GONE");
  form.selectionFields = {1, 0, 0};
  form.columns[0] = 7;
  dir.write("RLORVEN", Forms({form}));
  const std::string before = dir.read("RLORVEN");
  const RunResult r = Run("<Dump:list><Enter><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const ScreenDump& s = Screen(r, "list");
  // Rows 5 to 7 are the selection lines and 8 and 9 the sort lines. They stay blank although slot
  // 1 names field 1, because there is no file to look the field up in.
  for (int row = 5; row <= 9; ++row) EXPECT_EQ(s.at(row, 36, 43), std::string(43, ' '));
  EXPECT_EQ(s.at(15, 43, 15), std::string(15, ' '));
  EXPECT_EQ(s.at(15, 64, 3), "   ");
  EXPECT_EQ(s.at(15, 22, 20), Pad("CUSTOMERS", 20));
  // The bar falls on the first file of the dictionary, but in the ordinary colour: it is not the
  // form's own file, which the list shows in 0x1E.
  EXPECT_EQ(s.attr(15, 22), 0x1F);
  // Compares the whole record, so the selection and the column of 7 are covered along with
  // everything else.
  EXPECT_EQ(dir.read("RLORVEN"), before);
}

TEST_F(ReportDesigner, EscapeAtTheTotalQuestionStoresNoAndTheNameQuestionFollows) {
  records::ReportDefinition form = Form("SALES");
  // Starts as yes, so the 0 read at the end can only come from the Escape and not from a value
  // that was never touched.
  form.includeTotal[0] = 1;
  dir.write("RLORVEN", Forms({form}));
  const RunResult r = Run(std::string(kToOwnFields) +
                          "<Enter>3<Enter>9<Enter><Dump:total><Esc><Dump:name>y"
                          "<Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_NE(Screen(r, "total").row(23).find("INCLUDE FILED\"S TOTAL (YES/NO)?,  "),
            std::string::npos);
  EXPECT_NE(Screen(r, "name").row(23).find("INCLUDE FILED\"S NAME (YES/NO)?,  "),
            std::string::npos);
  // The No is already on the screen while the name question is still waiting, so the two answers
  // are stored one at a time.
  EXPECT_EQ(Screen(r, "name").at(15, 72, 3), "NO ");
  const std::string f = dir.read("RLORVEN");
  EXPECT_EQ(Int16At(f, ColumnAt(1)), 3);
  EXPECT_EQ(Int16At(f, RowAt(1)), 9);
  EXPECT_EQ(Int16At(f, TotalAt(1)), 0);
  // The lower-case "y" counts as yes, and the Escape before it ended only the total question, not
  // the whole entry.
  EXPECT_EQ(Int16At(f, NameFlagAt(1)), 1);
}

}  // namespace
