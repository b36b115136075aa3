/*
 * Checks the dictionary of data file definitions, which keeps 1926-byte records in FLORVEN and a
 * table of their names in memory. Tests fill the file through WriteDefinition or directly with
 * MakeFlorven, act on the object from OpenDictionary, then compare both the bytes and the table,
 * since the two have to change together. A deletion copies the kept records to the scratch file
 * WRK1, which then takes the place of FLORVEN. The failure cases check that a record the table
 * does not know about is not overwritten.
 */
#include "records/dictionary.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/records/faulty_disk.h"
#include "tests/records/in_temp_dir.h"
#include "tests/records/sample_definition.h"

using namespace records;

namespace {

// The number becomes the definition's file number, so 1001 describes the data file D1001.
DataFileDefinition Def(const std::string& name, int number) {
  return SampleDefinition(name, number);
}

}  // namespace

class DictionaryTest : public InTempDir {
 protected:
  // A FLORVEN of the given definitions, written directly.
  void MakeFlorven(const std::vector<DataFileDefinition>& defs) {
    Bytes all;
    for (const auto& d : defs) {
      const Bytes b = EncodeDataFileDefinition(d);
      all.insert(all.end(), b.begin(), b.end());
    }
    WriteBytes("FLORVEN", all);
  }
  // k counts from 1 and must not exceed the records in the file: k = 2 takes bytes 1926 to 3851.
  Bytes Record(int k) {
    const Bytes all = ReadBytes("FLORVEN");
    return Bytes(all.begin() + (k - 1) * 1926, all.begin() + k * 1926);
  }
};

TEST_F(DictionaryTest, OpenCreatesAnEmptyFlorven) {
  auto dict = OpenDictionary();
  ASSERT_TRUE(dict.has_value());
  EXPECT_EQ(dict->Count(), 0);
  EXPECT_TRUE(Exists("FLORVEN"));
  EXPECT_EQ(ReadBytes("FLORVEN").size(), 0u);
}

TEST_F(DictionaryTest, WriteAppendsAndUpdatesInPlace) {
  auto dict = OpenDictionary();
  ASSERT_TRUE(dict->WriteDefinition(1, Def("CUSTOMERS           ", 1000)));
  ASSERT_TRUE(dict->WriteDefinition(2, Def("ORDERS              ", 1001)));
  // With two records on file, number 3 would append. Number 4 would leave a hole, so it is
  // refused.
  EXPECT_FALSE(dict->WriteDefinition(4, Def("GAP", 1002)));
  const Bytes second = Record(2);

  DataFileDefinition renamed = Def("CLIENTS             ", 1000);
  ASSERT_TRUE(dict->WriteDefinition(1, renamed));
  EXPECT_EQ(dict->Count(), 2);
  EXPECT_EQ(dict->Name(1).text(), "CLIENTS             ");
  EXPECT_EQ(Record(1), EncodeDataFileDefinition(renamed));
  EXPECT_EQ(Record(2), second);
  EXPECT_EQ(dict->ReadDefinition(2), Def("ORDERS              ", 1001));

  auto again = OpenDictionary();  // the table comes back from the file
  ASSERT_EQ(again->Count(), 2);
  EXPECT_EQ(again->Name(2).text(), "ORDERS              ");
}

TEST_F(DictionaryTest, DeleteSecondOfThree) {
  MakeFlorven({Def("A", 1000), Def("B", 1001), Def("C", 1002)});
  // D1001 belongs to B, the definition about to be deleted.
  WriteBytes("D1001", Bytes(240, 'x'));
  const Bytes first = Record(1), third = Record(3);
  auto dict = OpenDictionary();
  ASSERT_TRUE(dict->DeleteDefinition(2));
  EXPECT_EQ(dict->Count(), 2);
  EXPECT_EQ(dict->Name(1).text(), "A");
  EXPECT_EQ(dict->Name(2).text(), "C");
  EXPECT_EQ(ReadBytes("FLORVEN").size(), 2u * 1926);
  EXPECT_EQ(Record(1), first);
  EXPECT_EQ(Record(2), third);
  EXPECT_EQ(dict->ReadDefinition(2)->fileNumber, 1002);  // reads the new file
  EXPECT_FALSE(Exists("WRK1"));
  EXPECT_EQ(ReadBytes("D1001"), Bytes(240, 'x'));  // the data file stays
  // Number 3 was valid before the deletion but now lies past the end.
  EXPECT_FALSE(dict->DeleteDefinition(3));

  // Writing after a delete goes to the new file.
  ASSERT_TRUE(dict->WriteDefinition(3, Def("D", 1003)));
  // The size would still be two records if the dictionary had gone on writing to the replaced
  // file.
  EXPECT_EQ(ReadBytes("FLORVEN").size(), 3u * 1926);
}

TEST_F(DictionaryTest, FailedDeleteChangesNothing) {
  MakeFlorven({Def("A", 1000), Def("B", 1001)});
  const Bytes before = ReadBytes("FLORVEN");
  // A directory named WRK1 stops the scratch file from being created, so the deletion fails before
  // FLORVEN is touched.
  ASSERT_EQ(mkdir("WRK1", 0755), 0);
  auto dict = OpenDictionary();
  EXPECT_FALSE(dict->DeleteDefinition(1));
  EXPECT_EQ(ReadBytes("FLORVEN"), before);
  EXPECT_EQ(dict->Count(), 2);
  EXPECT_EQ(dict->Name(1).text(), "A");
}

TEST_F(DictionaryTest, MoreThanAHundredRecordsAreKept) {
  std::vector<DataFileDefinition> defs;
  // Names count from 0 and records from 1, so record k is named F(k - 1).
  for (int i = 0; i < 120; ++i) defs.push_back(Def("F" + std::to_string(i), 1000 + i));
  MakeFlorven(defs);
  auto dict = OpenDictionary();
  EXPECT_EQ(dict->Count(), 120);
  ASSERT_TRUE(dict->DeleteDefinition(5));
  EXPECT_EQ(dict->Count(), 119);
  // F119 was record 120 and moves up one place. Finding it shows that the name table does not stop
  // at 100.
  EXPECT_EQ(dict->Name(119).text(), "F119");
  EXPECT_EQ(ReadBytes("FLORVEN").size(), 119u * 1926);
}

TEST_F(DictionaryTest, FindFileComparesExactly) {
  MakeFlorven({Def("SALES", 1000), Def("sales", 1001), Def("SALES ", 1002)});
  auto dict = OpenDictionary();
  struct Case {
    const char* name;
    int expected;
  } cases[] = {{"SALES", 1}, {"sales", 2}, {"SALES ", 3}, {"SALES  ", 0}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.name + "'");
    // Zero means not found. Case and trailing blanks both count, so SALES with one blank is record
    // 3 and with two blanks matches nothing.
    EXPECT_EQ(dict->FindFile(LString<20>::of(c.name)), c.expected);
  }
}

TEST_F(DictionaryTest, NextFileNumberStepsOverNumbersInUseAndSavesSettings) {
  MakeFlorven({Def("A", 1000)});
  auto dict = OpenDictionary();
  SettingsRecord s = DefaultSettings();
  s.nextFileNumber = 1000;  // wrapped onto a number still held
  // A holds 1000, so 1001 is handed out and 1002 is stored as the next number to try.
  EXPECT_EQ(dict->NextFileNumber(s), 1001);
  EXPECT_EQ(s.nextFileNumber, 1002);
  // The settings reach the disk within the call, so a later run does not start from the number
  // just given out.
  EXPECT_EQ(ReadBytes("SLORVEN"), EncodeSettings(s));
}

TEST_F(DictionaryTest, ARecordThatCannotBeReadIsNeverWrittenOver) {
  MakeFlorven({Def("A", 1000), Def("B", 1001), Def("C", 1002)});
  {
    // Opening reads the records in turn for their names. Were it to succeed with A alone, the next
    // new definition would be number 2 and would replace B.
    const auto disk = FaultyDisk::FailingRead(2);
    EXPECT_FALSE(OpenDictionary().has_value());  // a name table short of the file is refused
  }
  const Bytes b = Record(2), c = Record(3);
  auto dict = OpenDictionary();
  ASSERT_TRUE(dict.has_value());
  {
    // Deleting A reads B and C to copy them, then the new file's records to list their names:
    // the fourth read, of the new record 2, fails.
    const auto disk = FaultyDisk::FailingRead(4);
    // The result is false although the file has already been replaced, because the name table
    // could not be rebuilt in full.
    EXPECT_FALSE(dict->DeleteDefinition(1));
  }
  // The deletion is on disk; what the table could not read is never written over.
  EXPECT_FALSE(dict->WriteDefinition(dict->Count() + 1, Def("D", 1003)));
  // Two records, not three: the append was refused, and B and C hold their places.
  EXPECT_EQ(ReadBytes("FLORVEN").size(), 2u * 1926);
  EXPECT_EQ(Record(1), b);
  EXPECT_EQ(Record(2), c);

  // A read failing while the records are copied leaves FLORVEN as it was.
  auto again = OpenDictionary();
  const Bytes before = ReadBytes("FLORVEN");
  {
    // FLORVEN now holds B and C, so the first read of this deletion is the copy of C, before the
    // new file can replace the old one.
    const auto disk = FaultyDisk::FailingRead(1);
    EXPECT_FALSE(again->DeleteDefinition(1));
  }
  EXPECT_EQ(ReadBytes("FLORVEN"), before);
  EXPECT_FALSE(Exists("WRK1"));
  EXPECT_EQ(again->Count(), 2);
}
