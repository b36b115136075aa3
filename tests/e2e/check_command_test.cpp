// lorven check on a table of damaged demo directories, each damage found and told in a line of
// its own; and check --repair, which sets the usage counts right and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "kit/chain.h"
#include "records/program_changes.h"
#include "tests/e2e/demo_fixture.h"
#include "tests/support/e2e.h"

namespace fs = std::filesystem;

namespace {

using demotest::DemoDirectory;

// Damages a generated demo directory at chosen byte offsets, runs the check command on it and
// compares what it prints and what it leaves in the files. The Patch helpers all go through Patch,
// which reads a file whole, overwrites some bytes and writes it back at the same length. The first
// test takes one damage at a time on a fresh directory and looks for its line; the others run the
// repair and compare whole files with copies read beforehand.
class CheckTest : public DemoDirectory {
 public:
  void Patch(const std::string& name, size_t offset, const std::string& bytes) {
    std::string content = read(name);
    // A patch must lie wholly inside the file, since replacing past the end would lengthen it and
    // add a second damage. On failure the function ends here, before the write.
    ASSERT_LE(offset + bytes.size(), content.size()) << name;
    content.replace(offset, bytes.size(), bytes);
    write(name, content);
  }
  void PatchByte(const std::string& name, size_t offset, int value) {
    Patch(name, offset, std::string(1, static_cast<char>(value)));
  }
  void PatchInt16(const std::string& name, size_t offset, int value) {
    // Low byte first: 1000 is 3E8h and is stored as E8h 03h.
    Patch(name, offset,
          std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)});
  }
  // An LSTRING(20) name as the designers store it, blank-padded.
  void PatchName(const std::string& name, size_t offset, std::string text) {
    text.resize(20, ' ');
    // The length byte is 20 however short the name, because the blanks belong to the stored text.
    // CUSTOMERS becomes 14h, nine letters and eleven blanks.
    Patch(name, offset, std::string(1, 20) + text);
  }
  // Record n (1-based) of the invoices that is the first live one from n on.
  size_t LiveInvoice(size_t n) {
    const auto recs = demotest::Records(read(demotest::kInvoices));
    while (demotest::Deleted(recs[n - 1])) ++n;
    return n;
  }
};

TEST_F(CheckTest, FindsEachDamageAndTellsItInALine) {
  struct Case {
    const char* what;
    std::function<void(CheckTest&)> damage;
    const char* told;
  };
  const Case cases[] = {
      {"FLORVEN cut short",
       [](CheckTest& t) { t.write("FLORVEN", t.read("FLORVEN").substr(0, 2 * 1926 - 1)); },
       "FLORVEN: 3851 bytes, not a whole number of 1926-byte records: the last record is cut short "
       "(1925 bytes)"},
      {"a data file cut short",
       [](CheckTest& t) { t.write("D1001", t.read("D1001") + std::string(100, ' ')); },
       "D1001 (INVOICES) record 412: 98740 bytes, not a whole number of 240-byte records: the last "
       "record is cut short (100 bytes)"},
      {"a screen entered by a field the file lacks",
       [](CheckTest& t) { t.PatchByte("QLORVEN", 44, 12); },
       "QLORVEN record 1 (CLIENT FORM): the field it is entered by is field 12, and CLIENTS has 6 "
       "fields"},
      {"a report sorted by a field the file lacks",
       [](CheckTest& t) { t.PatchByte("RLORVEN", 71, 20); },
       "RLORVEN record 1 (INVOICE LIST): sort field 2 is field 20, and INVOICES has 8 fields"},
      {"a chart whose Y axis is a date", [](CheckTest& t) { t.PatchByte("GLORVEN", 87, 3); },
       "GLORVEN record 1 (AMOUNTS BY MONTH): its Y axis is field 3 (DATE), not a numeric field"},
      {"a screen on a data file not defined",
       [](CheckTest& t) { t.PatchName("QLORVEN", 670 + 22, "CUSTOMERS"); },
       "QLORVEN record 2 (CLIENT LINES): its data file CUSTOMERS is not defined"},
      {"a usage count too high", [](CheckTest& t) { t.PatchInt16("FLORVEN", 1924, 5); },
       "FLORVEN record 1 (CLIENTS): usage count 5, but 2 saved programs use it"},
      {"a usage count too low", [](CheckTest& t) { t.PatchInt16("GLORVEN", 88, 0); },
       "GLORVEN record 1 (AMOUNTS BY MONTH): usage count 0, but 1 saved program uses it"},
      {"a program file missing", [](CheckTest& t) { t.remove("MONTHEND.DAT"); },
       "PLORVEN record 3 (MONTHEND): its program file MONTHEND.DAT is missing"},
      {"an item on a screen the program file lacks",
       // Line 16 of CLIENTS.DAT is its first item; position 6 its screen, c-33.
       [](CheckTest& t) { t.PatchByte("CLIENTS.DAT", 15 * 256 + 6, 9 + 33); },
       "PLORVEN record 1 (CLIENTS), CLIENTS.DAT: item 1 is screen 9, which the file does not hold"},
      {"a program file without its header",
       [](CheckTest& t) { t.Patch("INVOICES.DAT", 0, std::string("\x01X", 2)); },
       "PLORVEN record 2 (INVOICES), INVOICES.DAT: there is no header line"},
      {"a program LVPROG cannot open any more",
       [](CheckTest& t) { t.PatchName("QLORVEN", 0, "CLIENT ENTRY"); },
       "PLORVEN record 1 (CLIENTS): LVPROG cannot open it for editing (MISSING SCREEN : CLIENT "
       "FORM)"},
      {"two programs of one name",
       [](CheckTest& t) {
         t.Patch("PLORVEN", 52 + 42,
                 std::string("\x08"
                             "CLIENTS ",
                             9));
       },
       "PLORVEN record 2 (CLIENTS): another program has the same name"},
      {"a number that is not one",
       [](CheckTest& t) { t.Patch("D1001", (t.LiveInvoice(5) - 1) * 240 + 50, "    12x.50"); },
       "field AMOUNT: \"    12x.50\" is not a number as the field writes it"},
      {"a date that is not one", [](CheckTest& t) { t.Patch("D1000", 240 + 59, "02-30-85"); },
       "D1000 (CLIENTS) record 2, field SINCE: \"02-30-85\" is not a real date MM-DD-YY"},
      {"a field of no kind", [](CheckTest& t) { t.PatchByte("FLORVEN", 1623 + 4, 'X'); },
       "FLORVEN record 1 (CLIENTS), field 4 (PHONE): kind 'X' is none of A, N, D"},
      {"two definitions of one file number",
       [](CheckTest& t) { t.PatchInt16("FLORVEN", 1926, 1000); },
       "FLORVEN record 2 (INVOICES): file number 1000, as record 1's: both keep their records in "
       "D1000"},
      {"a definition wider than a record",
       [](CheckTest& t) {
         t.Patch("FLORVEN", 8 + 16 * 7,
                 std::string("\x05"
                             "NOTES",
                             6));
         t.PatchByte("FLORVEN", 1623 + 7, 'A');
         t.PatchByte("FLORVEN", 1723 + 7, 200);
       },
       "FLORVEN record 1 (CLIENTS): its fields are 275 characters wide; a record holds 238"},
      {"a program change cut short", [](CheckTest& t) { t.write("LVPROG.JNL", "LVJ1"); },
       "LVPROG.JNL: a change of the program designer was cut short"},
      {"a data file's scratch file left by a kill",
       [](CheckTest& t) { t.write("D1001.NEW", t.read("D1001").substr(0, 480)); },
       "D1001.NEW: a scratch file left by a write cut short (480 bytes); the file it was for is as "
       "before, and it can be removed"},
      {"the designer's scratch file left by a kill", [](CheckTest& t) { t.write("WRK1", ""); },
       "WRK1: a scratch file left by a write cut short (0 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Remake();
    c.damage(*this);
    const auto r = Lorven({"check"});
    EXPECT_EQ(r.status, kit::kStatusFailed);
    EXPECT_NE(r.stdoutText.find(c.told), std::string::npos) << r.stdoutText;
    EXPECT_EQ(r.stderrText, "");
  }
}

// A data file's scratch file beside a run that holds the file alone is that run's rewrite on its
// way: no finding, while one that no run holds is.
TEST_F(CheckTest, ARewriteOnItsWayIsNoScratchFileLeftBehind) {
  write("D1001.NEW", read("D1001").substr(0, 480));
  std::optional<records::Lock> rewrite = testsupport::HoldFile(path, "D1001", true);
  ASSERT_TRUE(rewrite && rewrite->Held());
  auto r = Lorven({"check"});
  EXPECT_EQ(r.status, 0) << r.stdoutText;
  EXPECT_EQ(r.stdoutText.find("D1001.NEW"), std::string::npos) << r.stdoutText;
  rewrite.reset();
  r = Lorven({"check"});
  EXPECT_NE(r.stdoutText.find("D1001.NEW: a scratch file left"), std::string::npos) << r.stdoutText;
}

TEST_F(CheckTest, RepairSetsTheUsageCountsAndNothingElse) {
  std::map<std::string, std::string> demo;
  // Read before the damage: these bytes are what the repair must bring back.
  for (const char* f : {"FLORVEN", "QLORVEN", "RLORVEN", "GLORVEN", "PLORVEN"}) demo[f] = read(f);
  PatchInt16("FLORVEN", 1924, 5);
  // The count of record 4: three records of 670 bytes, then 646 bytes in, which is byte 2656.
  PatchInt16("QLORVEN", 3 * 670 + 646, 0);
  PatchInt16("GLORVEN", 88, 7);
  const auto r = Lorven({"check", "--repair"});
  EXPECT_EQ(r.status, 0) << r.stdoutText;
  EXPECT_EQ(r.stdoutText,
            "repaired: FLORVEN record 1 (CLIENTS): usage count 5 set to 2\n"
            "repaired: QLORVEN record 4 (INVOICE LINES): usage count 0 set to 1\n"
            "repaired: GLORVEN record 1 (AMOUNTS BY MONTH): usage count 7 set to 1\n");
  for (const auto& [name, bytes] : demo) {
    SCOPED_TRACE(name);
    // Comparing whole files shows that the counts are right and that no other byte moved.
    // EXPECT_TRUE keeps the binary contents out of a failure message.
    EXPECT_TRUE(read(name) == bytes);
  }
  EXPECT_FALSE(exists("LVPROG.JNL"));
  // Nothing is left to repair.
  const auto again = Lorven({"check", "--repair"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.stdoutText, "");
}

// A change of the program designer that a kill cut short after its journal was committed is
// finished first, as the programs finish it.
TEST_F(CheckTest, RepairFinishesAProgramChangeCutShort) {
  const std::string glorven = read("GLORVEN");
  records::ProgramChange change;
  const std::string plorven = read("PLORVEN");
  change.programsFile.assign(plorven.begin(), plorven.end());
  // The journal holds PLORVEN as it already is and a single usage count, so finishing the change
  // alters GLORVEN alone.
  change.counts.push_back({"GLORVEN", 92, 88, 1, 1});
  const records::Bytes journal = records::EncodeJournal(change);
  write("LVPROG.JNL", std::string(journal.begin(), journal.end()));
  // Stands for the moment after the journal was written and before the count was.
  PatchInt16("GLORVEN", 88, 0);

  const auto r = Lorven({"check", "--repair"});
  EXPECT_EQ(r.status, 0) << r.stdoutText;
  // The whole output is compared: a line about usage count 0 would mean that the counts were
  // repaired before the journal was finished.
  EXPECT_EQ(
      r.stdoutText,
      "repaired: LVPROG.JNL: finished the change of the program designer that was cut short\n");
  EXPECT_FALSE(exists("LVPROG.JNL"));
  EXPECT_TRUE(read("GLORVEN") == glorven);
}

// Without every program file the counts cannot be known: they are left as they are.
TEST_F(CheckTest, RepairLeavesTheCountsWhenAProgramFileCannotBeRead) {
  remove("MONTHEND.DAT");
  // A directory under the program's name exists but cannot be read as a file, which sets this case
  // apart from a missing one. The file has to go first to free the name.
  fs::create_directory(file("MONTHEND.DAT"));
  PatchInt16("FLORVEN", 1924, 5);
  // Read after the patch, so the wrong count 5 is what must still be there at the end.
  const std::string florven = read("FLORVEN");
  const auto r = Lorven({"check", "--repair"});
  EXPECT_EQ(r.status, kit::kStatusFailed);
  EXPECT_NE(r.stdoutText.find("the usage counts were not repaired: MONTHEND.DAT cannot be read"),
            std::string::npos)
      << r.stdoutText;
  EXPECT_NE(r.stdoutText.find("its program file MONTHEND.DAT cannot be read"), std::string::npos);
  EXPECT_TRUE(read("FLORVEN") == florven);
}

}  // namespace
