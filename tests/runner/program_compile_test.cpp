// The compile step and what refuses a program before it runs, the program list's movement, and
// the data files that cannot serve an item.
#include "runner/program_compile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit/key_codes.h"
#include "kit/list_window.h"
#include "runner/item_loop.h"
#include "runner/program_list.h"
#include "tests/records/in_temp_dir.h"

using namespace records;
using namespace runner;

namespace {

// CODE fills positions 1 to 6 and QTY, 4 + 1 + 2 = 7 wide, positions 7 to 13. The file number 1000
// belongs to the file name D1000 used in the last test.
DataFileDefinition Stock() {
  DataFileDefinition def = NewDataFileDefinition();
  def.fileNumber = 1000;
  def.name.set("STOCK               ");
  def.field(1) = {LString<15>::of("CODE"), 'A', 6, 0};
  def.field(2) = {LString<15>::of("QTY"), 'N', 4, 2};
  return def;
}

// The definition and the file are block numbers counted from 1. Second file, sort fields and
// settings keep the defaults of ProgramItem until a case sets them.
ProgramItem Item(int16_t kind, int16_t definition, int16_t file, int16_t operation = 0) {
  ProgramItem item;
  item.kind = kind;
  item.definition = definition;
  item.fileIndex = file;
  item.operation = operation;
  return item;
}

// A program of one file, one screen and one item on them.
ProgramContents Sound() {
  ProgramContents c;
  c.header = ProgramHeader{};
  c.header->companyName.set("ACME");
  c.header->printerCodes[0].set("\x1b@");
  c.files = {Stock()};
  ScreenBlock screen;
  screen.fileIndex = 1;
  screen.screen.name.set("ENTRY               ");
  screen.screen.enteredBy = 1;
  c.screens = {screen};
  c.items = {Item(kScreenItem, 1, 1, kUpdateAdd)};
  return c;
}

}  // namespace

TEST(ProgramCompile, TheWorkFilesHoldTheBlocksAndTheHeaderGoesIntoTheSettingsCopy) {
  const ProgramContents c = Sound();
  const CompiledProgram p = CompileProgram(c);
  ASSERT_EQ(p.files.size(), 1u);
  EXPECT_EQ(p.files[0], Stock());
  ASSERT_EQ(p.screens.size(), 1u);
  EXPECT_EQ(p.screens[0].name.text(), "ENTRY               ");
  EXPECT_EQ(p.items, c.items);

  SettingsRecord settings = DefaultSettings();
  ApplyProgramHeader(c, settings);
  EXPECT_EQ(settings.companyName.text(), "ACME");
  EXPECT_EQ(settings.printerCodes[0].text(), "\x1b@");
  // Sound fills in only the company name and the first printer code, so the printer name must keep
  // its default.
  EXPECT_EQ(settings.printerName, DefaultSettings().printerName);

  ProgramContents headless = c;
  // The header is optional; without one the settings must stay exactly as they were.
  headless.header.reset();
  SettingsRecord untouched = DefaultSettings();
  ApplyProgramHeader(headless, untouched);
  EXPECT_EQ(untouched, DefaultSettings());
}

// Each case changes one thing in a program that is otherwise accepted, so a refusal can come only
// from that change. Block numbers of 0 or below count as 1 and pass; one above the number of
// blocks is refused. The limits inside a block work on sums as well: QTY with size 8 and 2
// decimals would have ten digits, and a third field of 240 would make the record 6 + 7 + 240 = 253
// wide.
TEST(ProgramCompile, AProgramThatNamesWhatItDoesNotHoldIsRefused) {
  // clang-format off
  struct Case {
    const char* name;
    std::function<void(ProgramContents&)> change;
    bool refused;
  } cases[] = {
      {"sound", [](ProgramContents&) {}, false},
      {"index 0 is the first", [](ProgramContents& c) { c.items[0].fileIndex = 0; }, false},
      {"a negative index is the first", [](ProgramContents& c) { c.items[0].definition = -1; },
       false},
      {"a file beyond the blocks", [](ProgramContents& c) { c.items[0].fileIndex = 2; }, true},
      {"a screen beyond the blocks", [](ProgramContents& c) { c.items[0].definition = 2; }, true},
      {"a report with no report block",
       [](ProgramContents& c) { c.items.push_back(Item(kReportItem, 1, 1)); }, true},
      {"a chart with no chart block",
       [](ProgramContents& c) { c.items.push_back(Item(kChartItem, 0, 1)); }, true},
      {"no file block at all", [](ProgramContents& c) { c.files.clear(); }, true},
      {"add data to a file beyond the blocks",
       [](ProgramContents& c) {
         c.items.push_back(Item(kMaintenanceItem, 1, 1, kAddDataToEof));
         // The program has a single file block, so there is no file 3 to add the data to.
         c.items.back().secondFile = 3;
       },
       true},
      {"a field setting beyond field 100",
       [](ProgramContents& c) {
         c.items.push_back(Item(kMaintenanceItem, 1, 1, kAddDataToEof));
         // For this operation a setting is the number of a field in the target file, hence the
         // limit of 100.
         c.items.back().settings[0] = 150;
       },
       true},
      {"a sort field beyond 100", [](ProgramContents& c) { c.items[0].sortField2 = 101; }, true},
      {"a key field beyond 100", [](ProgramContents& c) { c.screens[0].screen.enteredBy = 150; },
       true},
      {"a help field beyond 100", [](ProgramContents& c) { c.screens[0].screen.helpField = 222; },
       true},
      {"an operand beyond 100",
       [](ProgramContents& c) { c.screens[0].screen.operand2[5] = 101; }, true},
      {"an operator beyond 4", [](ProgramContents& c) { c.screens[0].screen.operation[5] = 5; },
       true},
      {"a calculation order beyond 9",
       [](ProgramContents& c) { c.screens[0].screen.calculationOrder[0] = 10; }, true},
      {"a column off the screen", [](ProgramContents& c) { c.screens[0].screen.columns[0] = 80; },
       true},
      {"a row off the work area", [](ProgramContents& c) { c.screens[0].screen.rows[0] = 22; },
       true},
      {"a number of ten digits", [](ProgramContents& c) { c.files[0].field(2).size = 8; }, true},
      {"a record wider than 238", [](ProgramContents& c) { c.files[0].field(3) = {{}, 'A', 240, 0}; },
       true},
      {"more blocks than a program holds", [](ProgramContents& c) { c.overflow = true; }, true},
      {"a file cut short", [](ProgramContents& c) { c.cutShort = true; }, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramContents contents = Sound();
    c.change(contents);
    // No value means that nothing was found against the program. When the expectation fails, the
    // fault's text is printed to show which rule answered.
    EXPECT_EQ(ProgramFault(contents, CompileProgram(contents)).has_value(), c.refused)
        << ProgramFault(contents, CompileProgram(contents)).value_or("");
  }
  EXPECT_EQ(DamagedProgramMessage("SALES.DAT"), "PROGRAM FILE SALES.DAT IS DAMAGED  ");
}

// The entry under the bar is first + slot, with slot 0 as the top row. The window has 19 rows:
// with the bar in slot 18 of a window from entry 1, Down moves the window to 2 and the bar to 20.
// PgUp goes 21 entries on, but not past the last full window: with 25 entries that one starts at
// 25 - 19 + 1 = 7, so PgUp from 1 stops there and not at 22.
TEST(ProgramList, MovesAsTheRunnersListDoes) {
  // clang-format off
  struct Case {
    const char* name;
    int count;
    int first, slot;  // before
    std::vector<kit::KeyEvent> keys;
    int shownFirst, underBar;
  } cases[] = {
      {"Down on the last of 5 stays", 5, 1, 4, {kit::KeyEvent::Scan(kit::kDown)}, 1, 5},
      {"Down below the last row scrolls", 30, 1, 18, {kit::KeyEvent::Scan(kit::kDown)}, 2, 20},
      {"Up above the first row scrolls back", 30, 5, 0, {kit::KeyEvent::Scan(kit::kUp)}, 4, 4},
      {"PgUp goes 21 on", 40, 1, 5, {kit::KeyEvent::Scan(kit::kPgUp)}, 22, 22},
      {"End from there goes back", 40, 22, 0, {kit::KeyEvent::Scan(kit::kEnd)}, 1, 1},
      {"PgDn lists from 20 before the last", 40, 1, 0, {kit::KeyEvent::Scan(kit::kPgDn)}, 20, 20},
      {"Home lists from the first", 40, 12, 6, {kit::KeyEvent::Scan(kit::kHome)}, 1, 1},
      {"the last of 25 is reached with Down", 25, 1, 0,
       std::vector<kit::KeyEvent>(30, kit::KeyEvent::Scan(kit::kDown)), 7, 25},
      {"PgUp near the end stays on a full window", 25, 1, 0, {kit::KeyEvent::Scan(kit::kPgUp)}, 7,
       7},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit::ListWindow list(ProgramListOptions());
    list.Place(c.first, c.slot);
    // The keys act one after another on the same list. Of the 30 Downs in the case with 25
    // entries, 24 reach the last entry and the other 6 change nothing.
    for (const kit::KeyEvent& key : c.keys) list.Apply(key, c.count);
    EXPECT_EQ(list.First(), c.shownFirst);
    EXPECT_EQ(list.UnderBar(), c.underBar);
  }
}

class DataFileUse : public InTempDir {};

TEST_F(DataFileUse, AFileOfAnotherLayoutIsTold) {
  auto record = [](uint8_t length) {
    Bytes b(240, ' ');
    b[0] = length;
    return b;
  };
  auto join = [](std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    bool fits;
  } cases[] = {
      {"empty", {}, true},
      {"whole records", join({record(238), record(238)}), true},
      {"a short last record", join({record(238), Bytes(100, ' ')}), false},
      {"a first record of another length", join({record(200), record(238)}), false},
      {"a last record of another length", join({record(238), record(0)}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes("D1000", c.bytes);
    auto file = DataFile::Open("D1000");
    ASSERT_TRUE(file.has_value());
    const std::optional<std::string> mismatch = DataFileMismatch(*file, Stock());
    EXPECT_EQ(!mismatch.has_value(), c.fits);
    if (mismatch) {
      EXPECT_EQ(*mismatch, "D1000 DOES NOT MATCH STOCK  ");
    }
  }
}
