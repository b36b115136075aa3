// SelectRecords on the screen and the two ends of the work records: taken from a data file
// without touching it, put back after the records not taken, and written only when that
// changes the file.
#include "runner/select_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/screen.h"
#include "runner/selection_screen.h"
#include "tests/records/in_temp_dir.h"
#include "tests/support/memory_backend.h"

using namespace records;
using namespace runner;

namespace {

// NAME A 6, QTY N 3.1 (5 wide), WHEN D 8: positions 1..6, 7..11, 12..19.
DataFileDefinition Stock() {
  DataFileDefinition def = NewDataFileDefinition();
  def.field(1) = {LString<15>::of("NAME"), 'A', 6, 0};
  def.field(2) = {LString<15>::of("QTY"), 'N', 3, 1};
  def.field(3) = {LString<15>::of("WHEN"), 'D', 8, 0};
  return def;
}

// Spans include both ends and count from 1, so the text's length is also its last position. The
// spacing inside the text must therefore follow the positions of Stock.
DataRecord Row(const std::string& text) {
  DataRecord rec = NewRecord();
  PutFieldText(rec, {1, static_cast<int>(text.size())}, text);
  return rec;
}

// Joins the whole records with nothing between them, so that a file's contents can be compared
// byte for byte, including the order of its records.
Bytes FileOf(const std::vector<DataRecord>& rows) {
  Bytes b;
  for (const DataRecord& r : rows) b.insert(b.end(), r.begin(), r.end());
  return b;
}

DataRecord Deleted(const std::string& text) {
  DataRecord rec = Row(text);
  MarkDeleted(rec);
  return rec;
}

class WorkSetTest : public InTempDir {};

}  // namespace

// F7 at a from drops the range being asked, while F7 at a to keeps it beside the whole-file flag.
// ESC gives no selection at all, which differs from selecting the whole file.
TEST(SelectionScreen, EachKindIsAskedWithItsEditorAndTheKeysEndTheAsking) {
  const DataFileDefinition def = Stock();
  using Fields = std::array<int, kMaxCriteria>;
  // clang-format off
  struct Case {
    const char* name;
    Fields fields;
    const char* keys;
    std::optional<Selection> result;
  } cases[] = {
      {"text", {1, 0, 0}, "A<Enter>M<Enter>",
       Selection{false, {MakeCriterion(def, 1, "A     ", "M     ")}}},
      {"number, right-aligned; the last decimal ends its editor", {2, 0, 0}, "5<Enter>12.5",
       Selection{false, {MakeCriterion(def, 2, "  5.0", " 12.5")}}},
      {"date as typed; its last digit ends its editor", {3, 0, 0}, "010190123190",
       Selection{false, {MakeCriterion(def, 3, "01-01-90", "12-31-90")}}},
      {"two fields", {1, 2, 0}, "A<Enter>B<Enter>1<Enter>2<Enter>",
       Selection{false, {MakeCriterion(def, 1, "A     ", "B     "),
                         MakeCriterion(def, 2, "  1.0", "  2.0")}}},
      {"F7 at from", {1, 2, 0}, "<F7>", WholeFile()},
      {"F7 at to keeps the range", {1, 2, 0}, "A<Enter>B<F7>",
       Selection{true, {MakeCriterion(def, 1, "A     ", "B     ")}}},
      {"ESC at to", {1, 0, 0}, "A<Enter><Esc>", std::nullopt},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::KitFixture fx;
    fx.keys().Type(c.keys);
    EXPECT_EQ(AskSelectionOnScreen(def, 3, c.fields), c.result);
    // No key left over and no key missing together show that each editor ended exactly where the
    // case says. If the last decimal did not end the number's editor, the keys would run dry.
    EXPECT_EQ(fx.keys().pending(), 0u);
    EXPECT_FALSE(fx.keys().ranDry);
  }
}

TEST(SelectionScreen, TheQuestionsStandAtTheirPlaces) {
  testsupport::KitFixture fx;
  std::vector<std::string> rows;
  fx.keys().beforeEachKey = [&] {
    if (rows.empty()) {
      for (int r : {7, 8, 9, 21}) rows.push_back(testsupport::Row(r));
    }
  };
  fx.keys().Type("<Enter><Enter>");
  ASSERT_TRUE(AskSelectionOnScreen(Stock(), 1, {2, 0, 0}).has_value());
  auto pad = [](std::string s) { return s + std::string(80 - s.size(), ' '); };
  EXPECT_EQ(rows[0], pad(std::string(9, ' ') + "Data entered by :"));
  EXPECT_EQ(rows[1].substr(10, 27),
            std::string("QTY") + std::string(12, ' ') + "from : " + "\xB0" + "    ");
  EXPECT_EQ(rows[2].substr(25, 7), "  to : ");
  EXPECT_EQ(rows[3].substr(30, 15), "F7 - whole file");
  EXPECT_EQ(kit::CellAt(9, 32).attr, 0x70);
  EXPECT_EQ(testsupport::Row(21), std::string(80, ' '));  // blanked after the asking
}

TEST_F(WorkSetTest, TakenRecordsArePutBackAfterTheOthersWithoutDeletedOnes) {
  const Bytes start = FileOf({Row("A1      5"), Row("B1     50"), Deleted("GONE    1"),
                              Row("C1      7"), Row("D1     60")});
  WriteBytes("D1000", start);
  auto file = DataFile::Open("D1000");
  ASSERT_TRUE(file.has_value());
  // The quantity is compared as text in positions 7 to 11. A1 and C1 have their digit in the third
  // of these, as the bounds do, and 5 and 7 lie between 1 and 9. B1 and D1 have a digit in the
  // second, where the bounds have a blank, so they are above.
  const Selection selection{false, {MakeCriterion(Stock(), 2, "  1.0", "  9.9")}};
  std::optional<WorkSet> work = WorkSet::Take(*file, selection);
  ASSERT_TRUE(work.has_value());
  EXPECT_EQ(work->order.shown, (std::vector<uint32_t>{0, 3}));
  // The work set is indexed by its own order, so 1 means the second record taken, which is record
  // 3 of the file counted from 0.
  EXPECT_EQ(FieldText((*work)[1], {1, 2}), "C1");
  EXPECT_EQ(ReadBytes("D1000"), start);  // taking changes nothing

  testsupport::KitFixture fx;
  // The records not taken come first in their old order, B1 and D1, then the taken ones, A1 and
  // C1. The deleted record is dropped, so five records become four.
  ASSERT_TRUE(ListBack(*file, *work));
  EXPECT_EQ(ReadBytes("D1000"),
            FileOf({Row("B1     50"), Row("D1     60"), Row("A1      5"), Row("C1      7")}));
  EXPECT_EQ(file->Count(), 4);
  EXPECT_FALSE(Exists("D1000.NEW"));
}

TEST_F(WorkSetTest, AChangeInTheFileIsThereAtOnceAndAChangeHereOnlyAtTheEnd) {
  WriteBytes("D1000", FileOf({Row("A1  5"), Row("B1  6")}));
  auto file = DataFile::Open("D1000");
  std::optional<WorkSet> work = WorkSet::Take(*file, WholeFile());
  ASSERT_TRUE(work.has_value());
  // The index 1 is a place in the work set. With the whole file taken and nothing deleted, it is
  // also the second record of the file.
  ASSERT_TRUE(work->ChangeInFile(*file, 1, Row("B2  6")));
  EXPECT_EQ(ReadBytes("D1000"), FileOf({Row("A1  5"), Row("B2  6")}));
  EXPECT_FALSE(work->PutBackChangesFile());  // the file already holds it, in the same order

  // This change stays in the work set, so the file is the same in the next check and differs only
  // after ListBack.
  work->Change(0, Row("A2  5"));
  EXPECT_EQ(ReadBytes("D1000"), FileOf({Row("A1  5"), Row("B2  6")}));
  EXPECT_TRUE(work->PutBackChangesFile());
  testsupport::KitFixture fx;
  ASSERT_TRUE(ListBack(*file, *work));
  EXPECT_EQ(ReadBytes("D1000"), FileOf({Row("A2  5"), Row("B2  6")}));
}

TEST_F(WorkSetTest, PuttingBackIsWrittenOnlyWhenItChangesTheFile) {
  struct Case {
    const char* name;
    std::vector<DataRecord> rows;
    Selection selection;
    bool changes;
  };
  const DataFileDefinition def = Stock();
  const std::vector<DataRecord> rows = {Row("A"), Row("B"), Row("C")};
  // Taking B and C leaves A before them, so the order stays as it was. Taking only B would give A,
  // C, B. A deleted record counts as a change because putting back drops it. The upper bound for B
  // is padded to six characters, since a bare B would be smaller than the field's text.
  const Case cases[] = {
      {"the whole file", rows, WholeFile(), false},
      {"the last records", rows, {false, {MakeCriterion(def, 1, "B", "C     ")}}, false},
      {"none", rows, {false, {MakeCriterion(def, 1, "X", "Y")}}, false},
      {"records in the middle", rows, {false, {MakeCriterion(def, 1, "B", "B     ")}}, true},
      {"a deleted record before them", {Deleted("Z"), Row("A"), Row("B")}, WholeFile(), true},
      {"a deleted record among them", {Row("A"), Deleted("Z"), Row("B")}, WholeFile(), true},
      {"an empty file", {}, WholeFile(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is written anew for each case, so no case depends on the one before it.
    WriteBytes("D1000", FileOf(c.rows));
    auto file = DataFile::Open("D1000");
    std::optional<WorkSet> work = WorkSet::Take(*file, c.selection);
    ASSERT_TRUE(work.has_value());
    EXPECT_EQ(work->PutBackChangesFile(), c.changes);
  }
}
