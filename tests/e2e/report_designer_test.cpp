// LVDEF's report form designer (PAR1 1) end to end, and through it the definition list editor
// that the report, screen and chart designers share: the list, adding, naming, deleting, the
// final rewrite of the definitions file, and damaged definitions files.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "records/chart_definition.h"
#include "records/report_definition.h"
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

constexpr size_t kRecord = records::kReportLength;
size_t ColumnAt(int i) { return 94 + 2 * static_cast<size_t>(i); }
size_t RowAt(int i) { return 294 + 2 * static_cast<size_t>(i); }
size_t TotalAt(int i) { return 494 + 2 * static_cast<size_t>(i); }
size_t NameFlagAt(int i) { return 694 + 2 * static_cast<size_t>(i); }

records::ReportDefinition Form(const std::string& name, const std::string& file = "CUSTOMERS") {
  records::ReportDefinition r = records::NewReport();
  r.name.set(Pad(name, 20));
  r.dataFileName.set(Pad(file, 20));
  return r;
}

std::string Forms(const std::vector<records::ReportDefinition>& forms) {
  std::string out;
  for (const auto& f : forms) out += Str(records::EncodeReport(f));
  return out;
}

class ReportDesigner : public designertest::Designer {
 protected:
  RunResult Run(const std::string& script) { return Designer::Run("1", script); }
};

TEST_F(ReportDesigner, NewFormKeepsItsSelectionSortLayoutAndFlagsAtTheirOffsets) {
  const RunResult r = Run(
      "<Enter>SALES<Enter>"
      "<Down><Enter>MONTHLY SALES<Enter>"
      "<Down><Enter><Enter>"                      // file row, CUSTOMERS, its fields
      "<F1><Down><Down><F1><F2>"                  // select by NAME and AMOUNT, sort by AMOUNT
      "<Enter>12<Enter>4<Enter>YN<Dump:fields>"   // AMOUNT at column 12, row 4, with its total
      "<Esc><Esc><Down><Enter>55F<Dump:panel>"    // 55 lines per page, FORM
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
  for (const Label& l : {Label{1, 1, "Report name", 0x1B}, Label{1, 23, "Report layout", 0x1C},
                         Label{3, 1, "SALES               ", 0x70},
                         Label{3, 42, "Name : ", 0x1F}, Label{3, 49, "SALES", 0x1E},
                         Label{4, 24, "Heading :", 0x1F}, Label{4, 34, "MONTHLY SALES", 0x1B},
                         Label{10, 37, "Files used", 0x1F}, Label{10, 49, "CUSTOMERS", 0x1F},
                         Label{11, 48, " 55", 0x1C}, Label{11, 60, "TYPE : FORM", 0x1F},
                         Label{12, 72, "Include", 0x1D}, Label{13, 22, "File name", 0x1B},
                         Label{13, 43, "Fields ", 0x1C}, Label{13, 59, "Size", 0x1D},
                         Label{13, 64, "Col", 0x1D}, Label{13, 68, "Row", 0x1D},
                         Label{13, 72, "Tot", 0x1D}, Label{13, 76, "Nam", 0x1D},
                         Label{15, 22, "CUSTOMERS", 0x1E}, Label{16, 22, "ORDERS", 0x1F},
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

TEST_F(ReportDesigner, SelectionAndSortSlotsFillTheFirstEmptyOneAndRefuseAFourth) {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    records::ReportDefinition form = Form("SALES");
    form.selectionFields = c.selection;
    form.sortFields = c.sort;
    dir.write("RLORVEN", Forms({form}));
    std::string script = kToOwnFields;
    for (int i = 1; i < c.field; ++i) script += "<Down>";
    script += std::string(c.key) + "<Dump:after>";
    if (*c.message) script += "x";
    script += "<Esc><Esc><Esc><Esc>";
    const RunResult r = Run(script);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const std::string f = dir.read("RLORVEN");
    ASSERT_EQ(f.size(), kRecord);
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
  EXPECT_EQ(f.substr(66, 6), std::string(6, '\0'));
  EXPECT_EQ(f.substr(96, 800), std::string(800, '\0'));
}

TEST_F(ReportDesigner, AFormOnAFileNotInTheDictionaryShowsNoFieldsAndKeepsItsSettings) {
  records::ReportDefinition form = Form("OLD", "GONE");
  form.selectionFields = {1, 0, 0};
  form.columns[0] = 7;
  dir.write("RLORVEN", Forms({form}));
  const std::string before = dir.read("RLORVEN");
  const RunResult r = Run("<Dump:list><Enter><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const ScreenDump& s = Screen(r, "list");
  for (int row = 5; row <= 9; ++row) EXPECT_EQ(s.at(row, 36, 43), std::string(43, ' '));
  EXPECT_EQ(s.at(15, 43, 15), std::string(15, ' '));
  EXPECT_EQ(s.at(15, 64, 3), "   ");
  EXPECT_EQ(s.at(15, 22, 20), Pad("CUSTOMERS", 20));
  EXPECT_EQ(s.attr(15, 22), 0x1F);
  EXPECT_EQ(dir.read("RLORVEN"), before);
}

TEST_F(ReportDesigner, EscapeAtTheTotalQuestionStoresNoAndTheNameQuestionFollows) {
  records::ReportDefinition form = Form("SALES");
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
  EXPECT_EQ(Screen(r, "name").at(15, 72, 3), "NO ");
  const std::string f = dir.read("RLORVEN");
  EXPECT_EQ(Int16At(f, ColumnAt(1)), 3);
  EXPECT_EQ(Int16At(f, RowAt(1)), 9);
  EXPECT_EQ(Int16At(f, TotalAt(1)), 0);
  EXPECT_EQ(Int16At(f, NameFlagAt(1)), 1);
}

// ---- the definition list editor, through the report designer ----------------------------------

class DefinitionList : public ReportDesigner {};

TEST_F(DefinitionList, AnEmptyFileOpensANewFormAndLeavingItUnnamedLeavesTheFileEmpty) {
  const RunResult r = Run("<Dump:add><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const ScreenDump& s = Screen(r, "add");
  EXPECT_EQ(s.attr(3, 22), 0x70);  // the panel bar on the name row
  EXPECT_EQ(s.attr(3, 48), 0x70);
  EXPECT_EQ(s.at(11, 60, 11), "TYPE : LINE");
  EXPECT_EQ(s.at(11, 48, 3), "  0");
  EXPECT_NE(s.row(23).find("[ESC]ape to finish,  [ENTER] to update,  \u2191\u2193 to move bar,  "),
            std::string::npos);
  EXPECT_TRUE(dir.exists("RLORVEN"));
  EXPECT_EQ(dir.read("RLORVEN"), "");
  EXPECT_FALSE(dir.exists("WRK1"));
}

TEST_F(DefinitionList, ANewFormLeftUnnamedLeavesTheFileAsItWas) {
  records::ReportDefinition a = Form("ALPHA");
  a.heading.set(Pad("KEEP ME", 40));
  dir.write("RLORVEN", Forms({a, Form("BETA")}));
  const std::string before = dir.read("RLORVEN");
  const RunResult r = Run("A<Dump:new><Esc><Dump:list><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  // The new form's panel shows nothing of the form that was under the bar.
  const ScreenDump& s = Screen(r, "new");
  EXPECT_EQ(s.at(3, 49, 20), std::string(20, ' '));
  EXPECT_EQ(s.at(4, 34, 40), std::string(40, ' '));
  EXPECT_EQ(s.at(10, 49, 20), std::string(20, ' '));
  EXPECT_EQ(s.at(5, 36, 43), std::string(43, ' '));
  EXPECT_EQ(Screen(r, "list").at(3, 1, 20), Pad("ALPHA", 20));
  EXPECT_EQ(Screen(r, "list").at(4, 1, 20), Pad("BETA", 20));
  EXPECT_EQ(dir.read("RLORVEN"), before);
  EXPECT_FALSE(dir.exists("WRK1"));
}

TEST_F(DefinitionList, DeletingAndLeavingRewritesTheFileWithTheLaterFormsOneLower) {
  const std::vector<records::ReportDefinition> forms = {Form("ALPHA"), Form("BETA"),
                                                        Form("GAMMA"), Form("DELTA")};
  dir.write("RLORVEN", Forms(forms));
  const RunResult r = Run("<Down>D<Dump:after><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const ScreenDump& s = Screen(r, "after");
  EXPECT_EQ(s.at(4, 1, 20), Pad("GAMMA", 20));
  EXPECT_EQ(s.at(6, 1, 20), std::string(20, ' '));
  EXPECT_EQ(dir.read("RLORVEN"), Forms({forms[0], forms[2], forms[3]}));
  EXPECT_FALSE(dir.exists("WRK1"));
  // The usage counts in the dictionary belong to the program designer: nothing changes there.
  EXPECT_EQ(dir.read("FLORVEN"), designertest::TwoDataFiles());
}

TEST_F(DefinitionList, RefusalsShowTheirMessages) {
  struct Case {
    const char* name;
    int usage;  // of the first form
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"deleting a form used by programs", 2, "D<Dump:msg>x<Esc>",
       "FORM IS USED BY APPLICATIONS AND CAN NOT BE DELETED  "},
      {"the name of another form", 0, "<Down><Enter><Enter>ALPHA<Enter><Dump:msg>x<Esc><Esc><Esc>",
       "DUPLICATE FORM NAME  "},
      {"a form left without a name", 0,
       "<Enter><Enter><F1><Enter><Esc><Dump:msg>x<Enter>ALPHA<Enter><Esc><Esc>",
       " FORM NAME MUST BE PRESENT  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    records::ReportDefinition first = Form("ALPHA");
    first.usageCount = static_cast<int16_t>(c.usage);
    dir.write("RLORVEN", Forms({first, Form("BETA")}));
    const std::string before = dir.read("RLORVEN");
    const RunResult r = Run(c.script);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_TRUE(ShowsMessage(Screen(r, "msg"), c.message)) << Screen(r, "msg").row(23);
    EXPECT_EQ(dir.read("RLORVEN"), before);
  }
}

TEST_F(DefinitionList, ANameDifferingOnlyInTrailingBlanksIsAnotherName) {
  records::ReportDefinition first = Form("");
  first.name = records::LString<20>::of("ALPHA");  // written without its trailing blanks
  dir.write("RLORVEN", Forms({first, Form("BETA")}));
  const RunResult r = Run("<Down><Enter><Enter>ALPHA<Enter><Dump:named><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const std::string f = dir.read("RLORVEN");
  ASSERT_EQ(f.size(), 2 * kRecord);
  EXPECT_EQ(LStringAt(f, 2), "ALPHA");
  EXPECT_EQ(LStringAt(f, kRecord + 2), Pad("ALPHA", 20));
}

TEST_F(DefinitionList, AHundredFormsRefuseAnotherAndRecordsBeyondTheHundredthAreKept) {
  std::vector<records::ReportDefinition> forms;
  for (int k = 1; k <= 150; ++k) {
    char name[8];
    std::snprintf(name, sizeof name, "F%03d", k);
    forms.push_back(Form(name));
  }
  dir.write("RLORVEN", Forms(forms));
  const std::string before = dir.read("RLORVEN");
  const RunResult r =
      Run("<End><Dump:end><PgDn><Down><Down><Dump:last>A<Dump:max>x<Enter><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const ScreenDump& end = Screen(r, "end");
  EXPECT_EQ(end.at(3, 1, 4), "F082");
  EXPECT_EQ(end.at(21, 1, 4), "F100");
  const ScreenDump& last = Screen(r, "last");
  EXPECT_EQ(last.at(5, 1, 4), "F084");
  EXPECT_EQ(last.attr(5, 1), 0x70);
  EXPECT_FALSE(last.contains("F101"));
  EXPECT_TRUE(ShowsMessage(Screen(r, "max"), "MAXIMUM 100 FORMS"));
  // The panel of F084 was left with its name, so the file was rewritten: all 150 stay in order.
  EXPECT_EQ(dir.read("RLORVEN"), before);
}

// Whatever a definitions file holds, the editor walks it and ends in order.
TEST_F(DefinitionList, DamagedRecordsNeverStopTheEditor) {
  struct Case {
    const char* par1;
    const char* file;
    int length;
    int dataFileNameOffset;
  };
  const Case cases[] = {{"1", "RLORVEN", records::kReportLength, 74},
                        {"2", "QLORVEN", records::kScreenLength, 22},
                        {"3", "GLORVEN", records::kChartLength, 22}};
  std::mt19937 random(1987);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string bytes;
    for (int k = 0; k < 4; ++k) {
      std::string record(static_cast<size_t>(c.length), '\0');
      for (char& ch : record) ch = static_cast<char>(random() & 0xFF);
      // Every other record names a real file, so that its damaged field settings are shown.
      if (k % 2 == 0) {
        record[static_cast<size_t>(c.dataFileNameOffset)] = 20;
        record.replace(static_cast<size_t>(c.dataFileNameOffset) + 1, 20, Pad("CUSTOMERS", 20));
      }
      bytes += record;
    }
    bytes += std::string(17, '\xFF');  // and a short last record
    dir.write(c.file, bytes);

    std::string walk;
    for (int k = 0; k < 5; ++k) {
      walk += "<Enter><Up><Up><Enter><Enter><F1>x<F2>x<Down><F1>x<Esc><Down><Esc>"
              "<Esc><Enter>X<Enter><Esc><Down>";
    }
    const RunResult r = Designer::Run(c.par1, walk + "<Esc><Esc><Esc>");
    EXPECT_TRUE(r.status == 0 || r.status == 99) << r.status << r.stderrText;
    EXPECT_FALSE(r.screens.empty());
  }
}

}  // namespace
