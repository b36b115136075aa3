// LVPROG end to end: programs built in the editor, saved, reopened, changed, renamed and deleted,
// with the program file and the usage counts of their definitions after every step.
#include <gtest/gtest.h>

#include <signal.h>

#include <random>
#include <string>
#include <vector>

#include "records/program_changes.h"
#include "tests/e2e/program_designer_fixture.h"

namespace {

using designertest::Pad;
using designertest::ShowsMessage;
using testsupport::RunResult;

constexpr int kScriptEnded = 99;  // the script ran out while the designer waited

// SALES, "MONTHLY WORK": a screen item on ENTRY (update/add), the report MONTHLY, the chart
// TREND, and the records of CUSTOMERS added to ARCHIVE with the fields linked by name (F3).
const std::string kBuildSales =
    "SALES<Enter>MONTHLY WORK<Enter>"
    "<Enter>1<Enter>2"
    "<Enter>2<Enter>"
    "<Enter>3<Enter>"
    "<Enter>4"
    "3<Enter><Down><Enter><F3><Esc>"
    "<Esc>";

// The line (from 1) of a program file: its text, as long as its length byte says.
std::string Line(const std::string& file, size_t n) {
  const std::string record = file.substr((n - 1) * 256, 256);
  return record.substr(1, static_cast<uint8_t>(record[0]));
}

class ProgramDesignerTest : public programtest::ProgramDesigner {
 protected:
  // FLORVEN CUSTOMERS, ARCHIVE; QLORVEN ENTRY, BROWSE; RLORVEN MONTHLY; GLORVEN TREND.
  std::vector<int> Counts() {
    return {Uses("FLORVEN", 1), Uses("FLORVEN", 2), Uses("QLORVEN", 1),
            Uses("QLORVEN", 2), Uses("RLORVEN", 1), Uses("GLORVEN", 1)};
  }
};

TEST_F(ProgramDesignerTest, AProgramOfEveryKindIsSavedWithItsDefinitions) {
  const RunResult r = Run(kBuildSales + "<Dump:list><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_EQ(Screen(r, "list").at(3, 8, 12), "MONTHLY WORK");
  EXPECT_EQ(Screen(r, "list").at(3, 52, 5), "SALES");

  const std::string plorven = dir.read("PLORVEN");
  ASSERT_EQ(plorven.size(), 52u);
  EXPECT_EQ(testsupport::LStringAt(plorven, 0), Pad("MONTHLY WORK", 40));
  EXPECT_EQ(testsupport::LStringAt(plorven, 42), "SALES   ");

  // Header, two file blocks, one screen, report and chart block, four items.
  const std::string program = dir.read("SALES.DAT");
  ASSERT_EQ(program.size(), 27u * 256);
  EXPECT_EQ(Line(program, 1).substr(0, 42), "0" + Pad("MONTHLY WORK", 40) + "1");
  EXPECT_EQ(Line(program, 2).substr(0, 24), "2001" + Pad("CUSTOMERS", 20));
  EXPECT_EQ(Line(program, 10).substr(0, 24), "2001" + Pad("ARCHIVE", 20));
  EXPECT_EQ(Line(program, 18).substr(0, 25), std::string("3001\"") + Pad("ENTRY", 20));
  EXPECT_EQ(Line(program, 21).substr(0, 25), std::string("4001\"") + Pad("MONTHLY", 20));
  EXPECT_EQ(Line(program, 23).substr(0, 25), std::string("5001\"") + Pad("TREND", 20));
  // The items: kind, definition, file index, second file, operation, ...
  EXPECT_EQ(Line(program, 24).substr(0, 12), "6001$\"\"!#!!!");
  EXPECT_EQ(Line(program, 25).substr(0, 12), "6001%\"\"!!!!!");
  EXPECT_EQ(Line(program, 26).substr(0, 12), "6001&\"\"!!!!!");
  // Its definition number is the last file picked. NAME to NAME (1), AMOUNT to AMOUNT (2); SINCE
  // is a date here and text there. Unnamed slots of the same kind link too (to the last one).
  EXPECT_EQ(Line(program, 27).substr(0, 17), "6001'#\"#$!!!\"!#!!");
  EXPECT_EQ(Line(program, 27).substr(17, 95), std::string(95, static_cast<char>(100 + 33)));

  EXPECT_EQ(Counts(), (std::vector<int>{1, 1, 1, 0, 1, 1}));
}

TEST_F(ProgramDesignerTest, ReopenedChangedRenamedAndDeletedTheCountsFollow) {
  ASSERT_EQ(Run(kBuildSales + "<Esc>").status, 0);
  const std::string saved = dir.read("SALES.DAT");

  // Opened and left at once: the same file, the same counts.
  ASSERT_EQ(Run("<Enter><Esc><Esc>").status, 0);
  EXPECT_EQ(dir.read("SALES.DAT"), saved);
  EXPECT_EQ(Counts(), (std::vector<int>{1, 1, 1, 0, 1, 1}));

  // Renamed, and the report line deleted (F3 on line 2).
  RunResult r = Run("<Enter><F1>TOTALS<Enter><Enter><Down><F3><Dump:changed><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_EQ(Screen(r, "changed").at(8, 1, 12), "GRAPH(TREND)");
  EXPECT_FALSE(dir.exists("SALES.DAT"));
  ASSERT_TRUE(dir.exists("TOTALS.DAT"));
  EXPECT_EQ(dir.read("TOTALS.DAT").size(), 24u * 256);
  EXPECT_EQ(Counts(), (std::vector<int>{1, 1, 1, 0, 0, 1}));

  // A second program on the same screen; then the first deleted from the list.
  ASSERT_EQ(Run("ASALES2<Enter><Enter><Enter>1<Enter>0<Esc><Esc>").status, 0);
  EXPECT_EQ(Counts(), (std::vector<int>{2, 1, 2, 0, 0, 1}));
  r = Run("D<Dump:deleted><Esc>");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(Screen(r, "deleted").at(3, 52, 6), "SALES2");
  EXPECT_FALSE(dir.exists("TOTALS.DAT"));
  EXPECT_EQ(Counts(), (std::vector<int>{1, 0, 1, 0, 0, 0}));

  // Deleting the last program ends the designer.
  r = Run("D");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("PLORVEN").size(), 0u);
  EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
}

TEST_F(ProgramDesignerTest, TheDefinitionsDesignerRefusesToDeleteWhatAProgramUses) {
  ASSERT_EQ(Run(kBuildSales + "<Esc>").status, 0);
  const RunResult r =
      testsupport::RunScripted(dir.path(), "LVDEF", {"1"}, "D<Dump:refused><Enter><Esc>");
  EXPECT_TRUE(
      ShowsMessage(Screen(r, "refused"), "FORM IS USED BY APPLICATIONS AND CAN NOT BE DELETED  "));
  EXPECT_EQ(dir.read("RLORVEN").size(), 898u);
}

TEST_F(ProgramDesignerTest, LeavingWithoutANameAsksToDelete) {
  // A new program: "Y" leaves without writing anything, and with no program the designer ends.
  RunResult r = Run("<Esc><Dump:question>Y");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Screen(r, "question").at(23, 13, 51),
            "PROGRAM NAME MUST BE PRESENT. DELETE PROGRAM (Y/N)?");
  EXPECT_EQ(dir.read("PLORVEN").size(), 0u);

  // An existing program whose name is cleared: "N" goes back, "Y" deletes it and its uses.
  ASSERT_EQ(Run(kBuildSales + "<Esc>").status, 0);
  r = Run("<Enter><F1><Esc>N<Dump:back><Esc>Y");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Screen(r, "back").contains("Program layout"));
  EXPECT_EQ(dir.read("PLORVEN").size(), 0u);
  EXPECT_FALSE(dir.exists("SALES.DAT"));
  EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
}

TEST_F(ProgramDesignerTest, MessagesOfTheEditor) {
  ASSERT_EQ(Run(kBuildSales + "<Esc>").status, 0);
  // clang-format off
  struct Case {
    const char* what;
    std::string script;
    std::string message;
  } cases[] = {
      {"same name", "ASALES<Esc><Dump:m><Enter><F1><Esc>Y<Esc>", "Program name already used "},
      {"same program file", "ASALES X<Esc><Dump:m><Enter><F1><Esc>Y<Esc>", "Program name already used "},
      {"no file name", "A<Sp>X<Esc><Dump:m><Enter><F1><Esc>Y<Esc>", "PROGRAM NAME CAN NOT NAME A FILE  "},
      {"compress without a sort field",
       "A<Enter><Enter><Enter>44<Enter><Esc><Dump:m><Enter><F1><Esc><Esc>Y<Esc>",
       "You must select field to lead compression  "},
      {"link beyond the receiving file",
       "A<Enter><Enter><Enter>43<Enter><Down><Enter><Enter>7<Enter><Dump:m><Enter><Esc><Esc>Y<Esc>",
       "INVALID FIELD NUMBER"},
      {"link of another kind",
       "A<Enter><Enter><Enter>43<Enter><Down><Enter><Enter>2<Enter><Dump:m><Enter><Esc><Esc>Y<Esc>",
       "INVALID FIELD TYPES"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult r = Run(c.script);
    EXPECT_EQ(r.status, 0) << r.stderrText;
    EXPECT_TRUE(ShowsMessage(Screen(r, "m"), c.message)) << Screen(r, "m").row(23);
  }
  // Nothing of it was saved.
  EXPECT_EQ(dir.read("PLORVEN").size(), 52u);
}

TEST_F(ProgramDesignerTest, MessagesWhenDefinitionsAreMissing) {
  ASSERT_EQ(Run(kBuildSales + "<Esc>").status, 0);
  // The data file renamed in the definitions designer since the save.
  std::string florven = dir.read("FLORVEN");
  florven.replace(3, 9, "CLIENTS  ");
  dir.write("FLORVEN", florven);
  RunResult r = Run("<Enter><Dump:open><Enter>P<Enter><Dump:listing><Enter><Esc>");
  EXPECT_TRUE(
      ShowsMessage(Screen(r, "open"), "MISSING FILE : CUSTOMERS - PROGRAM CAN NOT BE UPDATE"));
  EXPECT_TRUE(ShowsMessage(Screen(r, "listing"), "MISSING FILE : " + Pad("CUSTOMERS", 20)));
  EXPECT_EQ(Counts(), (std::vector<int>{1, 1, 1, 0, 1, 1}));

  // No reports at all, and a program file gone.
  dir.write("RLORVEN", "");
  dir.remove("SALES.DAT");
  r =
      Run("A<Enter><Enter><Enter>2<Dump:none><Enter><Esc><Esc>Y<Dump:list>P<Enter><Dump:missing><"
          "Enter><Esc>");
  EXPECT_TRUE(ShowsMessage(Screen(r, "none"), "There are no REPORTS to be selected"));
  EXPECT_TRUE(ShowsMessage(Screen(r, "missing"), "DATA FILE NOT FOUND"));
}

TEST_F(ProgramDesignerTest, DamagedFilesNeverCrashTheDesigner) {
  ASSERT_EQ(Run(kBuildSales + "<Esc>").status, 0);
  const std::string program = dir.read("SALES.DAT");
  std::mt19937 random(5);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    std::string damaged =
        program.substr(0, std::uniform_int_distribution<size_t>(0, program.size())(random));
    for (int k = 0; k < 20 && !damaged.empty(); ++k) {
      damaged[std::uniform_int_distribution<size_t>(0, damaged.size() - 1)(random)] =
          static_cast<char>(random());
    }
    dir.write("SALES.DAT", damaged);
    dir.write("PLORVEN", dir.read("PLORVEN").substr(0, 52) + std::string(round, '\xFF'));
    const RunResult r = Run("<Enter><Enter><Esc>P<Enter><Enter><Esc>");
    EXPECT_TRUE(r.status == 0 || r.status == kScriptEnded) << r.status << r.stderrText;
  }
}

TEST_F(ProgramDesignerTest, ListingAndProgrammingHelpOnThePrinter) {
  ASSERT_EQ(Run(kBuildSales + "P<Enter>H<Enter><Esc>").status, 0);
  const std::string b24(24, ' '), b40(40, ' ');
  const std::vector<std::string> listing = {
      "\f",
      "PROGRAM : SALES    " + Pad("MONTHLY WORK", 40),
      "SCREEN(ENTRY) - update/add - file CUSTOMERS",
      b24 + " - entered by : " + Pad("NAME", 15),
      b40,
      "REPORT(MONTHLY) - file CUSTOMERS",
      b24 + " - entered by : " + Pad("NAME", 15),
      b40 + Pad("CITY", 15),
      b40,
      "GRAPH(TREND) - file CUSTOMERS",
      b24 + " - entered by : " + Pad("SINCE", 15),
      b40,
      "ADD DATA from file CUSTOMERS to EOF ARCHIVE",
      std::string(36, ' '),
  };
  std::string expected;
  for (const std::string& line : listing) expected += line + "\r\n";
  const std::string prn = dir.read("PRN");
  ASSERT_GE(prn.size(), expected.size());
  EXPECT_EQ(prn.substr(0, expected.size()), expected);
  // Then PROGRAMMING HELP, closed by a form feed.
  const std::string help = prn.substr(expected.size());
  EXPECT_EQ(help.substr(0, 41), "PROGRAMMING HELP for 03-05-87  09:05:07\r\n");
  EXPECT_NE(help.find("\r\nAvaiable graphics :\r\n    1." + Pad("TREND", 20) + "\r\n"),
            std::string::npos);
  EXPECT_NE(help.find("     FL 2. 3 - " + Pad("SINCE", 15) + "  AAAAAAAA\r\n"), std::string::npos);
  EXPECT_EQ(help.substr(help.size() - 3), "\f\r\n");
  // The copy to read without a printer: the same text, lines ending in LF.
  std::string plain;
  for (size_t i = 0; i < prn.size(); ++i) {
    if (!(prn[i] == '\r' && i + 1 < prn.size() && prn[i + 1] == '\n')) plain += prn[i];
  }
  EXPECT_EQ(dir.read("PRN.TXT"), plain);
}

// The listing's plain copy in UTF-8, where PRN keeps the printer's code page 437.
TEST_F(ProgramDesignerTest, TheListingsPlainCopyIsUtf8) {
  ASSERT_EQ(Run("TOWN<Enter>Besançon ╔═╗<Enter><Esc>P<Enter><Esc>").status, 0);
  const std::string title = "PROGRAM : TOWN     ";
  const std::string printed = "\f\r\n" + title + "Besan\x87on \xC9\xCD\xBB" + std::string(28, ' ');
  EXPECT_EQ(dir.read("PRN").substr(0, printed.size()), printed);
  const std::string plain = dir.read("PRN.TXT");
  EXPECT_TRUE(testsupport::IsUtf8(plain));
  const std::string utf8 = "\f\n" + title + "Besançon ╔═╗" + std::string(28, ' ') + "\n";
  EXPECT_EQ(plain.substr(0, utf8.size()), utf8);
}

TEST_F(ProgramDesignerTest, ALongListingOnTheScreenPagesAndTheListComesBack) {
  // Fifteen compress items on CUSTOMERS: seven lines each.
  std::string script = "LONG<Enter><Enter>";
  for (int i = 0; i < 15; ++i) script += "<Enter>44<Enter><F1><Esc>";
  script += "<Esc>PD<Dump:page1><PgDn><Dump:page2><End><Dump:last><Esc><Dump:list><Esc>";
  const RunResult r = Run(script);
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_EQ(Screen(r, "page1").row(0).substr(0, 20), "PROGRAM : LONG      ");
  EXPECT_EQ(Screen(r, "page1").row(1), Pad("COMPRESS DATA in file CUSTOMERS", 80));
  // Line 24 of the listing opens the second page: the fourth item's first field.
  EXPECT_EQ(Screen(r, "page2").row(0), Pad(std::string(15, ' ') + "fields NAME", 80));
  EXPECT_TRUE(Screen(r, "last").contains("QTY"));
  EXPECT_EQ(Screen(r, "list").at(3, 52, 4), "LONG");
  EXPECT_EQ(Screen(r, "list").at(1, 15, 19), "Program description");
}

// Every page key of the listing at the first and the last page: Down and PgDn go a page on,
// Up and PgUp one back, Home to the first and End to the last, which may be short; any other
// key, an extended one too, ends the listing.
TEST_F(ProgramDesignerTest, TheListingsPageKeysStopAtItsFirstAndLastPage) {
  std::string script = "LONG<Enter><Enter>";
  for (int i = 0; i < 15; ++i) script += "<Enter>44<Enter><F1><Esc>";
  script += "<Esc>PD";
  // The pages in order, by PgDn from the first; the fifth is the last.
  constexpr int kPages = 5;
  for (int p = 0; p < kPages; ++p) script += "<Dump:page" + std::to_string(p) + "><PgDn>";
  struct Step {
    const char* key;
    int page;
  };
  const std::vector<Step> steps = {
      {"", 4},       {"<PgDn>", 4}, {"<Down>", 4}, {"<Up>", 3},   {"<Home>", 0},
      {"<PgUp>", 0}, {"<Up>", 0},   {"<Down>", 1}, {"<End>", 4},  {"<PgUp>", 3},
      {"<Home>", 0}, {"<End>", 4},  {"<Home>", 0}, {"<PgDn>", 1},
  };
  for (size_t k = 0; k < steps.size(); ++k) {
    script += steps[k].key + std::string("<Dump:step") + std::to_string(k) + ">";
  }
  const RunResult r = Run(script + "<Left><Dump:list><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  for (int p = 1; p < kPages; ++p) {
    EXPECT_NE(Screen(r, "page" + std::to_string(p)).text,
              Screen(r, "page" + std::to_string(p - 1)).text);
  }
  // The last page is short: its lower rows are blank.
  EXPECT_EQ(Screen(r, "page4").row(21), std::string(80, ' '));
  for (size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE(std::string("after ") + std::to_string(k) + " " + steps[k].key);
    EXPECT_EQ(Screen(r, "step" + std::to_string(k)).text,
              Screen(r, "page" + std::to_string(steps[k].page)).text);
  }
  EXPECT_EQ(Screen(r, "list").at(3, 52, 4), "LONG");
}

// A change committed but cut short is finished by whichever program reads programs or counts next,
// before it reads them: the definitions designer (which refuses deletions by the counts) and the
// runner as well as the program designer.
TEST_F(ProgramDesignerTest, AChangeCutShortIsFinishedByTheNextProgramThatReadsIt) {
  for (const char* program : {"LVDEF", "LVRUN"}) {
    SCOPED_TRACE(program);
    records::ProgramChange change;
    change.writeName = "SALES.DAT";
    change.programFile = records::Bytes(256, ' ');
    change.programsFile = records::Bytes(52, 0);
    change.counts = {{"RLORVEN", 898, 896, 1, 1}};
    const records::Bytes journal = records::EncodeJournal(change);
    dir.write("RLORVEN", programtest::ReportRecord("MONTHLY", "CUSTOMERS"));
    dir.write(records::kJournalName, std::string(journal.begin(), journal.end()));
    testsupport::RunScripted(dir.path(), program, {"1"}, "<Esc>");
    EXPECT_FALSE(dir.exists(records::kJournalName));
    EXPECT_EQ(Uses("RLORVEN", 1), 1);
    EXPECT_EQ(dir.read("SALES.DAT").size(), 256u);
  }
}

// After a kill at any moment and the next start, every program's file is whole and each
// definition's count is the number of programs whose file names it.
TEST_F(ProgramDesignerTest, KilledAtAnyMomentOfASaveOrDeleteNothingDisagrees) {
  ASSERT_EQ(Run(kBuildSales + "<Esc>").status, 0);
  const std::string plorven = dir.read("PLORVEN"), sales = dir.read("SALES.DAT");
  const std::vector<int> counts = Counts();
  const std::string florven = dir.read("FLORVEN"), rlorven = dir.read("RLORVEN"),
                    qlorven = dir.read("QLORVEN"), glorven = dir.read("GLORVEN");
  std::mt19937 random(3);
  int finished = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    dir.write("PLORVEN", plorven);
    dir.write("SALES.DAT", sales);
    dir.remove("TOTALS.DAT");
    dir.write("FLORVEN", florven);
    dir.write("RLORVEN", rlorven);
    dir.write("QLORVEN", qlorven);
    dir.write("GLORVEN", glorven);
    // Renamed with the report taken out, or deleted.
    const bool rename = round % 2 == 0;
    testsupport::RunScriptedKilled(
        dir.path(), "LVPROG", rename ? "<Enter><F1>TOTALS<Enter><Enter><Down><F3><Esc><Esc>" : "D",
        std::uniform_int_distribution<int>(0, 12000)(random));
    // The next start finishes what was committed (with no program left it opens the editor).
    ASSERT_EQ(Run("<Esc>Y").status, 0);
    for (const char* scratch : {"LVPROG.JNL", "LVPROG.JN$", "LVPROG.NEW", "PLORVEN.NEW"}) {
      EXPECT_FALSE(dir.exists(scratch)) << scratch;
    }
    const std::string now = dir.read("PLORVEN");
    if (now == plorven) {
      EXPECT_EQ(dir.read("SALES.DAT"), sales);
      EXPECT_EQ(Counts(), counts);
    } else if (rename) {
      ++finished;
      EXPECT_EQ(testsupport::LStringAt(now, 42), "TOTALS  ");
      EXPECT_FALSE(dir.exists("SALES.DAT"));
      EXPECT_EQ(dir.read("TOTALS.DAT").size(), 24u * 256);
      EXPECT_EQ(Counts(), (std::vector<int>{1, 1, 1, 0, 0, 1}));
    } else {
      ++finished;
      EXPECT_EQ(now, "");
      EXPECT_FALSE(dir.exists("SALES.DAT"));
      EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    }
  }
  RecordProperty("finished", finished);
}

}  // namespace
