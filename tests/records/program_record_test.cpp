// PLORVEN and the names of program files.
#include "records/program_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/program_name.h"
#include "tests/records/faulty_disk.h"
#include "tests/records/in_temp_dir.h"

using namespace records;

namespace {

ProgramRecord Program(const std::string& name, const std::string& description) {
  ProgramRecord p;
  p.name.set(name);
  p.description.set(description);
  return p;
}

}  // namespace

TEST(ProgramName, FileNameIsTheNameUpToItsFirstBlank) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {{"SALES   ", "SALES.DAT"}, {"MY PROG ", "MY.DAT"}, {"ABCDEFGH", "ABCDEFGH.DAT"},
               {"AB", "AB.DAT"},          {" AB     ", ".DAT"},   {"", ".DAT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProgramFileName(LString<8>::of(c.name)), c.file);
  }
}

TEST(ProgramName, OnlyAPlainFileOfItsOwnIsTaken) {
  const std::vector<LString<8>> others = {LString<8>::of("SALES   "), LString<8>::of("AB X    ")};
  struct Case {
    const char* name;
    ProgramNameCheck expected;
  } cases[] = {
      {"STOCK   ", ProgramNameCheck::kFine},
      {"sales   ", ProgramNameCheck::kFine},  // another file on this system: names keep case
      {"SALES  X", ProgramNameCheck::kFileOfAnother},  // a new name, but SALES.DAT is taken
      {"SALES   ", ProgramNameCheck::kNameUsed},
      {"AB Y    ", ProgramNameCheck::kFileOfAnother},  // would share AB.DAT
      {"AB      ", ProgramNameCheck::kFileOfAnother},
      {"        ", ProgramNameCheck::kNoFileName},
      {"", ProgramNameCheck::kNoFileName},
      {" STOCK  ", ProgramNameCheck::kNoFileName},
      {".PROFILE", ProgramNameCheck::kLeadingDot},
      {"..      ", ProgramNameCheck::kLeadingDot},
      {"../ETC  ", ProgramNameCheck::kLeadingDot},
      {"A/B     ", ProgramNameCheck::kNotAPlainName},
      {"A\\B     ", ProgramNameCheck::kNotAPlainName},
      {"A\001B     ", ProgramNameCheck::kNotAPlainName},
      {"A B/C   ", ProgramNameCheck::kFine},  // what follows the first blank names no file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.name + "'");
    EXPECT_EQ(CheckProgramName(LString<8>::of(c.name), others), c.expected);
  }
  // A name keeps its own file when it is checked against the others only.
  EXPECT_EQ(CheckProgramName(LString<8>::of("AB X    "), {others.begin(), others.begin() + 1}),
            ProgramNameCheck::kFine);
}

class ProgramsFileTest : public InTempDir {};

TEST_F(ProgramsFileTest, AddChangeAndDeletePrograms) {
  auto programs = OpenProgramsFile();  // created empty
  ASSERT_TRUE(programs.has_value());
  EXPECT_TRUE(Exists("PLORVEN"));
  EXPECT_EQ(programs->Count(), 0);
  for (const char* name : {"ONE", "TWO", "THREE"}) {
    ASSERT_TRUE(programs->Write(programs->Count() + 1, Program(name, std::string(name) + " D")));
  }
  // Three records exist, so 4 is the next number that may be written; 5 would leave a hole and is
  // refused.
  EXPECT_FALSE(programs->Write(5, Program("GAP", "")));
  ASSERT_TRUE(programs->Write(2, Program("2ND", "")));
  EXPECT_EQ(programs->Read(2)->name.text(), "2ND");

  const Bytes before = ReadBytes("PLORVEN");
  {
    // The two records that stay need 104 bytes, so ten bytes of room make the delete fail partway.
    // The block ends the fault before the file is read back and before the delete that has to
    // succeed.
    const auto disk = FaultyDisk::FullAfter(10);
    EXPECT_FALSE(programs->Delete(1));
  }
  EXPECT_EQ(ReadBytes("PLORVEN"), before);
  EXPECT_FALSE(Exists("PLORVEN.NEW"));

  ASSERT_TRUE(programs->Delete(1));
  ASSERT_EQ(programs->Count(), 2);
  // Later records move down by one, so record numbers held from before a delete are stale: 2ND
  // goes from 2 to 1 and THREE from 3 to 2. The same handle sees this without being reopened.
  EXPECT_EQ(programs->Read(1)->name.text(), "2ND");
  EXPECT_EQ(*programs->Read(2), Program("THREE", "THREE D"));
  // The deleted record's 52 bytes are gone from the file, not merely marked.
  EXPECT_EQ(ReadBytes("PLORVEN").size(), 2u * 52);
  EXPECT_FALSE(programs->Delete(3));
  EXPECT_FALSE(programs->Read(3).has_value());
}
