// The definition list editor that the report, screen and chart designers share, end to end
// through the report designer: the list, adding, naming, deleting, the final rewrite of the
// definitions file, and damaged definitions files.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "records/chart_definition.h"
#include "records/report_definition.h"
#include "records/screen_definition.h"
#include "tests/e2e/designer_fixture.h"

using designertest::Form;
using designertest::Forms;
using designertest::Pad;
using designertest::ReportDesigner;
using designertest::ShowsMessage;
using testsupport::LStringAt;
using testsupport::RunResult;
using testsupport::ScreenDump;

namespace {

constexpr size_t kRecord = records::kReportLength;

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
  const std::vector<records::ReportDefinition> forms = {Form("ALPHA"), Form("BETA"), Form("GAMMA"),
                                                        Form("DELTA")};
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

// The file and field windows keep their bar on a listed entry before they come back within the
// list: Down on the last entry of a full window leaves the bar on the entry before it.
TEST_F(DefinitionList, DownOnTheLastEntryOfAFullWindowLeavesTheBarOnTheOneBefore) {
  std::string florven;
  std::vector<designertest::Field> fields;
  for (int k = 1; k <= 9; ++k) {
    florven += designertest::DataFile(1000 + k, "FILE" + std::to_string(k), {{"F", 'A', 1}});
    fields.push_back({"FIELD" + std::to_string(k), 'A', 1});
  }
  florven += designertest::DataFile(2000, "MANY", fields);
  dir.write("FLORVEN", florven);
  const std::string down6 = "<Down><Down><Down><Down><Down><Down>";
  const RunResult r = Run("<Up><Up><Enter><End>" + down6 +
                          "<Dump:last><Down><Dump:file>"
                          "<Down><Enter><End>" +
                          down6 + "<Down><Dump:field><Esc><Esc><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  struct Case {
    const char* label;
    int column;  // of the bar
    int barRow;
    const char* underBar;
  };
  for (const Case& c : {Case{"last", 22, 21, "MANY"}, Case{"file", 22, 20, "FILE9"},
                        Case{"field", 43, 20, " 8.FIELD8"}}) {
    SCOPED_TRACE(c.label);
    const ScreenDump& s = Screen(r, c.label);
    EXPECT_EQ(s.attr(c.barRow, c.column), 0x70);
    if (c.barRow != 21) {
      EXPECT_NE(s.attr(21, c.column), 0x70);
    }
    EXPECT_EQ(s.at(c.barRow, c.column, static_cast<int>(std::string(c.underBar).size())),
              c.underBar);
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
      walk +=
          "<Enter><Up><Up><Enter><Enter><F1>x<F2>x<Down><F1>x<Esc><Down><Esc>"
          "<Esc><Enter>X<Enter><Esc><Down>";
    }
    const RunResult r = Designer::Run(c.par1, walk + "<Esc><Esc><Esc>");
    EXPECT_TRUE(r.status == 0 || r.status == 99) << r.status << r.stderrText;
    EXPECT_FALSE(r.screens.empty());
  }
}

}  // namespace
