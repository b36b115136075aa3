#include "runner/selection.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "records/data_file.h"
#include "runner/work_records.h"
#include "tests/records/in_temp_dir.h"

using namespace records;
using namespace runner;

namespace {

// NAME A 6, QTY N 3, WHEN D 8: positions 1..6, 7..9, 10..17.
DataFileDefinition Stock() {
  // QTY takes positions 7 to 9, so the rows below must right-align their numbers there: "BOLT
  // 15" holds " 15" in the field.
  DataFileDefinition def = NewDataFileDefinition();
  def.field(1) = {LString<15>::of("NAME"), 'A', 6, 0};
  def.field(2) = {LString<15>::of("QTY"), 'N', 3, 0};
  def.field(3) = {LString<15>::of("WHEN"), 'D', 8, 0};
  return def;
}

DataRecord Row(const std::string& text) {
  DataRecord rec = NewRecord();
  PutFieldText(rec, {1, static_cast<int>(text.size())}, text);
  return rec;
}

// Numbers of the records a sink was given.
struct Numbers : RecordSink {
  std::vector<int> numbers;
  // Returning true lets the pass go on. The number is the record's place in the file, counted from
  // 1.
  bool Put(int number, RecordView) override {
    numbers.push_back(number);
    return true;
  }
};

class SplitTest : public InTempDir {};

}  // namespace

TEST(Selection, ARecordIsSelectedWhenItsTextLiesInEveryRange) {
  const DataFileDefinition def = Stock();
  // clang-format off
  struct Case {
    const char* name;
    Selection selection;
    const char* row;
    bool selected;
  } cases[] = {
      {"numeric range, inside", {false, {MakeCriterion(def, 2, " 10", " 20")}}, "BOLT   15", true},
      {"numeric range, the bounds", {false, {MakeCriterion(def, 2, " 10", " 20")}}, "BOLT   20",
       true},
      {"numeric range, below", {false, {MakeCriterion(def, 2, " 10", " 20")}}, "BOLT    9", false},
      {"numeric range, 100 is above", {false, {MakeCriterion(def, 2, " 10", " 20")}},
       "BOLT  100", false},
      {"a date compares by year first", {false, {MakeCriterion(def, 3, "01-01-90", "12-31-90")}},
       "BOLT    106-15-85", false},
      {"a date inside the range", {false, {MakeCriterion(def, 3, "01-01-90", "12-31-90")}},
       "BOLT    106-15-90", true},
      {"a range over the turn of a year", {false, {MakeCriterion(def, 3, "11-01-25", "02-28-26")}},
       "BOLT    101-15-26", true},
      {"the same month of another year is outside",
       {false, {MakeCriterion(def, 3, "12-01-26", "12-31-26")}}, "BOLT    112-15-25", false},
      {"the bounds are inside", {false, {MakeCriterion(def, 3, "11-01-25", "02-28-26")}},
       "BOLT    102-28-26", true},
      {"a field text that is no date is outside",
       {false, {MakeCriterion(def, 3, "01-01-00", "12-31-99")}}, "BOLT    1        ", false},
      {"year 00 comes first", {false, {MakeCriterion(def, 3, "01-01-00", "12-31-00")}},
       "BOLT    106-15-00", true},
      {"bounds that are no dates compare as texts",
       {false, {MakeCriterion(def, 3, "0", "1")}}, "BOLT    106-15-85", true},
      {"a shorter bound is a prefix, so smaller", {false, {MakeCriterion(def, 1, "A", "M")}},
       "MAST  ", false},
      {"every range must hold",
       {false, {MakeCriterion(def, 1, "A     ", "M     "), MakeCriterion(def, 2, "  1", "  5")}},
       "BOLT    7", false},
      {"every range holds",
       {false, {MakeCriterion(def, 1, "A     ", "M     "), MakeCriterion(def, 2, "  1", "  5")}},
       "BOLT    4", true},
      {"the whole-file flag wins", {true, {MakeCriterion(def, 2, " 10", " 20")}}, "BOLT    9",
       true},
      {"no criteria", {false, {}}, "ANY", true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsSelected(c.selection, Row(c.row)), c.selected);
  }
}

// The asking ends at the count, at the first field number of 0, or at a key that stops it. F7 sets
// the whole-file flag but keeps the ranges already complete, so at the second from one range
// remains and at the second to both do. Only ESC gives no result.
TEST(Selection, AskingFollowsTheFieldsAndTheKeysThatEndIt) {
  const DataFileDefinition def = Stock();
  using Fields = std::array<int, kMaxCriteria>;
  // clang-format off
  struct Case {
    const char* name;
    int count;
    Fields fields;
    std::vector<RangeAnswer> answers;  // in asking order
    size_t asked;
    std::optional<Selection> result;
  } cases[] = {
      {"count 0 asks nothing", 0, {1, 2, 3}, {}, 0, WholeFile()},
      {"a first field of 0 asks nothing", 3, {0, 2, 3}, {}, 0, WholeFile()},
      {"one range", 1, {2, 3, 0}, {{RangeEnd::kBoth, " 10", " 20"}}, 1,
       Selection{false, {MakeCriterion(def, 2, " 10", " 20")}}},
      {"asking stops at the first 0", 3, {1, 0, 3}, {{RangeEnd::kBoth, "A", "B"}}, 1,
       Selection{false, {MakeCriterion(def, 1, "A", "B")}}},
      {"count limits the ranges", 2, {1, 2, 3},
       {{RangeEnd::kBoth, "A", "B"}, {RangeEnd::kBoth, "  1", "  2"}}, 2,
       Selection{false, {MakeCriterion(def, 1, "A", "B"), MakeCriterion(def, 2, "  1", "  2")}}},
      {"F7 at the first from takes the whole file", 3, {1, 2, 3},
       {{RangeEnd::kWholeFileAtFrom, "", ""}}, 1, WholeFile()},
      {"F7 at a to keeps that range and takes the whole file", 3, {1, 2, 3},
       {{RangeEnd::kBoth, "A", "B"}, {RangeEnd::kWholeFileAtTo, "  1", "  2"}}, 2,
       Selection{true, {MakeCriterion(def, 1, "A", "B"), MakeCriterion(def, 2, "  1", "  2")}}},
      {"F7 at a later from keeps the earlier ranges", 3, {1, 2, 3},
       {{RangeEnd::kBoth, "A", "B"}, {RangeEnd::kWholeFileAtFrom, "", ""}}, 2,
       Selection{true, {MakeCriterion(def, 1, "A", "B")}}},
      {"ESC abandons", 3, {1, 2, 3},
       {{RangeEnd::kBoth, "A", "B"}, {RangeEnd::kAbandoned, "", ""}}, 2, std::nullopt},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<int, int>> asked;
    // Each call is noted before its answer is picked, so the first call has size 1 and takes
    // answer 0. A call beyond the script gets a default answer instead of reading past the end,
    // and the count below then reports it.
    const auto result = AskSelection(def, c.count, c.fields, [&](int r, int field) {
      asked.emplace_back(r, field);
      return asked.size() <= c.answers.size() ? c.answers[asked.size() - 1] : RangeAnswer{};
    });
    EXPECT_EQ(result, c.result);
    // This must stop the test on a wrong count, because the loop below uses the same index into
    // the case's fields.
    ASSERT_EQ(asked.size(), c.asked);
    for (size_t i = 0; i < asked.size(); ++i) {
      // The ranges are numbered from 1 in asking order, and each question must carry the field
      // listed at that place.
      EXPECT_EQ(asked[i], std::make_pair(static_cast<int>(i) + 1, c.fields[i]));
    }
  }
}

// The limit is 40 characters whatever the field's width: NAME is only six wide, yet 40 of the 50
// remain. The span still comes from the field.
TEST(Selection, CriterionTextsAreCutToTheirFortyCharacters) {
  const Criterion c = MakeCriterion(Stock(), 1, std::string(50, 'a'), "z");
  EXPECT_EQ(c.from, std::string(40, 'a'));
  EXPECT_EQ(c.span, (FieldSpan{1, 6}));
}

TEST_F(SplitTest, EveryRecordThatIsNotDeletedGoesToOnePart) {
  DataRecord gone = Row("GONE    9");
  MarkDeleted(gone);
  const std::vector<DataRecord> rows = {Row("BOLT   15"), Row("NUT     3"), gone, Row("AXLE   12"),
                                        Row("PIN    40")};
  {
    auto file = DataFile::Open("D1000");
    for (size_t i = 0; i < rows.size(); ++i)
      ASSERT_TRUE(file->Write(static_cast<int>(i) + 1, rows[i]));
  }
  // A short last record is read as a record too.
  {
    auto bytes = ReadBytes("D1000");
    bytes.insert(bytes.end(), {238, 'C', 'O', 'G', ' ', ' ', ' ', ' ', '1', '1'});
    WriteBytes("D1000", bytes);
  }
  auto file = DataFile::Open("D1000");
  ASSERT_TRUE(file.has_value());
  const Selection selection{false, {MakeCriterion(Stock(), 2, " 10", " 20")}};

  WorkRecords selected;
  Numbers others;
  DataFileReader reader(*file);
  const SplitCounts counts = SplitRecords(reader, selection, &selected, &others);
  EXPECT_TRUE(counts.ok);
  EXPECT_EQ(counts.selected, 3);
  EXPECT_EQ(counts.others, 2);
  EXPECT_EQ(counts.deleted, 1);
  ASSERT_EQ(selected.Size(), 3u);
  EXPECT_EQ(FieldText(selected[0], {1, 9}), "BOLT   15");
  EXPECT_EQ(FieldText(selected[1], {1, 9}), "AXLE   12");
  EXPECT_EQ(FieldText(selected[2], {1, 9}), "COG    11");
  EXPECT_EQ(others.numbers, (std::vector<int>{2, 5}));

  // Without sinks the parts are only counted.
  DataFileReader again(*file);
  const SplitCounts counted = SplitRecords(again, WholeFile(), nullptr, nullptr);
  EXPECT_EQ(counted.selected, 5);
  EXPECT_EQ(counted.others, 0);
}

TEST(Selection, SelectedIndicesSplitRecordsInMemoryTheSameWay) {
  DataRecord gone = Row("AXLE   15");
  MarkDeleted(gone);
  WorkRecords records;
  for (const DataRecord& r : {Row("BOLT   15"), Row("NUT     3"), gone, Row("AXLE   12")}) {
    records.Append(r);
  }
  const Selection selection{false, {MakeCriterion(Stock(), 2, " 10", " 20")}};
  EXPECT_EQ(SelectedIndices(records, selection), (std::vector<uint32_t>{0, 3}));
  EXPECT_EQ(SelectedIndices(records, WholeFile()), (std::vector<uint32_t>{0, 1, 3}));

  // A large file, looked through in pieces side by side: the indices still in file order.
  WorkRecords many;
  std::vector<uint32_t> expected;
  for (uint32_t i = 0; i < 100000; ++i) {
    char row[16];
    std::snprintf(row, sizeof row, "%-6u%3u", i, (i * 7919) % 41);
    DataRecord rec = Row(row);
    if (i % 13 == 0) MarkDeleted(rec);
    many.Append(rec);
    if (i % 13 != 0 && (i * 7919) % 41 >= 10 && (i * 7919) % 41 <= 20) expected.push_back(i);
  }
  EXPECT_EQ(SelectedIndices(many, selection), expected);
}

TEST_F(SplitTest, ASinkThatCannotKeepARecordStopsThePass) {
  struct Refusing : RecordSink {
    int taken = 0;
    // The count goes up before the comparison, so the first record is accepted and the second
    // refused. The total therefore includes the refused one.
    bool Put(int, RecordView) override { return ++taken < 2; }
  } refusing;
  auto file = DataFile::Open("D1000");
  for (int k = 1; k <= 4; ++k) ASSERT_TRUE(file->Write(k, Row("ROW")));
  DataFileReader reader(*file);
  const SplitCounts counts = SplitRecords(reader, WholeFile(), &refusing, nullptr);
  EXPECT_FALSE(counts.ok);
  // Four records were written, so a total of 2 shows that the third and fourth were not offered
  // after the refusal.
  EXPECT_EQ(refusing.taken, 2);
}
