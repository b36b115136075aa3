#include "records/definitions_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "records/chart_definition.h"
#include "records/report_definition.h"
#include "records/screen_definition.h"
#include "tests/records/faulty_disk.h"
#include "tests/records/in_temp_dir.h"

using namespace records;

namespace {

// A record of the kind with its name set and every other byte telling the record apart.
Bytes Record(const DefinitionKind& kind, const std::string& name, uint8_t fill) {
  // The result is bytes to compare, not a sensible definition: fill 1 gives a report a usage count
  // of 0x0101, for example.
  Bytes b(static_cast<size_t>(kind.recordLength), fill);
  SetRecordName(kind, b, LString<20>::of(name));
  return b;
}

}  // namespace

class DefinitionsFileTest : public InTempDir {
 protected:
  // Records are joined with no header or separator, so record n starts at (n - 1) * recordLength.
  void MakeFile(const DefinitionKind& kind, const std::vector<Bytes>& records) {
    Bytes all;
    for (const Bytes& r : records) all.insert(all.end(), r.begin(), r.end());
    WriteBytes(kind.fileName, all);
  }
  // n counts from 1, and the file must hold at least n whole records. For reports, n = 2 takes
  // bytes 898 up to but not including 1796.
  Bytes RecordOnDisk(const DefinitionKind& kind, int n) {
    const Bytes all = ReadBytes(kind.fileName);
    const size_t len = static_cast<size_t>(kind.recordLength);
    return Bytes(all.begin() + static_cast<long>((n - 1) * len),
                 all.begin() + static_cast<long>(n * len));
  }
};

TEST_F(DefinitionsFileTest, KindsAndTheirNameOffsets) {
  struct Case {
    int par1;
    const char* file;
    int length;
    int nameOffset;
  } cases[] = {{1, "RLORVEN", 898, 2}, {2, "QLORVEN", 670, 0}, {3, "GLORVEN", 92, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const DefinitionKind* kind = KindForParameter(c.par1);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(std::string(kind->fileName), c.file);
    EXPECT_EQ(kind->recordLength, c.length);
    EXPECT_EQ(kind->nameOffset, c.nameOffset);

    auto file = OpenDefinitionsFile(*kind);  // created empty
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->Count(), 0);
    EXPECT_TRUE(Exists(c.file));

    // The name is laid out by hand, a length byte and then its characters, so that nameOffset is
    // checked without SetRecordName, which relies on it. For a report these are bytes 2 to 5.
    Bytes r(static_cast<size_t>(c.length), 0);
    r[static_cast<size_t>(c.nameOffset)] = 3;
    r[static_cast<size_t>(c.nameOffset) + 1] = 'A';
    r[static_cast<size_t>(c.nameOffset) + 2] = 'B';
    r[static_cast<size_t>(c.nameOffset) + 3] = 'C';
    ASSERT_EQ(file->Append(r), 1);
    const auto list = file->LoadList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name.text(), "ABC");
    EXPECT_EQ(list[0].recordNumber, 1);
  }
  EXPECT_EQ(KindForParameter(4), nullptr);
}

// The typed encoders place the fields and the accessors taking a kind read them back, so the two
// sets of offsets must agree.
TEST_F(DefinitionsFileTest, CommonFieldsOfEachKind) {
  ReportDefinition report = NewReport();
  report.name.set("R");
  report.dataFileName.set("SALES");
  report.usageCount = 3;
  ScreenDefinition screen = NewScreen();
  screen.name.set("S");
  screen.dataFileName.set("SALES");
  screen.usageCount = 4;
  ChartDefinition chart = NewChart();
  chart.name.set("C");
  chart.dataFileName.set("SALES");
  chart.usageCount = 5;
  struct Case {
    const DefinitionKind& kind;
    Bytes record;
    const char* name;
    int usage;
  } cases[] = {{kReportKind, EncodeReport(report), "R", 3},
               {kScreenKind, EncodeScreen(screen), "S", 4},
               {kChartKind, EncodeChart(chart), "C", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind.fileName);
    EXPECT_EQ(RecordName(c.kind, c.record).text(), c.name);
    EXPECT_EQ(RecordDataFileName(c.kind, c.record).text(), "SALES");
    EXPECT_EQ(RecordUsageCount(c.kind, c.record), c.usage);
  }

  // The setters change their own field and no other byte.
  Bytes changed = EncodeScreen(screen);
  // The new name is one character longer, so its length byte changes as well as its text.
  SetRecordDataFileName(kScreenKind, changed, LString<20>::of("ORDERS"));
  SetRecordUsageCount(kScreenKind, changed, 9);
  ScreenDefinition expected = screen;
  expected.dataFileName.set("ORDERS");
  expected.usageCount = 9;
  EXPECT_EQ(changed, EncodeScreen(expected));

  Bytes shortRecord{1, 'X'};  // a short record is padded to the kind's length first
  // The two bytes are a name of length 1 at offset 0. The chart's usage count lies at offset 88,
  // so the record has to grow before the count can be stored.
  SetRecordUsageCount(kChartKind, shortRecord, 2);
  ASSERT_EQ(shortRecord.size(), 92u);
  EXPECT_EQ(DecodeChart(shortRecord).usageCount, 2);
  EXPECT_EQ(DecodeChart(shortRecord).name.text(), "X");
}

// In the list given to Rewrite, the order of entries sets the new record order, recordNumber picks
// the old record to copy, and name is written into that copy.
TEST_F(DefinitionsFileTest, RewriteKeepsTheListInOrderWithItsNames) {
  const DefinitionKind& kind = kReportKind;
  MakeFile(kind, {Record(kind, "ONE", 1), Record(kind, "TWO", 2), Record(kind, "THREE", 3)});
  auto file = OpenDefinitionsFile(kind);
  auto list = file->LoadList();
  ASSERT_EQ(list.size(), 3u);
  // The user deleted TWO, renamed THREE and moved nothing else.
  list.erase(list.begin() + 1);
  // After the erase, list[1] is THREE and still carries record number 3, so old record 3 lands in
  // place 2 with its other bytes intact.
  list[1].name = LString<20>::of("3RD");
  ASSERT_TRUE(file->Rewrite({list[0], list[1]}));
  EXPECT_EQ(file->Count(), 2);
  EXPECT_EQ(RecordOnDisk(kind, 1), Record(kind, "ONE", 1));
  EXPECT_EQ(RecordOnDisk(kind, 2), Record(kind, "3RD", 3));
  EXPECT_FALSE(Exists("WRK1"));

  // Both remaining records still count as listed, so leaving them out deletes them.
  ASSERT_TRUE(file->Rewrite({}));  // a dropped new definition leaves nothing behind
  EXPECT_EQ(ReadBytes(kind.fileName).size(), 0u);
}

TEST_F(DefinitionsFileTest, RecordsBeyondTheFirstHundredSurviveTheRewrite) {
  const DefinitionKind& kind = kChartKind;
  std::vector<Bytes> records;
  for (int i = 1; i <= 150; ++i)
    records.push_back(Record(kind, "C" + std::to_string(i), static_cast<uint8_t>(i)));
  MakeFile(kind, records);
  auto file = OpenDefinitionsFile(kind);
  auto list = file->LoadList();
  ASSERT_EQ(list.size(), 100u);
  EXPECT_EQ(list[99].name.text(), "C100");

  list.erase(list.begin());  // delete C1
  const Bytes added = Record(kind, "NEW", 0xAA);
  const auto n = file->Append(added);
  ASSERT_EQ(n, 151);  // after the real end, not over record 101
  list.push_back({LString<20>::of("NEW"), *n});
  ASSERT_TRUE(file->Rewrite(list));

  ASSERT_EQ(file->Count(), 150);
  EXPECT_EQ(RecordOnDisk(kind, 1), records[1]);      // C2
  EXPECT_EQ(RecordOnDisk(kind, 99), records[99]);    // C100
  EXPECT_EQ(RecordOnDisk(kind, 100), added);         // NEW
  EXPECT_EQ(RecordOnDisk(kind, 101), records[100]);  // C101
  EXPECT_EQ(RecordOnDisk(kind, 150), records[149]);  // C150
}

TEST_F(DefinitionsFileTest, FailedRewriteLeavesTheFile) {
  const DefinitionKind& kind = kScreenKind;
  MakeFile(kind, {Record(kind, "A", 1), Record(kind, "B", 2)});
  const Bytes before = ReadBytes(kind.fileName);
  auto file = OpenDefinitionsFile(kind);
  auto list = file->LoadList();

  // The file holds two records, so number 7 has nothing to copy.
  EXPECT_FALSE(file->Rewrite({{LString<20>::of("X"), 7}}));  // no such record
  // A directory of that name keeps the scratch file from being created. The list passed next is
  // valid, so this is the one cause of failure.
  ASSERT_EQ(mkdir("WRK1", 0755), 0);
  EXPECT_FALSE(file->Rewrite({list[1]}));
  EXPECT_EQ(ReadBytes(kind.fileName), before);
  EXPECT_EQ(file->Count(), 2);
}

TEST_F(DefinitionsFileTest, ARecordTheListCouldNotReadIsKeptByTheRewrite) {
  const DefinitionKind& kind = kReportKind;
  const Bytes a = Record(kind, "A", 1), b = Record(kind, "B", 2), c = Record(kind, "C", 3);
  MakeFile(kind, {a, b, c});
  auto file = OpenDefinitionsFile(kind);
  std::vector<ListEntry> list;
  {
    // Reads are counted from here, so the fault is set up after the file is opened: read 1 is A,
    // read 2 is B. The closing brace restores the real calls.
    const auto disk = FaultyDisk::FailingRead(2);  // record B
    list = file->LoadList();
  }
  ASSERT_EQ(list.size(), 1u);  // the list ends where the read failed

  // The user adds a definition; the two records never listed follow the listed ones.
  const Bytes added = Record(kind, "NEW", 4);
  const auto n = file->Append(added);
  ASSERT_EQ(n, 4);
  list.push_back({LString<20>::of("NEW"), *n});
  ASSERT_TRUE(file->Rewrite(list));
  ASSERT_EQ(file->Count(), 4);
  EXPECT_EQ(RecordOnDisk(kind, 1), a);
  EXPECT_EQ(RecordOnDisk(kind, 2), added);
  EXPECT_EQ(RecordOnDisk(kind, 3), b);
  EXPECT_EQ(RecordOnDisk(kind, 4), c);

  // Should the record still be unreadable at the rewrite, the rewrite refuses.
  auto again = OpenDefinitionsFile(kind);
  {
    // The file now holds A, NEW, B, C, so this time NEW is the record that fails and the list
    // again ends after A.
    const auto disk = FaultyDisk::FailingRead(2);
    list = again->LoadList();
  }
  const Bytes before = ReadBytes(kind.fileName);
  {
    // A new FaultyDisk starts counting afresh, so the second read of the rewrite itself fails.
    // Going on would lose a record the user never saw.
    const auto disk = FaultyDisk::FailingRead(2);
    EXPECT_FALSE(again->Rewrite(list));
  }
  EXPECT_EQ(ReadBytes(kind.fileName), before);
  EXPECT_FALSE(Exists("WRK1"));
}
