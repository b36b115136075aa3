// The program file of a saved program, byte for byte, against lines put together here by hand
// from the file's rules; and the load that finds the definitions again by name.
#include "programmer/program_lines.h"
#include "tests/programmer/fake_definitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using records::LString;
using records::ProgramItem;
using testing_support::FakeDefinitions;
using testing_support::Padded;

// A line built position by position: Put(p, text) writes text from 1-based position p.
class HandLine {
 public:
  // Gaps are filled with blanks, and text already there is overwritten without shortening the
  // line. The tests use this to lay down a run of defaults first and then set single positions in
  // it.
  HandLine& Put(size_t position, const std::string& text) {
    if (line_.size() < position - 1 + text.size()) line_.resize(position - 1 + text.size(), ' ');
    line_.replace(position - 1, text.size(), text);
    return *this;
  }
  // Writes one byte by its number. Callers pass value + 33, the form in which the program file
  // stores small numbers, so that 0 appears as an exclamation mark.
  HandLine& Char(size_t position, int value) { return Put(position, std::string(1, static_cast<char>(value))); }
  std::string str() const { return line_; }

 private:
  std::string line_;
};

// The fixture is built anew for each test, so a test may change defs or settings without touching
// the others.
class ProgramLinesTest : public ::testing::Test {
 protected:
  ProgramLinesTest() {
    // FLORVEN: record 1 is not used; A is record 2, B record 3.
    defs.fileNames = {Padded<20>("UNUSED"), Padded<20>("A"), Padded<20>("B")};
    // The three files differ in name and number alone. Record r gets the number 999 + r, so A is
    // 1001 and B is 1002, the numbers expected at the end of their first lines.
    for (int r = 1; r <= 3; ++r) {
      records::DataFileDefinition f = records::NewDataFileDefinition();
      f.fileNumber = static_cast<int16_t>(999 + r);
      f.name = defs.fileNames[static_cast<size_t>(r - 1)];
      f.field(1).name = Padded<15>("NAME");
      f.field(1).kind = 'A';
      f.field(1).size = 10;
      f.field(2).name = Padded<15>("AMOUNT");
      f.field(2).kind = 'N';
      f.field(2).size = 5;
      f.field(2).decimals = 2;
      defs.files[r] = f;
    }
    defs.screenNames = {Padded<20>("ENTRY")};
    records::ScreenDefinition s = records::NewScreen();
    s.name = defs.screenNames[0];
    // A definition refers to its file by name, not by record number. This is what makes a program
    // depend on the names still being found.
    s.dataFileName = Padded<20>("B");
    s.enteredBy = 1;
    s.helpField = 2;
    s.screenType = records::kScreenForm;
    // The arrays count from 0, so index 0 belongs to field 1 and index 1 to field 2.
    s.columns[0] = 10;
    s.rows[0] = 5;
    s.operand1[1] = 2;
    s.operation[1] = 1;
    s.operand2[1] = 1;
    s.calculationOrder[1] = 1;
    defs.screens[1] = s;
    defs.reportNames = {Padded<20>("MONTHLY")};
    records::ReportDefinition r = records::NewReport();
    r.name = defs.reportNames[0];
    r.dataFileName = Padded<20>("A");
    r.heading = Padded<40>("SALES BY MONTH");
    r.selectionFields = {1, 0, 0};
    r.sortFields = {2, 1};
    r.listingType = records::kListingLine;
    r.linesPerPage = 60;
    r.columns[0] = 1;
    // The largest value that can be saved: 222 + 33 = 255 just fits in a byte.
    r.columns[1] = 222;
    r.rows[1] = 3;
    r.includeTotal[1] = 1;
    r.includeName[0] = 1;
    defs.reports[1] = r;
    defs.chartNames = {Padded<20>("TREND")};
    records::ChartDefinition c = records::NewChart();
    c.name = defs.chartNames[0];
    c.dataFileName = Padded<20>("A");
    c.xField = 0;
    c.yField = 2;
    defs.charts[1] = c;

    settings = records::DefaultSettings();
    // The literal is split because E is a hex digit: written together, the escape would take it in
    // and no longer mean ESC followed by E.
    settings.printerCodes[0] = LString<5>::of("\x1b" "E");
    settings.companyName = LString<30>::of("ACME");
  }

  // Items in memory (record numbers): add A to EOF of B, then a screen on B, an empty line, a
  // report and a chart on A.
  std::vector<ProgramItem> Items() const {
    ProgramItem add;
    add.kind = records::kMaintenanceItem;
    add.fileIndex = 2;
    add.secondFile = 3;
    add.operation = records::kAddDataToEof;
    // Settings of the add item. They come back at positions 13 and 14 of its line.
    add.settings[0] = 1;
    add.settings[1] = 2;
    ProgramItem screen;
    screen.kind = records::kScreenItem;
    screen.definition = 1;
    screen.fileIndex = 3;
    screen.operation = 2;
    ProgramItem report;
    report.kind = records::kReportItem;
    report.definition = 1;
    report.fileIndex = 2;
    ProgramItem chart;
    chart.kind = records::kChartItem;
    chart.definition = 1;
    chart.fileIndex = 2;
    // The empty item in the middle checks that blank lines are passed over when saving.
    return {add, screen, ProgramItem{}, report, chart};
  }

  FakeDefinitions defs;
  records::SettingsRecord settings;
};

// The eight lines that describe one file. A hundred names of 15 characters are spread over them:
// 15 in the first line, 15 in each of the next five and 10 in the seventh, which also holds the
// hundred kinds. The eighth holds a hundred sizes and a hundred numbers of decimals.
std::vector<std::string> FileBlockByHand(const std::string& name, const std::string& number) {
  std::vector<std::string> lines(8);
  HandLine first;
  first.Put(1, "2001").Put(5, name + std::string(20 - name.size(), ' '));
  // The names run from position 25 to 249: two in use and 195 blanks for 13 more. The file number
  // follows at 250.
  first.Put(25, "NAME           AMOUNT         ").Put(55, std::string(195, ' ')).Put(250, number);
  lines[0] = first.str();
  for (int k = 1; k <= 5; ++k) lines[static_cast<size_t>(k)] = "2001" + std::string(225, ' ');
  HandLine kinds;
  // Fields not in use carry the kind C, so two letters and 98 C make up the hundred.
  kinds.Put(1, "2001").Put(5, std::string(150, ' ')).Put(155, "AN" + std::string(98, 'C'));
  lines[6] = kinds.str();
  HandLine sizes;
  sizes.Put(1, "2001").Put(5, std::string(100, '!')).Put(105, std::string(100, '!'));
  // Sizes start at position 5 and decimals at 105. Field 2 therefore has its size 5 at position 6
  // and its 2 decimals at 106.
  sizes.Char(5, 10 + 33).Char(6, 5 + 33).Char(106, 2 + 33);
  lines[7] = sizes.str();
  return lines;
}

TEST_F(ProgramLinesTest, SaveWritesTheLinesOfTheFileLayout) {
  const auto result = programmer::BuildProgram(Padded<40>("MONTHLY WORK"), settings, Items(), defs);
  // Either a built program or a message comes back. Stopping here prints the message instead of
  // letting std::get throw.
  ASSERT_TRUE(std::holds_alternative<programmer::BuiltProgram>(result))
      << std::get<std::string>(result);
  const auto& built = std::get<programmer::BuiltProgram>(result);

  std::vector<std::string> expected;
  HandLine header;
  // The description takes positions 2 to 41 and the constant 1 stands at 42. The printer codes
  // fill 43 to 97 in steps of five, so the company name begins at 98.
  header.Put(1, "0").Put(2, "MONTHLY WORK" + std::string(28, ' ')).Put(42, "1");
  header.Put(43, "\x1b" "E   ").Put(48, std::string(50, ' ')).Put(98, "ACME");
  expected.push_back(header.str());
  // A enters the file list before B: the add item comes first and names A first.
  for (auto& l : FileBlockByHand("A", "1001")) expected.push_back(l);
  for (auto& l : FileBlockByHand("B", "1002")) expected.push_back(l);

  HandLine s1, s2, s3;
  // Position 5 is the file's place in this program's own list, not its record number: B is record
  // 3 but comes second, so 2 is stored.
  s1.Put(1, "3001").Char(5, 2 + 33).Put(6, "ENTRY" + std::string(15, ' '));
  s1.Char(26, 1 + 33).Char(27, 2 + 33).Put(28, "0").Put(29, std::string(200, '!'));
  // Column and row of a field stand side by side here, so field 1 has its 10 at position 29 and
  // its 5 at 30.
  s1.Char(29, 10 + 33).Char(30, 5 + 33);
  // The calculation is paired in the same way. Field 2 has its first operand and operation at 7
  // and 8 of this line, and its second operand and order at 7 and 8 of the next.
  s2.Put(1, "3001").Put(5, std::string(200, '!')).Char(7, 2 + 33).Char(8, 1 + 33);
  s3.Put(1, "3001").Put(5, std::string(200, '!')).Char(7, 1 + 33).Char(8, 1 + 33);
  expected.insert(expected.end(), {s1.str(), s2.str(), s3.str()});

  HandLine r1, r2;
  r1.Put(1, "4001").Char(5, 1 + 33).Put(6, "MONTHLY" + std::string(13, ' '));
  // The three selection fields stand at 26 to 28 and the two sort fields at 29 and 30; unused ones
  // are stored as 0 + 33.
  r1.Char(26, 1 + 33).Char(27, 33).Char(28, 33).Char(29, 2 + 33).Char(30, 1 + 33).Put(31, "1");
  r1.Char(32, 60 + 33).Put(33, std::string(200, '!'));
  // Unlike a screen, a report keeps its hundred columns together from position 33 and its hundred
  // rows from 133. The row of field 2 is therefore at 134.
  r1.Char(33, 1 + 33).Char(34, 222 + 33).Char(134, 3 + 33);
  r2.Put(1, "4001").Put(5, "SALES BY MONTH" + std::string(26, ' ')).Put(45, std::string(200, '!'));
  // Two more blocks of a hundred: totals from 45, so field 2 is at 46, and names from 145, so
  // field 1 is at 145.
  r2.Char(46, 1 + 33).Char(145, 1 + 33);
  expected.insert(expected.end(), {r1.str(), r2.str()});

  HandLine c;
  c.Put(1, "5001").Char(5, 1 + 33).Put(6, "TREND" + std::string(15, ' ')).Put(26, std::string(40, ' '));
  // The x field is 0 and is stored as 33; the y field 2 follows at 67.
  c.Char(66, 33).Char(67, 2 + 33).Char(68, 1 + 33);
  expected.push_back(c.str());

  HandLine i1, i2, i3, i4;
  // An item line holds kind, definition, first file, second file and operation at 5 to 9, and a
  // hundred settings from 13. Here A and B, records 2 and 3, become 1 and 2 because files are
  // numbered by their place in the program.
  i1.Put(1, "6001").Put(5, std::string(108, '!')).Char(5, 6 + 33).Char(7, 1 + 33).Char(8, 2 + 33);
  i1.Char(9, 3 + 33).Char(13, 1 + 33).Char(14, 2 + 33);
  i2.Put(1, "6001").Put(5, std::string(108, '!')).Char(5, 3 + 33).Char(6, 1 + 33).Char(7, 2 + 33);
  i2.Char(9, 2 + 33);
  i3.Put(1, "6001").Put(5, std::string(108, '!')).Char(5, 4 + 33).Char(6, 1 + 33).Char(7, 1 + 33);
  i4.Put(1, "6001").Put(5, std::string(108, '!')).Char(5, 5 + 33).Char(6, 1 + 33).Char(7, 1 + 33);
  expected.insert(expected.end(), {i1.str(), i2.str(), i3.str(), i4.str()});

  // The loop below reads built.lines by the index of expected, so the counts must agree first.
  ASSERT_EQ(built.lines.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE("line " + std::to_string(k + 1));
    EXPECT_EQ(built.lines[k], expected[k]);
  }
  // The lists keep the record numbers behind the places used in the lines: place 1 of the files is
  // record 2, place 2 is record 3.
  EXPECT_EQ(built.lists, (programmer::UsedLists{{2, 3}, {1}, {1}, {1}}));

  // Each line is a 256-byte record: length, text, blanks, a zero byte.
  const records::Bytes record = records::LineRecord(expected[0]);
  ASSERT_EQ(record.size(), 256u);
  // The length byte counts the text without the blanks that fill the record, so the end of a line
  // can be found again.
  EXPECT_EQ(record[0], expected[0].size());
  EXPECT_EQ(record[1], '0');
  EXPECT_EQ(record[254], ' ');
  EXPECT_EQ(record[255], 0);
}

TEST_F(ProgramLinesTest, AnEmptyProgramIsItsHeaderLine) {
  const auto result = programmer::BuildProgram(LString<40>{}, settings, {ProgramItem{}}, defs);
  const auto& built = std::get<programmer::BuiltProgram>(result);
  ASSERT_EQ(built.lines.size(), 1u);
  // A description never entered keeps the printer codes at 43..97, the company name at 98.
  EXPECT_EQ(built.lines[0].substr(0, 42), "0" + std::string(40, ' ') + "1");
  // substr counts from 0, so 97 is position 98 of the layout.
  EXPECT_EQ(built.lines[0].substr(97), "ACME");
}

// 223 + 33 = 256 no longer fits in a byte and would be stored as 0. The save returns a message
// naming the report instead of a program.
TEST_F(ProgramLinesTest, AReportColumnAbove222IsRefusedNotSavedWrong) {
  defs.reports[1].columns[5] = 223;
  const auto result = programmer::BuildProgram(LString<40>{}, settings, Items(), defs);
  ASSERT_TRUE(std::holds_alternative<std::string>(result));
  EXPECT_EQ(std::get<std::string>(result), "REPORT MONTHLY : COLUMN OR ROW ABOVE 222 CAN NOT BE SAVED");
}

// Saving turns record numbers into places in the program's lists, and loading looks the names up
// to turn them back. The items must therefore come out equal to those that went in.
TEST_F(ProgramLinesTest, LoadGivesBackTheItemsOnConsecutiveLines) {
  const auto built =
      std::get<programmer::BuiltProgram>(programmer::BuildProgram(LString<40>{}, settings, Items(), defs));
  const auto result = programmer::LoadProgram(built.lines, defs);
  ASSERT_TRUE(std::holds_alternative<programmer::LoadedProgram>(result)) << std::get<std::string>(result);
  const auto& loaded = std::get<programmer::LoadedProgram>(result);
  std::vector<ProgramItem> expected = Items();
  expected.erase(expected.begin() + 2);  // the empty line is not saved
  EXPECT_EQ(loaded.items, expected);
  EXPECT_EQ(loaded.lists, built.lists);
}

// Each case changes one definition after the program was built, so the saved lines still carry the
// old name. Names must match exactly in case and in stored length: the chart name without its
// padding blanks already counts as missing. The last case finds the screen, but its file is not
// among the files of the program.
TEST_F(ProgramLinesTest, LoadRefusesAProgramWhoseDefinitionsAreGone) {
  const auto built =
      std::get<programmer::BuiltProgram>(programmer::BuildProgram(LString<40>{}, settings, Items(), defs));
  struct Case {
    const char* what;
    std::function<void(FakeDefinitions&)> change;
    const char* message;
  } cases[] = {
      {"file renamed", [](FakeDefinitions& d) { d.fileNames[1] = Padded<20>("A2"); },
       "MISSING FILE : A - PROGRAM CAN NOT BE UPDATE"},
      {"name differs in case", [](FakeDefinitions& d) { d.screenNames[0] = Padded<20>("entry"); },
       "MISSING SCREEN : ENTRY - PROGRAM CAN NOT BE UPDATE"},
      {"report gone", [](FakeDefinitions& d) { d.reportNames.clear(); },
       "MISSING REPORT : MONTHLY - PROGRAM CAN NOT BE UPDATE"},
      {"chart gone", [](FakeDefinitions& d) { d.chartNames[0] = LString<20>::of("TREND"); },
       "MISSING GRAPH : TREND - PROGRAM CAN NOT BE UPDATE"},
      {"screen moved to a file the program does not use",
       [](FakeDefinitions& d) { d.screens[1].dataFileName = Padded<20>("UNUSED"); },
       "MISSING FILE : UNUSED - PROGRAM CAN NOT BE UPDATE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Works on a copy, so the change of one case does not reach the next.
    FakeDefinitions changed = defs;
    c.change(changed);
    const auto result = programmer::LoadProgram(built.lines, changed);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), c.message);
  }
}

TEST_F(ProgramLinesTest, DamagedProgramFilesAreRefusedOrReadWithoutHarm) {
  const auto built =
      std::get<programmer::BuiltProgram>(programmer::BuildProgram(LString<40>{}, settings, Items(), defs));
  // An item pointing beyond the program's blocks.
  std::vector<std::string> lines = built.lines;
  // The last line is the chart item, and index 6 is position 7, its file. 9 points past the two
  // files of this program.
  lines.back()[6] = static_cast<char>(9 + 33);
  EXPECT_TRUE(std::holds_alternative<std::string>(programmer::LoadProgram(lines, defs)));
  // Every cut of the file and any junk load or refuse without crashing.
  for (size_t cut = 0; cut <= built.lines.size(); ++cut) {
    // Runs from no lines at all to the complete file, so the cuts also fall inside the eight lines
    // of a file block.
    std::vector<std::string> part(built.lines.begin(), built.lines.begin() + static_cast<long>(cut));
    // The result is ignored for the cuts: either answer will do as long as the call returns.
    programmer::LoadProgram(part, defs);
    programmer::NamedDefinitions(part, defs);
  }
  // An empty line, a line of just its type, an unknown type and an item without its numbers are
  // all passed over or read as far as they go; the load still succeeds.
  EXPECT_TRUE(std::holds_alternative<programmer::LoadedProgram>(
      programmer::LoadProgram({"", "1", "9xyz", "6"}, defs)));
}

// LoadProgram refuses a program when a name is gone; NamedDefinitions leaves that entry out and
// still returns the rest. With the report names cleared, the third list is empty and the other
// three stay complete.
TEST_F(ProgramLinesTest, NamedDefinitionsPassesOverWhatIsNotFound) {
  const auto built =
      std::get<programmer::BuiltProgram>(programmer::BuildProgram(LString<40>{}, settings, Items(), defs));
  defs.reportNames.clear();
  EXPECT_EQ(programmer::NamedDefinitions(built.lines, defs), (programmer::UsedLists{{2, 3}, {1}, {}, {1}}));
}

}  // namespace
