// The program file: a program of a few items is saved, its bytes compared with a file built here
// by hand from the rules of the format, and it is loaded back.
#include "records/program_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <variant>
#include <vector>

#include "records/line_layout.h"
#include "records/program_uses.h"
#include "tests/records/in_temp_dir.h"

using namespace records;

namespace {

// ---- the hand-built file: only string operations, none of the code under test ---------------

std::string Pad(const std::string& s, size_t n) { return s + std::string(n - s.size(), ' '); }
char C(int v) { return static_cast<char>(v + 33); }

Bytes LineRecord(const std::string& text) {
  Bytes b(256, ' ');
  b[0] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), b.begin() + 1);
  b[255] = 0;
  return b;
}

// ---- the definitions of the program ---------------------------------------------------------

struct Field {
  const char* name;
  char kind;
  int size, decimals;
};

DataFileDefinition File(int number, const std::string& name, const std::vector<Field>& fields) {
  DataFileDefinition d = NewDataFileDefinition();
  d.fileNumber = static_cast<int16_t>(number);
  d.name.set(Pad(name, 20));
  for (size_t i = 0; i < fields.size(); ++i) {
    d.fields[i] = {LString<15>::of(Pad(fields[i].name, 15)), static_cast<uint8_t>(fields[i].kind),
                   static_cast<uint8_t>(fields[i].size), static_cast<uint8_t>(fields[i].decimals)};
  }
  d.usageCount = 2;
  d.reserved = 0x5A;
  return d;
}

const DataFileDefinition kCustomers = File(
    1000, "CUSTOMERS",
    {{"NAME", 'A', 20, 0}, {"CITY", 'A', 15, 0}, {"BALANCE", 'N', 7, 2}, {"SINCE", 'D', 8, 0}});
const DataFileDefinition kOrders =
    File(1001, "ORDERS", {{"CUSTOMER", 'A', 20, 0}, {"AMOUNT", 'N', 6, 2}, {"DATE", 'D', 8, 0}});

ScreenDefinition CustomerScreen() {
  ScreenDefinition s = NewScreen();
  s.name.set(Pad("CUSTOMER CARD", 20));
  s.dataFileName = kCustomers.name;
  s.enteredBy = 1;
  s.helpField = 2;
  s.screenType = kScreenForm;
  for (int i = 0; i < 4; ++i) {
    s.columns[static_cast<size_t>(i)] = static_cast<uint8_t>(20);
    s.rows[static_cast<size_t>(i)] = static_cast<uint8_t>(5 + 2 * i);
  }
  s.operand1[2] = 3;  // BALANCE = BALANCE + nothing: a formula of one operand
  s.calculationOrder[2] = 1;
  s.usageCount = 1;
  s.reserved650[0] = 9;  // not carried
  return s;
}

ReportDefinition OrderReport() {
  ReportDefinition r = NewReport();
  r.name.set(Pad("ORDER LIST", 20));
  r.heading.set(Pad("ORDERS OF THE MONTH", 40));
  r.dataFileName = kOrders.name;
  r.selectionFields = {3, 0, 0};
  r.sortFields = {1, 3};
  r.listingType = kListingLine;
  r.linesPerPage = 60;
  r.columns = {};
  r.columns[0] = 1;
  r.columns[1] = 30;
  r.columns[2] = 222;  // the largest a c-33 character carries
  r.includeTotal[1] = 1;
  r.includeName[0] = 1;
  return r;
}

ChartDefinition OrderChart() {
  ChartDefinition g = NewChart();
  g.name.set(Pad("ORDERS BY DAY", 20));
  g.dataFileName = kOrders.name;
  g.heading.set("DAILY");  // a heading shorter than its field
  g.xField = 3;
  g.yField = 2;
  return g;
}

ProgramItem Item(int16_t kind, int16_t definition, int16_t file, int16_t operation) {
  ProgramItem item;
  item.kind = kind;
  item.definition = definition;
  item.fileIndex = file;
  item.operation = operation;
  return item;
}

// Record numbers in the definition files: FLORVEN 1 CUSTOMERS, 2 ORDERS; the screen is QLORVEN
// record 2, the report RLORVEN record 1, the chart GLORVEN record 3.
std::vector<ProgramItem> EditorItems() {
  ProgramItem add = Item(kMaintenanceItem, 2, 2, kAddDataToEof);  // ORDERS onto CUSTOMERS
  add.secondFile = 1;
  add.sortField1 = 3;
  add.settings[0] = 1;  // CUSTOMER into NAME
  return {add,
          Item(kScreenItem, 2, 1, kUpdateAdd),
          ProgramItem{},  // an empty line
          Item(kReportItem, 1, 2, 0),
          Item(kChartItem, 3, 2, 0),
          Item(kScreenItem, 2, 1, kInquiry)};
}

ProgramHeader Header() {
  ProgramRecord program;
  program.name.set("ORDERS  ");
  program.description.set(Pad("CUSTOMERS AND THEIR ORDERS", 40));
  SettingsRecord settings = DefaultSettings();  // company "TOVA SOFTWARE", 13 characters
  settings.printerCodes[1].set("\x1B\x0F");     // Condensed: two bytes
  settings.printerCodes[10].set("\x0C");        // New page
  return HeaderOf(program, settings);
}

ProgramContents Saved() {
  const SavePlan plan = PlanSave(EditorItems());
  return AssembleProgram(
      Header(), plan, {{kOrders, kCustomers}, {CustomerScreen()}, {OrderReport()}, {OrderChart()}});
}

// The file as the format lays it out, line by line.
std::vector<std::string> HandBuiltLines() {
  std::vector<std::string> lines;
  std::string header = "0" + Pad("CUSTOMERS AND THEIR ORDERS", 40) + "1";
  for (int k = 1; k <= 11; ++k) {
    header += k == 2 ? Pad("\x1B\x0F", 5) : k == 11 ? Pad("\x0C", 5) : Pad("", 5);
  }
  header += "TOVA SOFTWARE";
  lines.push_back(header);

  for (const DataFileDefinition* f : {&kOrders, &kCustomers}) {  // in order of first use
    auto name = [&](int i) { return Pad(f->field(i).name.text(), 15); };
    std::string l = "2001" + f->name.text();
    for (int i = 1; i <= 15; ++i) l += name(i);
    lines.push_back(l + std::to_string(f->fileNumber));
    for (int first = 16; first <= 76; first += 15) {
      l = "2001";
      for (int i = first; i < first + 15; ++i) l += name(i);
      lines.push_back(l);
    }
    l = "2001";
    for (int i = 91; i <= 100; ++i) l += name(i);
    for (int i = 1; i <= 100; ++i) l += static_cast<char>(f->field(i).kind);
    lines.push_back(l);
    l = "2001";
    for (int i = 1; i <= 100; ++i) l += C(f->field(i).size);
    for (int i = 1; i <= 100; ++i) l += C(f->field(i).decimals);
    lines.push_back(l);
  }

  const ScreenDefinition s = CustomerScreen();
  std::string l = std::string("3001") + C(2) + s.name.text() + C(1) + C(2) + "0";
  for (size_t i = 0; i < 100; ++i) l += std::string{C(s.columns[i]), C(s.rows[i])};
  lines.push_back(l);
  l = "3001";
  for (size_t i = 0; i < 100; ++i) l += std::string{C(s.operand1[i]), C(s.operation[i])};
  lines.push_back(l);
  l = "3001";
  for (size_t i = 0; i < 100; ++i) l += std::string{C(s.operand2[i]), C(s.calculationOrder[i])};
  lines.push_back(l);

  const ReportDefinition r = OrderReport();
  l = std::string("4001") + C(1) + r.name.text() + C(3) + C(0) + C(0) + C(1) + C(3) + "1" + C(60);
  for (size_t i = 0; i < 100; ++i) l += C(r.columns[i]);
  for (size_t i = 0; i < 100; ++i) l += C(r.rows[i]);
  lines.push_back(l);
  l = "4001" + r.heading.text();
  for (size_t i = 0; i < 100; ++i) l += C(r.includeTotal[i]);
  for (size_t i = 0; i < 100; ++i) l += C(r.includeName[i]);
  lines.push_back(l);

  lines.push_back(std::string("5001") + C(1) + Pad("ORDERS BY DAY", 20) + Pad("DAILY", 40) + C(3) +
                  C(2) + C(1));

  // The items, empty line gone: positions in the blocks, ORDERS being file 1 and CUSTOMERS 2.
  auto item = [](int kind, int definition, int file, int second, int operation, int sort1,
                 int firstSetting) {
    std::string t = std::string("6001") + C(kind) + C(definition) + C(file) + C(second) +
                    C(operation) + C(0) + C(sort1) + C(0) + C(firstSetting);
    return t + std::string(99, C(0));
  };
  lines.push_back(item(6, 2, 1, 2, 3, 3, 1));  // a maintenance item keeps its definition number
  lines.push_back(item(3, 1, 2, 0, 2, 0, 0));
  lines.push_back(item(4, 1, 1, 0, 0, 0, 0));
  lines.push_back(item(5, 1, 1, 0, 0, 0, 0));
  lines.push_back(item(3, 1, 2, 0, 0, 0, 0));
  return lines;
}

// What the file carries of a definition: everything but reserved bytes and usage counts.
DataFileDefinition Carried(DataFileDefinition d) {
  d.reserved = 0;
  d.usageCount = 0;
  return d;
}
ScreenDefinition Carried(ScreenDefinition s) {
  s.reserved21 = s.reserved43 = s.reserved45 = 0;
  s.reserved650 = {};
  s.usageCount = 0;
  return s;
}

NameTables Tables() {
  NameTables t;
  t.files = {kCustomers.name, kOrders.name};
  t.screens = {LString<20>::of(Pad("OTHER SCREEN", 20)), CustomerScreen().name};
  t.reports = {OrderReport().name};
  t.charts = {LString<20>::of(Pad("A", 20)), LString<20>::of(Pad("B", 20)), OrderChart().name};
  return t;
}

DataFilesNamed DataFiles() {
  return {[](int n) -> std::optional<LString<20>> {
            if (n == 2) return CustomerScreen().dataFileName;
            return LString<20>::of(Pad("ELSEWHERE", 20));
          },
          [](int) -> std::optional<LString<20>> { return OrderReport().dataFileName; },
          [](int) -> std::optional<LString<20>> { return OrderChart().dataFileName; }};
}

}  // namespace

class ProgramFileTest : public InTempDir {};

TEST_F(ProgramFileTest, SavedFileIsByteForByteTheFormat) {
  ASSERT_TRUE(WriteProgramFile("ORDERS.DAT", Saved()));
  EXPECT_FALSE(Exists("ORDERS.DAT.NEW"));
  const std::vector<std::string> expected = HandBuiltLines();
  const Bytes file = ReadBytes("ORDERS.DAT");
  ASSERT_EQ(file.size(), expected.size() * 256);
  for (size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE("line " + std::to_string(k + 1));
    const Bytes record(file.begin() + static_cast<long>(k * 256),
                       file.begin() + static_cast<long>((k + 1) * 256));
    EXPECT_EQ(record, LineRecord(expected[k]));
  }

  // A few places checked as bytes of the file, position p of line n at byte 256 (n - 1) + p.
  const auto at = [&](int line, int position) { return file[256 * (line - 1) + position]; };
  EXPECT_EQ(file[0], 97 + 13);  // the header ends with the company name
  EXPECT_EQ(at(1, 98), 'T');
  EXPECT_EQ(at(1, 48), 0x1B);  // code 2 at 48..52: its two bytes, three blanks
  EXPECT_EQ(at(1, 50), ' ');
  EXPECT_EQ(file[256 + 0], 253);  // file block line 1 ends with the file number
  EXPECT_EQ(std::string(&file[256 + 250], &file[256 + 254]), "1001");
  EXPECT_EQ(file[256 * 7 + 0], 254);   // line 7 of a file block (line 8) fills the line
  EXPECT_EQ(at(8, 155), 'A');          // ORDERS field 1 kind
  EXPECT_EQ(at(8, 158), 'C');          // an unused slot keeps the kind of a new definition
  EXPECT_EQ(at(1 + 16 + 1, 5), C(2));  // the screen's file: CUSTOMERS, the second file block
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(file[256 * k + 255], 0);
}

TEST_F(ProgramFileTest, LoadsBackWhatWasSaved) {
  const ProgramContents saved = Saved();
  ASSERT_TRUE(WriteProgramFile("ORDERS.DAT", saved));
  const auto read = ReadProgramFile("ORDERS.DAT");
  ASSERT_TRUE(read.has_value());

  EXPECT_EQ(read->header, Header());
  ASSERT_EQ(read->files.size(), 2u);
  EXPECT_EQ(read->files[0], Carried(kOrders));
  EXPECT_EQ(read->files[1], Carried(kCustomers));
  ASSERT_EQ(read->screens.size(), 1u);  // two items, one screen
  EXPECT_EQ(read->screens[0].fileIndex, 2);
  EXPECT_EQ(read->screens[0].screen, Carried(CustomerScreen()));
  ASSERT_EQ(read->reports.size(), 1u);
  EXPECT_EQ(read->reports[0].report, OrderReport());  // nothing reserved set, usage count 0
  ASSERT_EQ(read->charts.size(), 1u);
  ChartDefinition chart = OrderChart();
  chart.heading.set(Pad("DAILY", 40));  // a text comes back in its field's full width
  EXPECT_EQ(read->charts[0].chart, chart);
  EXPECT_EQ(read->items, saved.items);
  EXPECT_FALSE(read->overflow);

  // The load finds every block again and gives the editor's items back on consecutive lines.
  const auto loaded = LoadProgram(*read, Tables(), DataFiles());
  ASSERT_TRUE(std::holds_alternative<LoadedProgram>(loaded));
  const LoadedProgram& program = std::get<LoadedProgram>(loaded);
  std::vector<ProgramItem> expected = EditorItems();
  expected.erase(expected.begin() + 2);
  EXPECT_EQ(program.items, expected);
  EXPECT_EQ(program.used, PlanSave(EditorItems()).used);
  EXPECT_EQ(program.used, (UsedDefinitions{{2, 1}, {2}, {1}, {3}}));
}

TEST_F(ProgramFileTest, AProgramWithoutItemsIsItsHeaderLine) {
  ProgramRecord program;
  program.name.set("EMPTY   ");  // its description never entered
  const ProgramContents c = AssembleProgram(HeaderOf(program, DefaultSettings()), PlanSave({}), {});
  ASSERT_TRUE(WriteProgramFile("EMPTY.DAT", c));
  EXPECT_EQ(ReadBytes("EMPTY.DAT"),
            LineRecord("0" + Pad("", 40) + "1" + Pad("", 55) + "TOVA SOFTWARE"));
  const auto read = ReadProgramFile("EMPTY.DAT");
  ASSERT_TRUE(read && read->header);
  EXPECT_EQ(read->header->description.length, 0);  // forty blanks read as the empty description
  EXPECT_TRUE(read->items.empty());
}

TEST_F(ProgramFileTest, ReportValuesBeyondWhatOneCharacterCarries) {
  ReportDefinition r = OrderReport();
  EXPECT_TRUE(ReportFitsProgramFile(r));
  struct Case {
    const char* what;
    int column, row;
    bool fits;
  } cases[] = {{"column 222", 222, 0, true},
               {"column 223", 223, 0, false},
               {"row 999", 0, 999, false},
               {"row 222", 1, 222, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r.columns[50] = static_cast<int16_t>(c.column);
    r.rows[50] = static_cast<int16_t>(c.row);
    EXPECT_EQ(ReportFitsProgramFile(r), c.fits);
  }
  // What would be written: the low byte of value + 33.
  r.columns[0] = 250;
  ProgramContents c;
  c.reports.push_back({1, r});
  EXPECT_EQ(ProgramLines(c)[0][32], static_cast<char>((250 + 33) & 0xFF));
}

TEST_F(ProgramFileTest, TheLoadRefusesAProgramWhoseDefinitionsAreGone) {
  const ProgramContents saved = Saved();
  struct Case {
    const char* what;
    std::function<void(NameTables&, DataFilesNamed&)> change;
    LoadRefusal expected;
  } cases[] = {
      {"data file renamed",
       [](NameTables& t, DataFilesNamed&) { t.files[1] = LString<20>::of(Pad("ORDERS2", 20)); },
       {LoadProblem::kMissingFile, kOrders.name}},
      {"screen deleted",
       [](NameTables& t, DataFilesNamed&) { t.screens.pop_back(); },
       {LoadProblem::kMissingScreen, CustomerScreen().name}},
      {"report renamed",
       [](NameTables& t, DataFilesNamed&) { t.reports[0].set("ORDER LIST"); },
       {LoadProblem::kMissingReport, OrderReport().name}},
      {"chart deleted",
       [](NameTables& t, DataFilesNamed&) { t.charts.resize(2); },
       {LoadProblem::kMissingChart, OrderChart().name}},
      {"screen now on a file the program does not use",
       [](NameTables& t, DataFilesNamed& d) {
         t.files.push_back(LString<20>::of(Pad("STOCK", 20)));
         d.byScreen = [](int) -> std::optional<LString<20>> {
           return LString<20>::of(Pad("STOCK", 20));
         };
       },
       {LoadProblem::kMissingFile, LString<20>::of(Pad("STOCK", 20))}},
      {"screen record unreadable",
       [](NameTables&, DataFilesNamed& d) {
         d.byScreen = [](int) -> std::optional<LString<20>> { return std::nullopt; };
       },
       {LoadProblem::kMissingScreen, CustomerScreen().name}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NameTables tables = Tables();
    DataFilesNamed dataFiles = DataFiles();
    c.change(tables, dataFiles);
    const auto loaded = LoadProgram(saved, tables, dataFiles);
    ASSERT_TRUE(std::holds_alternative<LoadRefusal>(loaded));
    EXPECT_EQ(std::get<LoadRefusal>(loaded), c.expected);
  }

  // Items that name no block, or a file holding more than a program can, are damage.
  ProgramContents damaged = saved;
  damaged.items[1].definition = 2;  // a second screen block that is not there
  auto loaded = LoadProgram(damaged, Tables(), DataFiles());
  ASSERT_TRUE(std::holds_alternative<LoadRefusal>(loaded));
  EXPECT_EQ(std::get<LoadRefusal>(loaded).problem, LoadProblem::kDamaged);
  damaged = saved;
  damaged.overflow = true;
  loaded = LoadProgram(damaged, Tables(), DataFiles());
  EXPECT_EQ(std::get<LoadRefusal>(loaded).problem, LoadProblem::kDamaged);
}

TEST_F(ProgramFileTest, ADeletedProgramReleasesTheDefinitionsStillFound) {
  NameTables tables = Tables();
  tables.reports.clear();  // passed over without a word
  EXPECT_EQ(ProgramUses(Saved(), tables), (UsedDefinitions{{2, 1}, {2}, {}, {3}}));
}

// Whatever a program file holds, reading and loading it never crashes nor reads outside a buffer
// (run under -fsanitize=address to see the latter), and never keeps more than a program holds.
TEST_F(ProgramFileTest, AnyBytesReadAndLoadWithoutHarm) {
  std::mt19937 rng(256);
  std::uniform_int_distribution<int> byte(0, 255);
  const auto check = [](const std::optional<ProgramContents>& c) {
    ASSERT_TRUE(c.has_value());
    EXPECT_LE(c->files.size(), 30u);
    EXPECT_LE(c->screens.size() + c->reports.size() + c->charts.size(), 45u);
    EXPECT_LE(c->items.size(), 15u);
    for (const ProgramItem& item : c->items) EXPECT_TRUE(IsProgramItemKind(item.kind));
    LoadProgram(*c, Tables(), DataFiles());
    ProgramUses(*c, Tables());
  };
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    Bytes file(static_cast<size_t>(std::uniform_int_distribution<int>(0, 12 * 256)(rng)));
    for (uint8_t& b : file) b = static_cast<uint8_t>(byte(rng));
    // Most records start with a block code, so that blocks, items and their positions are read.
    for (size_t at = 0; at + 1 < file.size(); at += 256) {
      if (byte(rng) < 200) file[at + 1] = static_cast<uint8_t>("0123456"[byte(rng) % 7]);
    }
    WriteBytes("X.DAT", file);
    check(ReadProgramFile("X.DAT"));
  }

  // The saved file cut at every length.
  ASSERT_TRUE(WriteProgramFile("ORDERS.DAT", Saved()));
  const Bytes whole = ReadBytes("ORDERS.DAT");
  for (size_t length = 0; length <= whole.size(); length += 7) {
    SCOPED_TRACE(length);
    WriteBytes("X.DAT", Bytes(whole.begin(), whole.begin() + static_cast<long>(length)));
    check(ReadProgramFile("X.DAT"));
    // A cut inside a line is seen, whatever the line held.
    if (length % 256 != 0) {
      EXPECT_TRUE(ReadProgramFile("X.DAT")->cutShort);
    }
  }
  EXPECT_FALSE(ReadProgramFile("ORDERS.DAT")->cutShort);

  // Far more blocks than a program has: the extra ones are not kept, and the load refuses.
  std::vector<std::string> lines(8 * 100, "2001");
  const ProgramContents many = ParseProgramLines(lines);
  EXPECT_EQ(many.files.size(), 30u);
  EXPECT_TRUE(many.overflow);
  EXPECT_EQ(std::get<LoadRefusal>(LoadProgram(many, Tables(), DataFiles())).problem,
            LoadProblem::kDamaged);
  EXPECT_FALSE(ReadProgramFile("NO SUCH.DAT").has_value());
}

TEST_F(ProgramFileTest, LinesAreReadAsTheyCome) {
  // Lines no block starts are passed over, a block takes its lines whatever they begin with, and
  // one cut short by the end of the file takes the last line again.
  // clang-format off
  const std::vector<std::string> lines = {
      "1 ignored", "", "9xyz", std::string("5001") + C(1) + Pad("SHORT", 20), "6junk",
      std::string("6001") + C(7),  // an item of kind 7 is dropped
      std::string("6001") + C(4) + C(1) + C(1),
      std::string("3001") + C(1) + Pad("CUT", 20),
      std::string("3001") + "!\"",  // operand 1 of field 1 is 0, its operator 1
  };
  // clang-format on
  const ProgramContents c = ParseProgramLines(lines);
  ASSERT_EQ(c.charts.size(), 1u);
  EXPECT_EQ(c.charts[0].chart.name.text(), Pad("SHORT", 20));
  EXPECT_EQ(c.charts[0].chart.dataFileName.length, 0);  // file 1 is no file block
  ASSERT_EQ(c.items.size(), 1u);
  EXPECT_EQ(c.items[0].kind, kReportItem);
  EXPECT_EQ(c.items[0].settings[0], -1);  // beyond the line: a blank, -1
  ASSERT_EQ(c.screens.size(), 1u);
  EXPECT_EQ(c.screens[0].screen.operation[0], 1);
  EXPECT_EQ(c.screens[0].screen.operand2[0], 0);  // line 3 is line 2 again: "!"
  EXPECT_EQ(c.screens[0].screen.calculationOrder[0], 1);
  EXPECT_FALSE(c.header.has_value());
  EXPECT_TRUE(c.cutShort);
  EXPECT_FALSE(ParseProgramLines({lines.begin(), lines.end() - 2}).cutShort);
}

TEST_F(ProgramFileTest, ABlockNamesItsFileWhereverTheFileBlockComes) {
  // No save writes screens, reports or charts before the files, but a file read in that order
  // names the same data files (found by the fuzz target program_file_fuzz).
  const std::vector<std::string> saved = ProgramLines(Saved());
  std::vector<std::string> files, others;
  for (const std::string& line : saved) (line[0] == '2' ? files : others).push_back(line);
  std::vector<std::string> reordered = others;
  reordered.insert(reordered.end(), files.begin(), files.end());
  EXPECT_EQ(ParseProgramLines(reordered), ParseProgramLines(saved));
}

TEST(ProgramLine, RecordsAndTheC33Code) {
  EXPECT_EQ(EncodeProgramLine("AB"), LineRecord("AB"));
  const Bytes full = EncodeProgramLine(std::string(300, 'x'));  // cut to 254 characters
  EXPECT_EQ(full, LineRecord(std::string(254, 'x')));
  struct Case {
    const char* what;
    Bytes record;
    std::string line;
  } cases[] = {{"length beyond 254", Bytes(256, 0xFF), std::string(254, '\xFF')},
               {"length beyond the bytes present", Bytes{9, 'A', 'B'}, "AB"},
               {"empty record", Bytes{}, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodeProgramLine(c.record), c.line);
  }
  EXPECT_EQ(C33(0), '!');
  EXPECT_EQ(C33(-1), ' ');
  EXPECT_EQ(C33(222), '\xFF');
  EXPECT_EQ(C33(223), '\0');  // the low byte of 256
  EXPECT_EQ(FromC33(' '), -1);
  EXPECT_EQ(FromC33('\xFF'), 222);
  EXPECT_EQ(FromC33('\0'), -33);
}
