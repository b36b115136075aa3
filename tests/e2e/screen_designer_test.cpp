// LVDEF's data-entry screen designer (PAR1 2) end to end: what it leaves in QLORVEN, what it
// shows, the checks of a field's place and the entry of formulas.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "records/screen_definition.h"
#include "tests/e2e/designer_fixture.h"

using designertest::Byte;
using designertest::kToOwnFields;
using designertest::Pad;
using designertest::ShowsMessage;
using designertest::Str;
using testsupport::Int16At;
using testsupport::LStringAt;
using testsupport::RunResult;
using testsupport::ScreenDump;

namespace {

// The file must come out exactly this long, which shows that a single screen was stored.
constexpr size_t kRecord = records::kScreenLength;
// The six offset helpers take a field's number from 1, so each base is one byte before its table.
// Column bytes run from 46 to 145 and row bytes from 146 to 245, 100 to a table; field 3 has its
// column at 48 and its row at 148.
size_t ColumnAt(int i) { return 45 + static_cast<size_t>(i); }
size_t RowAt(int i) { return 145 + static_cast<size_t>(i); }
size_t Operand1At(int i) { return 245 + static_cast<size_t>(i); }
size_t OperatorAt(int i) { return 345 + static_cast<size_t>(i); }
size_t Operand2At(int i) { return 445 + static_cast<size_t>(i); }
size_t OrderAt(int i) { return 545 + static_cast<size_t>(i); }

// A screen on CUSTOMERS with only its two names set; the rest is as NewScreen gives it. The tests
// count the fields of CUSTOMERS as 1 NAME, 2 CITY, 3 AMOUNT, 4 SINCE and 5 QTY.
records::ScreenDefinition Entry(const std::string& name = "ENTRY") {
  records::ScreenDefinition s = records::NewScreen();
  s.name.set(Pad(name, 20));
  s.dataFileName.set(Pad("CUSTOMERS", 20));
  return s;
}

// Field 3 (AMOUNT) computed as field 1 * field 5, order 2, placed at column 10, row 3.
records::ScreenDefinition EntryWithFormula() {
  records::ScreenDefinition s = Entry();
  // Field numbers kept as values count from 1, but the arrays count from 0: index 2 below is field
  // 3, the one ColumnAt(3) finds in the file.
  s.enteredBy = 3;
  s.helpField = 4;
  s.columns[2] = 10;
  s.rows[2] = 3;
  s.operand1[2] = 1;
  // Operator 3 is the multiplication sign, as the first test shows by typing * and reading back 3.
  s.operation[2] = 3;
  s.operand2[2] = 5;
  s.calculationOrder[2] = 2;
  return s;
}

class ScreenDesigner : public designertest::Designer {
 protected:
  // Hides the base class's Run so that a test gives only its keys; the "2" that picks this
  // designer is added here.
  RunResult Run(const std::string& script) { return Designer::Run("2", script); }
  // Replaces the whole file with this one screen, so the first ENTER of a script opens it.
  void WriteScreen(const records::ScreenDefinition& s) {
    dir.write("QLORVEN", Str(records::EncodeScreen(s)));
  }
};

TEST_F(ScreenDesigner, FormScreenKeepsItsFieldsPlacesAndFormulaAtTheirOffsets) {
  const RunResult r =
      Run("<Enter>ENTRY<Enter>"
          "<Down><Enter><Enter>"  // file row (no heading row), CUSTOMERS
          "<Down><Down><Enter>10<Enter>3<Enter>1<Enter>*5<Enter>2"  // AMOUNT = NAME * QTY, order 2
          "<F1><Down><F2><Dump:fields>"  // asked for by AMOUNT, help by SINCE
          "<Esc><Esc><Down><Enter>F<Dump:panel><Esc><Dump:list><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;

  const std::string f = dir.read("QLORVEN");
  ASSERT_EQ(f.size(), kRecord);
  EXPECT_EQ(LStringAt(f, 0), Pad("ENTRY", 20));
  EXPECT_EQ(LStringAt(f, 22), Pad("CUSTOMERS", 20));
  EXPECT_EQ(Byte(f, 44), 3);   // entered by
  EXPECT_EQ(Byte(f, 648), 4);  // help field
  EXPECT_EQ(Byte(f, 649), records::kScreenForm);
  EXPECT_EQ(Byte(f, 650), 0);
  EXPECT_EQ(Byte(f, ColumnAt(3)), 10);
  EXPECT_EQ(Byte(f, RowAt(3)), 3);
  EXPECT_EQ(Byte(f, Operand1At(3)), 1);
  EXPECT_EQ(Byte(f, OperatorAt(3)), 3);
  EXPECT_EQ(Byte(f, Operand2At(3)), 5);
  EXPECT_EQ(Byte(f, OrderAt(3)), 2);
  EXPECT_EQ(Int16At(f, 646), 0);

  const ScreenDump& fields = Screen(r, "fields");
  EXPECT_EQ(fields.at(5, 29, 19), "Screen entered by :");
  EXPECT_EQ(fields.at(6, 29, 19), "  Help entered by :");
  EXPECT_EQ(fields.at(5, 49, 15), Pad("AMOUNT", 15));
  EXPECT_EQ(fields.attr(5, 49), 0x1E);
  EXPECT_EQ(fields.at(6, 49, 15), Pad("SINCE", 15));
  EXPECT_EQ(fields.attr(6, 49), 0x1F);
  EXPECT_EQ(fields.at(17, 43, 36), " 3.AMOUNT      \u2502N  8\u2502 10\u2502  3\u2502 1* 5\u25022");
  EXPECT_EQ(fields.at(15, 72, 7), " 0  0\u25020");
  EXPECT_EQ(fields.at(13, 72, 7), "Formula");
  EXPECT_EQ(fields.attr(13, 72), 0x1D);
  for (const auto& [row, glyph] : std::vector<std::pair<int, const char*>>{
           {12, "\u2500"}, {14, "\u252C"}, {15, "\u2502"}, {21, "\u2502"}}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(fields.at(row, 77, 1), glyph);
  }
  EXPECT_EQ(fields.at(14, 71, 1), "\u253C");

  EXPECT_EQ(Screen(r, "panel").at(11, 60, 18), "TYPE : FORM       ");
  const ScreenDump& list = Screen(r, "list");
  EXPECT_EQ(list.at(1, 1, 11), "Screen name");
  EXPECT_EQ(list.attr(1, 1), 0x1B);
  EXPECT_EQ(list.at(1, 23, 13), "Screen layout");
  EXPECT_EQ(list.attr(1, 23), 0x1C);
  EXPECT_EQ(list.at(4, 24, 9), std::string(9, ' '));  // no heading
  EXPECT_EQ(list.at(11, 60, 11), "TYPE : FORM");
}

TEST_F(ScreenDesigner, TheScreenHasNoHeadingRowAndItsTypeStaysLineUntilFIsChosen) {
  WriteScreen(Entry());
  const RunResult r = Run("<Enter><Down><Dump:down><Down><Enter>L<Dump:line><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  // The bar (0x70) goes straight to row 10 after one Down; row 4 keeps its plain colour because
  // the bar does not stop there.
  EXPECT_EQ(Screen(r, "down").attr(10, 22), 0x70);
  EXPECT_EQ(Screen(r, "down").attr(4, 22), 0x1F);
  EXPECT_EQ(Screen(r, "line").at(11, 60, 18), "TYPE : LINE       ");
  EXPECT_EQ(Byte(dir.read("QLORVEN"), 649), records::kScreenLine);
}

TEST_F(ScreenDesigner, AFieldMustFitTheScreen) {
  struct Case {
    const char* name;
    const char* column;
    const char* row;
    const char* message;  // "" when both are accepted
    int storedColumn;
    int storedRow;
  };
  // CITY is 10 wide.
  const Case cases[] = {
      {"last column and row that fit", "69", "21", "", 69, 21},
      {"a column one too far", "70", "1", "INVALID LOCATION   ", 5, 1},
      {"a row below the work area", "5", "22", "INVALID LOCATION    ", 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteScreen(Entry());
    // Refusal is recognised by the typed text itself, so a new case with another bad value needs
    // these two conditions extended as well.
    const bool columnRefused = std::string(c.column) == "70";
    const bool rowRefused = std::string(c.row) == "22";
    std::string script = std::string(kToOwnFields) + "<Down><Enter>" + c.column + "<Enter>";
    // The x goes to the message; then a good value is entered in place of the refused one, and
    // that is the value expected in the file.
    if (columnRefused) script += "<Dump:msg>x<F1>5<Enter>";
    script += std::string(c.row) + "<Enter>";
    if (rowRefused) script += "<Dump:msg>x<F1>3<Enter>";
    script += "<Esc><Esc><Esc><Esc><Esc>";  // the calculation order, then out
    const RunResult r = Run(script);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    // The "msg" dump is taken only in the refused cases, so it must not be looked up in the
    // accepted one.
    if (*c.message) {
      EXPECT_TRUE(ShowsMessage(Screen(r, "msg"), c.message)) << Screen(r, "msg").row(23);
    }
    const std::string f = dir.read("QLORVEN");
    EXPECT_EQ(Byte(f, ColumnAt(2)), c.storedColumn);
    EXPECT_EQ(Byte(f, RowAt(2)), c.storedRow);
  }
}

TEST_F(ScreenDesigner, FormulaEntryKeepsOnlyWholeFormulas) {
  struct Case {
    const char* name;
    bool withFormula;  // start from EntryWithFormula
    int field;
    const char* keys;          // after the column and row were taken with ENTER
    std::array<int, 4> after;  // operand 1, operator, operand 2, order
  };
  const Case cases[] = {
      {"operand 2 of 0 drops the formula", false, 3, "5<Enter>+0<Enter><Esc>", {0, 0, 0, 0}},
      {"a letter keeps the operator", true, 3, "<Enter>x<Enter>9", {1, 3, 5, 9}},
      {"operand 1 of 0 drops the formula", true, 3, "0<Enter><Esc>", {0, 0, 0, 0}},
      {"operand 1 and no operator", false, 3, "7<Enter><Enter>4", {7, 0, 0, 4}},
      {"an A field goes straight to the order", false, 1, "6", {0, 0, 0, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteScreen(c.withFormula ? EntryWithFormula() : Entry());
    std::string script = kToOwnFields;
    for (int i = 1; i < c.field; ++i) script += "<Down>";
    script += std::string("<Enter><Enter><Enter>") + c.keys + "<Esc><Esc><Esc><Esc>";
    const RunResult r = Run(script);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const std::string f = dir.read("QLORVEN");
    EXPECT_EQ((std::array<int, 4>{Byte(f, Operand1At(c.field)), Byte(f, OperatorAt(c.field)),
                                  Byte(f, Operand2At(c.field)), Byte(f, OrderAt(c.field))}),
              c.after);
  }
}

TEST_F(ScreenDesigner, AnotherDataFileClearsPlacesAndChosenFieldsButKeepsFormulas) {
  WriteScreen(EntryWithFormula());
  // Two Ups reach the data file's row; in the list opened there, one Down moves to ORDERS.
  const RunResult r = Run("<Enter><Up><Up><Enter><Down><Enter><Dump:chosen><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const ScreenDump& s = Screen(r, "chosen");
  EXPECT_EQ(s.at(5, 49, 15), std::string(15, ' '));
  EXPECT_EQ(s.at(6, 49, 15), std::string(15, ' '));
  EXPECT_EQ(s.at(10, 49, 20), Pad("ORDERS", 20));
  const std::string f = dir.read("QLORVEN");
  EXPECT_EQ(LStringAt(f, 22), Pad("ORDERS", 20));
  EXPECT_EQ(Byte(f, 44), 0);
  EXPECT_EQ(Byte(f, 648), 0);
  // These 200 bytes are the whole column and row tables, 46 to 245, so the places of all 100
  // fields are checked, not just that of field 3.
  EXPECT_EQ(f.substr(46, 200), std::string(200, '\0'));
  // The formula holds field numbers, not names, and they stay unchanged although they now count
  // the fields of ORDERS.
  EXPECT_EQ(Byte(f, Operand1At(3)), 1);
  EXPECT_EQ(Byte(f, OperatorAt(3)), 3);
  EXPECT_EQ(Byte(f, Operand2At(3)), 5);
  EXPECT_EQ(Byte(f, OrderAt(3)), 2);
}

}  // namespace
