#include "runner/write_back.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "runner/sort_work.h"
#include "tests/records/in_temp_dir.h"

using namespace records;
using namespace runner;

namespace {

// CODE A 5, QTY N 3.
DataFileDefinition Parts() {
  DataFileDefinition def = NewDataFileDefinition();
  def.field(1) = {LString<15>::of("CODE"), 'A', 5, 0};
  def.field(2) = {LString<15>::of("QTY"), 'N', 3, 0};
  return def;
}

DataRecord Row(const std::string& text) {
  DataRecord rec = NewRecord();
  // Positions count from 1 and include both ends, so an eight-character text such as "A1     5"
  // fills CODE (1 to 5) and QTY (6 to 8) at once.
  PutFieldText(rec, {1, static_cast<int>(text.size())}, text);
  return rec;
}

Bytes FileOf(const std::vector<std::string>& rows) {
  Bytes b;
  for (const std::string& r : rows) {
    const DataRecord rec = Row(r);
    b.insert(b.end(), rec.begin(), rec.end());
  }
  return b;
}

class WriteBackTest : public InTempDir {};

}  // namespace

TEST_F(WriteBackTest, TheRecordsNotTakenComeFirstThenTheWorkRecordsWithoutDeletedOnes) {
  DataRecord gone = Row("GONE   1");
  MarkDeleted(gone);
  Bytes start = FileOf({"A1     5", "B1    50", "C1     7"});
  start.insert(start.end(), gone.begin(), gone.end());
  const Bytes rest = FileOf({"D1    60", "E1     2"});
  start.insert(start.end(), rest.begin(), rest.end());
  WriteBytes("D1000", start);

  auto file = DataFile::Open("D1000");
  ASSERT_TRUE(file.has_value());
  // The range on field 2 takes quantities 5, 7 and 2 and leaves 50 and 60 where they are.
  const Selection selection{false, {MakeCriterion(Parts(), 2, "  1", "  9")}};
  WorkRecords work;
  DataFileReader reader(*file);
  ASSERT_TRUE(SplitRecords(reader, selection, &work, nullptr).ok);
  ASSERT_EQ(work.Size(), 3u);  // A1, C1, E1

  // The item changes one record, deletes another and sorts them by code, descending by hand.
  DataRecord changed = work.Get(0);
  PutFieldText(changed, {6, 8}, "  8");
  work.Set(0, changed);
  DataRecord deleted = work.Get(1);
  MarkDeleted(deleted);
  work.Set(1, deleted);
  // Order 2, 1, 0 names E1, C1, A1. C1 was marked deleted above, so only E1 and the changed A1
  // follow B1 and D1.
  ASSERT_TRUE(WriteBack(*file, selection, work, {2, 1, 0}));

  EXPECT_EQ(ReadBytes("D1000"), FileOf({"B1    50", "D1    60", "E1     2", "A1     8"}));
  EXPECT_EQ(file->Count(), 4);  // reopened on the new contents
  EXPECT_FALSE(Exists("D1000.NEW"));
}

TEST_F(WriteBackTest, ASortKeepsRecordsWhoseKeyIsAllFehAfterTheOthers) {
  WriteBytes("D1000", FileOf({"B1   \xFE\xFE\xFE", "A1     3", "C1   \xFE\xFE\xFE", "A0     4"}));
  auto file = DataFile::Open("D1000");
  WorkRecords work;
  DataFileReader reader(*file);
  ASSERT_TRUE(SplitRecords(reader, WholeFile(), &work, nullptr).ok);
  // The order starts as 0 to 3. The sort leaves only A1 and A0 in shown, while AllRecords still
  // names B1 and C1 behind them; passing shown here would name just two of the four records.
  WorkOrder order = WorkOrder::Identity(work.Size());
  SortWork(work, SortKeyOf(Parts(), 2), order);
  EXPECT_EQ(order.shown.size(), 2u);
  ASSERT_TRUE(WriteBack(*file, WholeFile(), work, order.AllRecords()));
  EXPECT_EQ(ReadBytes("D1000"),
            FileOf({"A1     3", "A0     4", "B1   \xFE\xFE\xFE", "C1   \xFE\xFE\xFE"}));
}

TEST_F(WriteBackTest, FromAnImageTheRecordsNotInTheOrderKeepTheirPlaceFirst) {
  DataRecord gone = Row("GONE   1");
  MarkDeleted(gone);
  Bytes start = FileOf({"A1     5", "B1    50", "C1     7"});
  start.insert(start.end(), gone.begin(), gone.end());
  const Bytes rest = FileOf({"D1    60", "E1     2"});
  start.insert(start.end(), rest.begin(), rest.end());
  WriteBytes("D1000", start);

  auto file = DataFile::Open("D1000");
  auto image = DataFileImage::Of(*file);
  ASSERT_TRUE(image.has_value());
  const Selection selection{false, {MakeCriterion(Parts(), 2, "  1", "  9")}};
  std::vector<uint32_t> taken = SelectedIndices(*image, selection);
  ASSERT_EQ(taken, (std::vector<uint32_t>{0, 2, 5}));
  DataRecord changed = image->Get(0);
  PutFieldText(changed, {6, 8}, "  8");
  image->Set(0, changed);
  // The order lost record 2 (C1) on the way: it goes back among the records not taken.
  ASSERT_TRUE(WriteBack(*file, *image, WorkOrder{{5, 0}, {}}));
  EXPECT_EQ(ReadBytes("D1000"),
            FileOf({"B1    50", "C1     7", "D1    60", "E1     2", "A1     8"}));
}

TEST_F(WriteBackTest, AChangeAsWrittenTakesTheShownRecordsInTheirCopiesAndDropsThoseItDeletes) {
  WriteBytes("D1000", FileOf({"A1     5", "B1    50", "C1     7", "D1    60", "E1     2"}));
  auto file = DataFile::Open("D1000");
  auto image = DataFileImage::Of(*file);
  ASSERT_TRUE(image.has_value());
  const RecordChange change = [](DataRecord& rec) {
    if (FieldText(rec, {1, 2}) == "E1") {
      MarkDeleted(rec);
    } else {
      PutFieldText(rec, {6, 8}, "999");
    }
  };
  // E1 and A1 shown, C1 left out by a sort: the change is not made to C1.
  ASSERT_TRUE(WriteBack(*file, *image, WorkOrder{{4, 0}, {2}}, change));
  EXPECT_EQ(ReadBytes("D1000"), FileOf({"B1    50", "D1    60", "A1   999", "C1     7"}));
  EXPECT_EQ(FieldText((*image)[0], {1, 8}), "A1     5");
}

// Long runs of records side by side are written from the image where they lie, short ones are
// copied: the new contents are the same bytes either way.
TEST_F(WriteBackTest, FromAnImageRunsOfAnyLengthComeOutInTheirOrder) {
  std::vector<std::string> rows;
  for (int k = 0; k < 3000; ++k) {
    char row[16];
    std::snprintf(row, sizeof row, "R%-4d%3d", k, k % 7);
    rows.push_back(row);
  }
  WriteBytes("D1000", FileOf(rows));
  auto file = DataFile::Open("D1000");
  auto image = DataFileImage::Of(*file);
  ASSERT_TRUE(image.has_value());
  // Taken: a long run from 500 to 2499, then every seventh record before it, backwards.
  std::vector<uint32_t> order;
  for (uint32_t i = 500; i < 2500; ++i) order.push_back(i);
  for (uint32_t i = 497; i >= 7; i -= 7) order.push_back(i);
  std::vector<bool> taken(rows.size(), false);
  for (uint32_t i : order) taken[i] = true;
  std::vector<std::string> expected;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!taken[i]) expected.push_back(rows[i]);
  }
  for (uint32_t i : order) expected.push_back(rows[i]);
  ASSERT_TRUE(WriteBack(*file, *image, WorkOrder{order, {}}));
  EXPECT_EQ(ReadBytes("D1000"), FileOf(expected));
}

TEST_F(WriteBackTest, KilledAtAnyMomentTheDataFileHoldsEveryRecord) {
  // A line-screen update of part of a large file: the records taken out are changed and put
  // back. Whenever the runner dies, the file holds all 30000 records, old or new.
  std::vector<std::string> rows;
  for (int k = 0; k < 30000; ++k) {
    char row[16];
    std::snprintf(row, sizeof row, "R%-4d%3d", k % 1000, k % 100);
    rows.push_back(row);
  }
  const Bytes before = FileOf(rows);
  const Selection selection{false, {MakeCriterion(Parts(), 2, " 10", " 49")}};
  std::vector<std::string> after;
  std::vector<std::string> changed;
  for (const std::string& r : rows) {
    const int qty = std::stoi(r.substr(5));
    if (qty >= 10 && qty <= 49) {
      changed.push_back(r.substr(0, 5) + "999");
    } else {
      after.push_back(r);
    }
  }
  after.insert(after.end(), changed.begin(), changed.end());
  const Bytes expected = FileOf(after);

  std::mt19937 random(5);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    WriteBytes("D1000", before);
    const pid_t child = fork();
    if (child == 0 && round % 2 == 1) {
      // The same update on an image of the file.
      auto file = DataFile::Open("D1000");
      auto image = DataFileImage::Of(*file);
      const std::vector<uint32_t> taken = SelectedIndices(*image, selection);
      for (uint32_t i : taken) {
        DataRecord rec = image->Get(i);
        PutFieldText(rec, {6, 8}, "999");
        image->Set(i, rec);
      }
      _exit(WriteBack(*file, *image, WorkOrder{taken, {}}) ? 0 : 1);
    }
    if (child == 0) {
      auto file = DataFile::Open("D1000");
      WorkRecords work;
      DataFileReader reader(*file);
      SplitRecords(reader, selection, &work, nullptr);
      for (size_t i = 0; i < work.Size(); ++i) {
        DataRecord rec = work.Get(i);
        PutFieldText(rec, {6, 8}, "999");
        work.Set(i, rec);
      }
      _exit(WriteBack(*file, selection, work, WorkOrder::Identity(work.Size()).shown) ? 0 : 1);
    }
    usleep(std::uniform_int_distribution<unsigned>(0, 60000)(random));
    kill(child, SIGKILL);
    int status;
    waitpid(child, &status, 0);
    const Bytes now = ReadBytes("D1000");
    EXPECT_TRUE(now == before || now == expected) << "D1000 holds " << now.size() << " bytes";
  }
}
