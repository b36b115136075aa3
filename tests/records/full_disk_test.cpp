// A full disk in the middle of any write of the system's record files leaves every file exactly
// as it was and no scratch file behind; the program is told (false) and can say so.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "records/definitions_file.h"
#include "records/dictionary.h"
#include "records/report_definition.h"
#include "records/settings.h"
#include "tests/records/faulty_disk.h"
#include "tests/records/in_temp_dir.h"
#include "tests/records/sample_definition.h"

using namespace records;

class FullDiskTest : public InTempDir {
 protected:
  // The base SetUp has to run first: it moves into the temporary directory, and the files below
  // are created in the current one. The disk still works normally here.
  void SetUp() override {
    InTempDir::SetUp();
    auto dictionary = OpenDictionary();
    ASSERT_TRUE(dictionary->WriteDefinition(1, SampleDefinition("CUSTOMERS", 1000)));
    ASSERT_TRUE(dictionary->WriteDefinition(2, SampleDefinition("ORDERS", 1001)));
    auto reports = OpenDefinitionsFile(kReportKind);
    for (const char* name : {"R1", "R2"}) {
      ReportDefinition r = NewReport();
      r.name.set(name);
      ASSERT_TRUE(reports->Append(EncodeReport(r)));
    }
    ASSERT_TRUE(SaveSettings(DefaultSettings()));
  }

  // All three files are captured, so a comparison also catches damage to a file the operation had
  // no business with.
  std::map<std::string, Bytes> Files() const {
    std::map<std::string, Bytes> files;
    for (const char* name : {"FLORVEN", "RLORVEN", "SLORVEN"}) files[name] = ReadBytes(name);
    return files;
  }
};

// Replacing a file needs room for the complete new copy beside the old one. Deleting one of two
// definitions therefore needs 1926 bytes, although the file ends up smaller.
TEST_F(FullDiskTest, EveryWriteFailsWholeOrNotAtAll) {
  struct Case {
    const char* what;
    size_t needs;  // bytes the files must grow by
    std::function<bool()> write;
  } cases[] = {
      {"append a data file definition", 1926,
       [] { return OpenDictionary()->WriteDefinition(3, SampleDefinition("STOCK", 1002)); }},
      {"delete a data file definition", 1926, [] { return OpenDictionary()->DeleteDefinition(1); }},
      {"append a report form", 898,
       [] {
         return OpenDefinitionsFile(kReportKind)->Append(EncodeReport(NewReport())).has_value();
       }},
      {"rewrite the report forms", 898,
       [] {
         auto reports = OpenDefinitionsFile(kReportKind);
         auto list = reports->LoadList();
         list.erase(list.begin());
         return reports->Rewrite(list);
       }},
      {"save the settings", 206,
       [] {
         SettingsRecord s = DefaultSettings();
         // The record must differ from the saved defaults, or an overwritten SLORVEN would look
         // untouched.
         s.companyName.set("ACME");
         return SaveSettings(s);
       }},
  };
  for (const Case& c : cases) {
    // For a need of 1926 the rooms are 0, 1, 963 and 1925 bytes, the last being one byte short of
    // success.
    for (size_t room : {size_t{0}, size_t{1}, c.needs / 2, c.needs - 1}) {
      SCOPED_TRACE(testing::Message() << c.what << ", room for " << room << " bytes");
      const auto before = Files();
      bool written;
      {
        // The limit covers the opening of the files as well as the write, and ends with this
        // block.
        const auto disk = FaultyDisk::FullAfter(room);
        written = c.write();
      }
      EXPECT_FALSE(written);
      EXPECT_EQ(Files(), before);
      EXPECT_FALSE(Exists("WRK1"));
      EXPECT_FALSE(Exists("SLORVEN.NEW"));
    }
  }
}
