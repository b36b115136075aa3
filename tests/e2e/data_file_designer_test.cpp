// LVDEF end to end through the scripted back end: start-up and dispatch, and the data file
// designer (PAR1 4) with what it leaves in FLORVEN and SLORVEN and what it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "records/data_file_definition.h"
#include "records/settings.h"
#include "tests/e2e/designer_fixture.h"
#include "tests/support/e2e.h"

using designertest::Byte;
using designertest::Field;
using designertest::Pad;
using testsupport::Int16At;
using testsupport::LStringAt;
using testsupport::RunResult;
using testsupport::ScreenDump;
using testsupport::TempDir;

namespace {

// Drives LVDEF with scripted keystrokes in a scratch directory, then compares the bytes it leaves
// in FLORVEN and SLORVEN, and the screens dumped on the way, with expected values. A test usually
// seeds FLORVEN with records from Definition, calls Run, checks the exit status, and only then
// looks up dumps by label and reads the files back. The offset helpers address the raw record
// directly, so most layout checks do not depend on the program's own decoder. Runs within one test
// share the directory, so whatever one run leaves is the starting state of the next unless the
// test writes the file again.
constexpr size_t kRecord = records::kDataFileDefinitionLength;

// Offsets inside a FLORVEN record.
size_t FieldNameAt(int i) { return 8 + 16 * static_cast<size_t>(i); }
// Slots are numbered from 1 in these helpers. Name slot 1 starts at 24 and takes 16 bytes, a
// length byte and 15 characters, so slot 100 ends at 1623. The kinds follow at 1624, the sizes at
// 1724 and the decimals at 1824, one byte a slot, up to the usage count at 1924.
size_t KindAt(int i) { return 1623 + static_cast<size_t>(i); }
size_t SizeAt(int i) { return 1723 + static_cast<size_t>(i); }
size_t DecimalsAt(int i) { return 1823 + static_cast<size_t>(i); }
constexpr size_t kUsageAt = 1924;
constexpr size_t kCounterAt = 200;  // in SLORVEN

// A FLORVEN record built field by field.
std::string Definition(int number, const std::string& name, const std::vector<Field>& fields,
                       int usage = 0) {
  return designertest::DataFile(number, name, fields, usage);
}

// Every key that gets from the data file list into the field list of the file under the bar,
// keeping its name.
const char kOpenFields[] = "<Enter><Enter>";

// Starts a test with a help file and default settings but no FLORVEN, so a test that writes none
// begins with an empty dictionary.
class DataFileDesigner : public ::testing::Test {
 protected:
  // Both files must be there before Run: without settings LVDEF ends without a screen, and without
  // the help file it stops with status 1, as DispatchAndStartFailures checks.
  void SetUp() override {
    std::filesystem::copy_file(testsupport::HelpFilePath(), dir.file("HELP.LES"));
    const records::Bytes s = records::EncodeSettings(records::DefaultSettings());
    dir.write("SLORVEN", std::string(s.begin(), s.end()));
  }
  // PAR1 defaults to 4, the data file designer. The script has to leave every open entry and list
  // itself if the test expects status 0.
  RunResult Run(const std::string& script, const std::string& par1 = "4") {
    return testsupport::RunScripted(dir.path(), "LVDEF", {par1}, script);
  }
  const ScreenDump& Screen(const RunResult& r, const std::string& label) {
    const ScreenDump* s = r.find(label);
    // A missing label is recorded as a non-fatal failure together with the program's error output.
    // The last dump stands in for it, so the caller still gets a reference and its remaining
    // checks run.
    if (s == nullptr) {
      ADD_FAILURE() << "no dump " << label << "\n" << r.stderrText;
      return r.last();
    }
    return *s;
  }
  TempDir dir;
};

TEST_F(DataFileDesigner, FirstFileGetsNumber1000AndKeepsItsFieldsAndTheScreenShowsThem) {
  // A two-digit size such as 20 is taken without ENTER, while 7 and 5 need it. For AMOUNT, size 7
  // with 3 decimals is refused; the space closes the message, the size is asked again, and 5 with
  // 2 decimals is what gets stored.
  const RunResult r =
      Run("<Dump:first>CUSTOMERS<Enter>"
          "<Enter>NAME<Enter><Dump:kind>A<Dump:size>20"
          "<Down><Enter>AMOUNT<Enter>N7<Enter><Dump:decimals>3<Dump:refused><Sp>5<Enter>2"
          "<Down><Enter>SINCE<Enter>D<Dump:fields>"
          "<Esc><Dump:list><Esc>");
  // Asserted before anything else, because a run that ended early would lack dumps and files, and
  // the later failures would hide the cause.
  ASSERT_EQ(r.status, 0) << r.stderrText;

  const std::string florven = dir.read("FLORVEN");
  // An assertion rather than an expectation, since the fixed offsets read below need one whole
  // record.
  ASSERT_EQ(florven.size(), kRecord);
  EXPECT_EQ(Int16At(florven, 0), 1000);
  EXPECT_EQ(LStringAt(florven, 2), Pad("CUSTOMERS", 20));
  // AMOUNT expects the second, accepted pair of numbers. SINCE never has a size typed: choosing D
  // sets it to 8, the width of MM-DD-YY.
  const struct {
    std::string name;
    char kind;
    int size, decimals;
  } expected[] = {{"NAME", 'A', 20, 0}, {"AMOUNT", 'N', 5, 2}, {"SINCE", 'D', 8, 0}};
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const auto& e = expected[i - 1];
    EXPECT_EQ(LStringAt(florven, FieldNameAt(i)), Pad(e.name, 15));
    EXPECT_EQ(Byte(florven, KindAt(i)), e.kind);
    EXPECT_EQ(Byte(florven, SizeAt(i)), e.size);
    EXPECT_EQ(Byte(florven, DecimalsAt(i)), e.decimals);
  }
  // Slot 4 was never named. A new record carries kind C in such slots, unlike a slot vacated by
  // packing, which gets a blank kind.
  EXPECT_EQ(LStringAt(florven, FieldNameAt(4)), "");
  EXPECT_EQ(Byte(florven, KindAt(4)), 'C');
  EXPECT_EQ(Int16At(florven, kUsageAt), 0);
  // The counter holds the next number to hand out: the settings started with 0, the file got 1000,
  // and 1001 is left for the one after it.
  EXPECT_EQ(Int16At(dir.read("SLORVEN"), kCounterAt), 1001);

  // An empty dictionary opens the name entry at once, on the first row, with the layout drawn.
  const ScreenDump& first = Screen(r, "first");
  EXPECT_EQ(first.at(1, 1, 9), "File name");
  EXPECT_EQ(first.attr(1, 1), 0x1B);
  EXPECT_EQ(first.at(1, 22, 11), "Fields name");
  EXPECT_EQ(first.attr(1, 22), 0x1C);
  EXPECT_EQ(first.at(1, 38, 20), "Fields size and kind");
  EXPECT_EQ(first.attr(1, 38), 0x1D);
  EXPECT_EQ(first.at(2, 0, 1), "\u255F");   // C7h
  EXPECT_EQ(first.at(2, 1, 1), "\u2500");   // C4h
  EXPECT_EQ(first.at(2, 21, 1), "\u253C");  // C5h
  EXPECT_EQ(first.at(2, 37, 1), "\u253C");
  EXPECT_EQ(first.at(2, 79, 1), "\u2562");  // B6h
  // Rows 3 to 21 are the 19 list rows and row 1 is the heading. The two column rules have to run
  // through all of them, crossing the horizontal line on row 2.
  for (int row : {1, 3, 21}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(first.at(row, 21, 1), "\u2502");  // B3h
    EXPECT_EQ(first.at(row, 37, 1), "\u2502");
  }
  EXPECT_EQ(first.at(3, 1, 1), "\u2591");  // the text cursor on the first cell
  EXPECT_NE(first.row(23).find("Enter any name."), std::string::npos);

  const ScreenDump& kind = Screen(r, "kind");
  EXPECT_EQ(kind.at(3, 38, 30), "A-lphanumeric, N-umeric, D-ate");
  EXPECT_EQ(kind.attr(3, 38), 0x1D);
  EXPECT_EQ(kind.attr(3, 1), 0x1B);  // the file being edited keeps its mark
  EXPECT_NE(kind.row(23).find("[A]lphanumeric, [N]umeric, [D]ate - select, [ESC]ape to quit,  "),
            std::string::npos);
  EXPECT_EQ(kind.attr(23, 0), 0x4F);
  EXPECT_EQ(kind.attr(23, 79), 0x4F);

  const ScreenDump& size = Screen(r, "size");
  EXPECT_EQ(size.at(3, 38, 7), "Size : ");
  EXPECT_EQ(size.attr(3, 38), 0x1C);
  EXPECT_EQ(size.at(3, 52, 1), " ");  // the kind choices are gone
  const ScreenDump& decimals = Screen(r, "decimals");
  EXPECT_EQ(decimals.at(4, 50, 9), "Decimal :");
  EXPECT_EQ(decimals.attr(4, 50), 0x1D);
  EXPECT_NE(Screen(r, "refused").row(23).find("FIELD SIZE TOO BIG  "), std::string::npos);

  // The field patterns must look the same with the bar in the field list and after ESC has
  // returned to the file list. AMOUNT, size 5 with 2 decimals, is drawn as five N, a point and two
  // N.
  for (const char* label : {"fields", "list"}) {
    SCOPED_TRACE(label);
    const ScreenDump& s = Screen(r, label);
    EXPECT_EQ(s.at(3, 1, 20), Pad("CUSTOMERS", 20));
    EXPECT_EQ(s.at(3, 22, 15), Pad("NAME", 15));
    EXPECT_EQ(s.at(3, 38, 21), std::string(20, 'A') + " ");
    EXPECT_EQ(s.at(4, 38, 9), "NNNNN.NN ");
    EXPECT_EQ(s.at(5, 38, 9), "MM-DD-YY ");
    EXPECT_EQ(s.attr(4, 38), 0x1F);
    EXPECT_EQ(s.attr(23, 10), 0x4F);
  }
  const ScreenDump& fields = Screen(r, "fields");
  // List row 3 holds slot 1, so slot 3 is on row 5. The bar covers the 15 name columns, 22 to 36,
  // and leaves the row above in the normal colour.
  EXPECT_EQ(fields.attr(5, 22), 0x70);  // the field bar on the third slot
  EXPECT_EQ(fields.attr(5, 36), 0x70);
  EXPECT_EQ(fields.attr(4, 22), 0x1F);
  const ScreenDump& list = Screen(r, "list");
  EXPECT_EQ(list.attr(3, 1), 0x70);  // the file bar
  EXPECT_EQ(list.attr(3, 20), 0x70);
  EXPECT_EQ(list.attr(3, 22), 0x1F);
}

TEST_F(DataFileDesigner, LeavingTheFirstNameEntryEndsWithAnEmptyDictionary) {
  const RunResult r = Run("<Esc>");
  EXPECT_EQ(r.status, 0) << r.stderrText;
  // The dictionary file is created even though nothing was entered, but no number was used, so the
  // counter stays at 0.
  EXPECT_TRUE(dir.exists("FLORVEN"));
  EXPECT_EQ(dir.read("FLORVEN"), "");
  EXPECT_EQ(Int16At(dir.read("SLORVEN"), kCounterAt), 0);
}

TEST_F(DataFileDesigner, SettingsAreWrittenOnlyWhenANumberIsHandedOut) {
  const records::Bytes s = records::EncodeSettings(records::DefaultSettings());
  // A second record that LVDEF has no business touching unless it writes the counter.
  const std::string twoRecords = std::string(s.begin(), s.end()) + std::string(206, 'x');
  struct Case {
    const char* what;
    const char* keys;
    size_t size;  // of SLORVEN afterwards
    int counter;  // at offset 200 afterwards
  };
  for (const Case& c : {Case{"nothing added", "<Esc>", 2 * 206, 0},
                        Case{"a file added", "ANEW<Enter><Esc><Esc>", 206, 1002}}) {
    SCOPED_TRACE(c.what);
    dir.write("SLORVEN", twoRecords);
    dir.write("FLORVEN", Definition(1000, "ORDERS", {}));
    const RunResult r = Run(c.keys);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const std::string slorven = dir.read("SLORVEN");
    ASSERT_EQ(slorven.size(), c.size);
    EXPECT_EQ(Int16At(slorven, kCounterAt), c.counter);
    if (c.size == twoRecords.size()) {
      EXPECT_EQ(slorven, twoRecords);
    }
  }
}

TEST_F(DataFileDesigner, NameEntryRefusesBlankAndTakenNamesAndKeepsOwnName) {
  struct Case {
    const char* what;
    const char* keys;     // typed over the name of the first file
    const char* message;  // shown, or "" when the name is taken
    const char* stored;   // the first record's name afterwards
    // Defaults to a name that differs from the first file's; the last case overrides it to begin
    // with two files of the same name.
    const char* second = "STOCK";
  };
  const Case cases[] = {
      {"blank", "<F1><Enter>", "FILE NAME MUST BE PRESENT  ", "ORDERS"},
      {"other file's", "<F1>STOCK<Enter>", "DUPLICATE FILE NAME,  ", "ORDERS"},
      {"own", "<Enter>", "", "ORDERS"},
      {"differs in case", "<F1>Stock<Enter>", "", "Stock"},
      // Only a name that changes is checked, so a damaged pair keeps working.
      {"own, also another's", "<Enter>", "", "ORDERS", "ORDERS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each case, because an accepted rename would otherwise carry over into the
    // next one.
    dir.write("FLORVEN", Definition(1000, "ORDERS", {}) + Definition(1001, c.second, {}));
    // The first ENTER opens the name entry, where F1 clears the old name. Three escapes cover the
    // longer way out, through a refusal message, the name entry and the list; an accepted name
    // needs only two.
    const RunResult r = Run(std::string("<Enter>") + c.keys + "<Dump:after><Esc><Esc><Esc>");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    if (c.message[0]) {
      EXPECT_NE(Screen(r, "after").row(23).find(c.message), std::string::npos);
    } else {
      // With no message to look for, the proof that the name was accepted is the colour that marks
      // a file whose fields are being edited.
      EXPECT_EQ(Screen(r, "after").attr(3, 1), 0x1B);  // taken: its fields are being edited
    }
    const std::string florven = dir.read("FLORVEN");
    ASSERT_EQ(florven.size(), 2 * kRecord);
    EXPECT_EQ(LStringAt(florven, 2), Pad(c.stored, 20));
    EXPECT_EQ(Int16At(florven, 0), 1000);  // a rename keeps the number
  }
  // SLORVEN is not rewritten between the cases, so one check after the loop covers them all:
  // renaming hands out no number.
  EXPECT_EQ(Int16At(dir.read("SLORVEN"), kCounterAt), 0);
}

TEST_F(DataFileDesigner, DeleteMovesLaterRecordsUpAndRefusesFilesInUse) {
  const std::string a = Definition(1000, "ALPHA", {{"A1", 'A', 5}});
  const std::string b = Definition(1001, "BETA", {{"B1", 'A', 5}});
  // The usage count of 2 is what makes GAMMA refuse deletion later in the script.
  const std::string c = Definition(1002, "GAMMA", {{"C1", 'A', 5}}, 2);
  dir.write("FLORVEN", a + b + c);

  // The command works in either case: d deletes BETA, then D is tried on GAMMA, which has moved up
  // to row 4. The space closes the refusal message before ESC leaves the list.
  RunResult r = Run("<Down>d<Dump:deleted><Down>D<Dump:used><Sp><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  // Comparing whole records shows that GAMMA moved up byte for byte, keeping its number 1002 and
  // its usage count. Numbers are not closed up after a deletion.
  EXPECT_EQ(dir.read("FLORVEN"), a + c);
  const ScreenDump& deleted = Screen(r, "deleted");
  EXPECT_EQ(deleted.at(4, 1, 5), "GAMMA");
  EXPECT_EQ(deleted.at(5, 1, 5), "     ");
  EXPECT_NE(Screen(r, "used").row(23).find("FILE IS USED BY APPLICATIONS."), std::string::npos);
  // No work file may be left behind once the deletion is done.
  EXPECT_FALSE(dir.exists("WRK1"));

  // Deleting the only file leads to the name entry of a new one.
  dir.write("FLORVEN", a);
  r = Run("d<Dump:empty><Esc>");
  EXPECT_EQ(r.status, 0) << r.stderrText;
  EXPECT_EQ(dir.read("FLORVEN"), "");
  const ScreenDump& empty = Screen(r, "empty");
  // The text cursor stands on the first name cell and the field columns are blank, so nothing of
  // the deleted file is still on the screen.
  EXPECT_EQ(empty.at(3, 1, 1), "\u2591");
  EXPECT_EQ(empty.at(3, 22, 2), "  ");
}

TEST_F(DataFileDesigner, AddingWhenTheListIsFullIsRefused) {
  std::string florven;
  // A hundred records with numbers 1000 to 1099 fill the list exactly, so the next addition is the
  // first that has to be refused.
  for (int k = 0; k < 100; ++k) florven += Definition(1000 + k, "F" + std::to_string(k), {});
  dir.write("FLORVEN", florven);
  const RunResult r = Run("A<Dump:full><Sp><Esc>");
  EXPECT_EQ(r.status, 0) << r.stderrText;
  EXPECT_NE(Screen(r, "full").row(23).find("MAXIMUM 100 FILES"), std::string::npos);
  EXPECT_EQ(dir.read("FLORVEN"), florven);
}

TEST_F(DataFileDesigner, BlankingAFieldNamePacksTheLaterFieldsUnlessTheFileIsUsed) {
  // The field to be removed is the only one with decimals. If packing moved names but not the
  // parallel bytes, THREE would end up with kind N, size 4 and 1 decimal.
  const std::vector<Field> four = {
      {"ONE", 'A', 3}, {"TWO", 'N', 4, 1}, {"THREE", 'D', 8}, {"FOUR", 'A', 6}};
  const std::string script =
      std::string(kOpenFields) + "<Down><Enter><F1><Enter><Dump:f><Esc><Esc>";

  dir.write("FLORVEN", Definition(1000, "FILE", four));
  RunResult r = Run(script);
  ASSERT_EQ(r.status, 0) << r.stderrText;
  std::string rec = dir.read("FLORVEN");
  const struct {
    std::string name;
    char kind;
    int size, decimals;
  } expected[] = {{"ONE", 'A', 3, 0}, {"THREE", 'D', 8, 0}, {"FOUR", 'A', 6, 0}, {"", ' ', 0, 0}};
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    const auto& e = expected[i - 1];
    // An empty slot has length byte 0 and reads as an empty string, while a stored name is padded
    // with blanks to 15.
    EXPECT_EQ(LStringAt(rec, FieldNameAt(i)), e.name.empty() ? "" : Pad(e.name, 15));
    EXPECT_EQ(Byte(rec, KindAt(i)), e.kind);
    EXPECT_EQ(Byte(rec, SizeAt(i)), e.size);
    EXPECT_EQ(Byte(rec, DecimalsAt(i)), e.decimals);
  }
  EXPECT_EQ(Screen(r, "f").at(4, 22, 5), "THREE");
  EXPECT_EQ(Screen(r, "f").at(6, 22, 5), "     ");

  // The same four fields and the same keys, but with a usage count of 1: the record must come back
  // byte for byte.
  dir.write("FLORVEN", Definition(1000, "FILE", four, 1));
  r = Run(script);
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_EQ(dir.read("FLORVEN"), Definition(1000, "FILE", four, 1));
}

TEST_F(DataFileDesigner, FieldNamesMustDifferExactly) {
  dir.write("FLORVEN", Definition(1000, "FILE", {{"CODE", 'A', 3}}));
  // CODE is refused because slot 1 has it. After the message is closed, F1 clears the entry and
  // Code is accepted, so the comparison is sensitive to case.
  const RunResult r = Run(std::string(kOpenFields) +
                          "<Down><Enter>CODE<Enter><Dump:dup><Sp><F1>Code<Enter>A4<Enter>"
                          "<Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_NE(Screen(r, "dup").row(23).find("DUPLICATE FIELD NAME.  "), std::string::npos);
  const std::string rec = dir.read("FLORVEN");
  EXPECT_EQ(LStringAt(rec, FieldNameAt(2)), Pad("Code", 15));
  EXPECT_EQ(Byte(rec, SizeAt(2)), 4);
}

TEST_F(DataFileDesigner, RecordWidthStaysWithin238) {
  std::vector<Field> seven;
  // Seven fields of 30 make 210, which leaves 28 before the limit of 238.
  for (int i = 1; i <= 7; ++i) seven.push_back({"F" + std::to_string(i), 'A', 30});
  dir.write("FLORVEN", Definition(1000, "WIDE", seven));
  // Size 29 would make 239 and is refused; 28 gives exactly 238. A date in slot 9 would add 8 more
  // and is refused as well, after which the kind is asked again. On the second visit N is chosen
  // and the size entry is left with ESC.
  const RunResult r = Run(std::string(kOpenFields) +
                          "<Down><Down><Down><Down><Down><Down><Down>"
                          "<Enter>F8<Enter>A29<Dump:too big><Sp>28"
                          "<Down><Enter>F9<Enter>D<Dump:no date><Sp><Dump:kind again><Esc>"
                          "<Enter><Enter>N<Esc><Esc>"  // ESC at the size keeps size 0
                          "<Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const ScreenDump& tooBig = Screen(r, "too big");
  EXPECT_NE(tooBig.row(23).find("FIELD SIZE TOO BIG  "), std::string::npos);
  EXPECT_NE(Screen(r, "no date").row(23).find("FIELD SIZE TOO BIG  "), std::string::npos);
  EXPECT_EQ(Screen(r, "kind again").at(11, 38, 30), "A-lphanumeric, N-umeric, D-ate");

  const std::string rec = dir.read("FLORVEN");
  EXPECT_EQ(Byte(rec, KindAt(8)), 'A');
  EXPECT_EQ(Byte(rec, SizeAt(8)), 28);
  EXPECT_EQ(LStringAt(rec, FieldNameAt(9)), Pad("F9", 15));
  // The kind is stored as soon as it is chosen, so leaving the size entry keeps a numeric field of
  // size 0, which adds nothing to the width.
  EXPECT_EQ(Byte(rec, KindAt(9)), 'N');
  EXPECT_EQ(Byte(rec, SizeAt(9)), 0);
  records::DataFileDefinition def = records::DecodeDataFileDefinition(
      records::ByteView(reinterpret_cast<const uint8_t*>(rec.data()), rec.size()));
  // Here the program's own decoder and width function do the sum: 7 x 30 + 28 + 0 = 238.
  EXPECT_EQ(records::RecordWidth(def), 238);
}

TEST_F(DataFileDesigner, NamingASlotAfterAGapFillsTheFirstFreeSlot) {
  dir.write("FLORVEN", Definition(1000, "FILE", {{"ONE", 'A', 3}, {"TWO", 'A', 4}}));
  // Four times Down puts the bar on slot 5, while slots 3 and 4 are free. The name typed there
  // goes into slot 3, and the kind choices follow it to row 5.
  const RunResult r = Run(std::string(kOpenFields) +
                          "<Down><Down><Down><Down><Enter>NEW<Enter><Dump:moved>A5<Enter>"
                          "<Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const ScreenDump& moved = Screen(r, "moved");
  EXPECT_EQ(moved.at(5, 22, 3), "NEW");
  EXPECT_EQ(moved.at(5, 38, 30), "A-lphanumeric, N-umeric, D-ate");
  EXPECT_EQ(moved.at(7, 22, 3), "   ");
  const std::string rec = dir.read("FLORVEN");
  EXPECT_EQ(LStringAt(rec, FieldNameAt(3)), Pad("NEW", 15));
  EXPECT_EQ(Byte(rec, SizeAt(3)), 5);
  // The slot where the name was typed stays empty, so used slots remain without a gap.
  EXPECT_EQ(LStringAt(rec, FieldNameAt(5)), "");
}

TEST_F(DataFileDesigner, ListsScrollByRowAndByScreen) {
  std::string florven;
  std::vector<Field> many;
  for (int k = 1; k <= 25; ++k) {
    // The leading zero keeps the names equally long, so the fixed-width reads below compare whole
    // names.
    const std::string n = (k < 10 ? "0" : "") + std::to_string(k);
    florven += Definition(1000 + k, "FILE" + n, {{"FIELD" + n, 'A', 2}});
    many.push_back({"X" + n, 'A', 1});
  }
  // The 26th and last file has fields in 25 slots, more than the 19 rows of a window, so that the
  // field list can be scrolled too.
  florven += Definition(2000, "MANY", many);
  dir.write("FLORVEN", florven);
  // The keys Home and then Down 19 times lead to file 20, one row further than the window holds.
  // Six more reach MANY at 26, whose field list the second half of the script scrolls.
  const RunResult r =
      Run("<End><Dump:end><PgUp><Dump:pgup><PgDn><Dump:pgdn><Home>"
          "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>"
          "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Dump:down>"
          "<Down><Down><Down><Down><Down><Down><Enter><Enter><Dump:slots><PgDn><Dump:slot20>"
          "<End><Dump:slot82><PgUp><PgUp><PgUp><PgUp><Dump:back>"
          "<Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  struct Case {
    const char* label;
    int barRow;
    const char* firstName;  // row 3
    const char* barName;
    const char* fieldName;  // field 1 of the file under the bar, row 3
  };
  // With 26 files in 19 rows the last window starts at 26 - 19 + 1 = 8. End puts the bar on its
  // top row, and PgDn from the first file stops there instead of at 20. Moving down to file 20
  // scrolls by one, so FILE02 is on top and the bar on row 21.
  for (const Case& c : {Case{"end", 3, "FILE08", "FILE08", "FIELD08"},
                        Case{"pgup", 3, "FILE01", "FILE01", "FIELD01"},
                        Case{"pgdn", 3, "FILE08", "FILE08", "FIELD08"},
                        Case{"down", 21, "FILE02", "FILE20", "FIELD20"}}) {
    SCOPED_TRACE(c.label);
    const ScreenDump& s = Screen(r, c.label);
    EXPECT_EQ(s.at(3, 1, 6), c.firstName);
    EXPECT_EQ(s.at(c.barRow, 1, 6), c.barName);
    EXPECT_EQ(s.attr(c.barRow, 1), 0x70);
    EXPECT_EQ(s.at(3, 22, 7), c.fieldName);
  }
  // The field list shows 19 slots from 1..82, empty ones included.
  EXPECT_EQ(Screen(r, "slots").at(3, 22, 3), "X01");
  EXPECT_EQ(Screen(r, "slots").at(21, 22, 3), "X19");
  EXPECT_EQ(Screen(r, "slot20").at(3, 22, 3), "X20");
  // Slot 20 is on row 3, so slot 25, the last one named, is on row 8 and the rows below it are
  // blank.
  EXPECT_EQ(Screen(r, "slot20").at(8, 22, 3), "X25");
  EXPECT_EQ(Screen(r, "slot20").at(9, 22, 3), "   ");
  // End in the field list goes by the 100 slots, not by the 25 named: 100 - 19 + 1 = 82, hence an
  // empty top row.
  EXPECT_EQ(Screen(r, "slot82").at(3, 22, 3), "   ");
  EXPECT_EQ(Screen(r, "back").at(3, 22, 3), "X06");  // 82 - 4 x 19
  EXPECT_EQ(Screen(r, "back").at(21, 22, 3), "X24");
  EXPECT_EQ(dir.read("FLORVEN"), florven);
}

TEST_F(DataFileDesigner, DamagedDictionaryIsShownWithoutHarm) {
  const std::string good = Definition(1000, "GOOD", {{"OK", 'A', 4}});
  // Length bytes above their fields' sizes, every size and decimals byte at 255.
  std::string bad = Definition(1001, "BAD", {{"X", 'N', 1}});
  // The name has room for 20 characters and a field name for 15, so lengths of 200 and 99 would
  // run into the following data if they were believed.
  bad[2] = static_cast<char>(200);
  for (int i = 1; i <= 100; ++i) {
    bad[FieldNameAt(i)] = static_cast<char>(99);
    bad[SizeAt(i)] = static_cast<char>(255);
    bad[DecimalsAt(i)] = static_cast<char>(255);
  }
  // The first 300 bytes hold the file name and the first field names, but end long before the
  // kinds at 1624. The total length is therefore no multiple of the record length.
  const std::string shortLast = Definition(1002, "SHORT", {{"S1", 'A', 2}}).substr(0, 300);
  dir.write("FLORVEN", good + bad + shortLast);

  // Opening the fields passes through the name entry of the damaged record. ENTER leaves the name
  // as it is, which must not cause a write.
  const RunResult r = Run("<Down><Dump:bad>" + std::string(kOpenFields) +
                          "<Dump:badfields><Esc>"
                          "<Down><Dump:short><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const ScreenDump& b = Screen(r, "bad");
  EXPECT_EQ(b.at(4, 1, 3), "BAD");
  // Every slot reads as named (length bytes clamped); patterns stop at the border.
  EXPECT_EQ(b.at(3, 38, 41), std::string(41, 'N'));
  EXPECT_EQ(b.at(21, 38, 41), std::string(41, 'C'));
  // The right border must survive next to the longest patterns.
  EXPECT_EQ(b.at(4, 79, 1), "\u2551");
  EXPECT_EQ(b.at(21, 79, 1), "\u2551");
  EXPECT_EQ(Screen(r, "badfields").attr(3, 22), 0x70);
  const ScreenDump& s = Screen(r, "short");
  EXPECT_EQ(s.at(5, 1, 5), "SHORT");
  EXPECT_EQ(s.at(3, 22, 2), "S1");
  // Left unchanged, the damaged record is not rewritten.
  EXPECT_EQ(dir.read("FLORVEN"), good + bad + shortLast);
}

TEST_F(DataFileDesigner, EachScreenShowsItsHelpPage) {
  dir.write("FLORVEN", Definition(1000, "FILE", {{"ONE", 'A', 3}}));
  const std::string help = dir.read("HELP.LES");
  struct Case {
    const char* where;
    std::string keys;  // from the start to the place of the F9
    int page;
  };
  // The keys lead one step deeper from case to case. Size and decimals share page 14.
  const Case cases[] = {
      {"file list", "", 13},
      {"file name", "<Enter>", 17},
      {"field list", kOpenFields, 12},
      {"field name", std::string(kOpenFields) + "<Enter>", 16},
      {"field kind", std::string(kOpenFields) + "<Enter><Enter>", 11},
      {"field size", std::string(kOpenFields) + "<Enter><Enter>A", 14},
      {"decimals", std::string(kOpenFields) + "<Enter><Enter>N1<Enter>", 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // The script ends with the help page still open instead of leaving the program, so the exit
    // status is not checked here.
    const RunResult r = Run(c.keys + "<F9><Dump:help>");
    // Pages are 620 bytes long and counted from 1, so page 13 starts at 620 x 12 = 7440. The text
    // there is the page's first line.
    const std::string line = LStringAt(help, 620 * static_cast<size_t>(c.page - 1));
    // An empty line would make the comparison below match whatever is on the screen.
    ASSERT_FALSE(line.empty());
    const ScreenDump& s = Screen(r, "help");
    EXPECT_EQ(s.at(1, 1, static_cast<int>(line.size())), line);
    EXPECT_EQ(s.attr(1, 1), 0x2F);
  }
}

// Does not use the fixture, because its SetUp puts both the help file and the settings in place
// and these cases need to leave one of them out.
TEST(DataFileDesignerStart, DispatchAndStartFailures) {
  struct Case {
    const char* what;
    std::string par1;
    bool settings;
    bool help;
    int status;
    const char* shown;  // on the last screen, or "" for no screen at all
    bool florven;       // FLORVEN exists afterwards
  };
  // Missing settings end the run quietly with status 0, a missing help file gives status 1 with a
  // message, and a PAR1 outside 1 to 4 gives status 2 before any screen. The first two cases pass
  // these checks, so FLORVEN is created before the lack of data files is reported.
  const Case cases[] = {
      {"reports without data files", "1", true, true, 0, "DATA FILES NOT SET", true},
      {"charts without data files", "3", true, true, 0, "DATA FILES NOT SET", true},
      {"no settings", "4", false, true, 0, "", false},
      {"no help", "4", true, false, 1, "HELP FILE MISSING", false},
      {"PAR1 0", "0", true, true, 2, "", false},
      {"PAR1 5", "5", true, true, 2, "", false},
      {"PAR1 -4", "-4", true, true, 2, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, so that a FLORVEN made by an earlier case cannot satisfy or
    // spoil the existence check.
    TempDir dir;
    if (c.help) std::filesystem::copy_file(testsupport::HelpFilePath(), dir.file("HELP.LES"));
    const records::Bytes s = records::EncodeSettings(records::DefaultSettings());
    const std::string slorven(s.begin(), s.end());
    if (c.settings) dir.write("SLORVEN", slorven);
    const RunResult r = testsupport::RunScripted(dir.path(), "LVDEF", {c.par1}, "<Sp>");
    EXPECT_EQ(r.status, c.status) << r.stderrText;
    if (c.shown[0]) {
      ASSERT_FALSE(r.screens.empty());
      EXPECT_TRUE(r.screens.front().contains(c.shown));
    } else {
      EXPECT_TRUE(r.screens.empty());
    }
    if (c.status == 2) {
      // Nothing is drawn for a bad parameter, so the error output has to name it.
      EXPECT_NE(r.stderrText.find("PAR1"), std::string::npos);
    }
    EXPECT_EQ(dir.exists("FLORVEN"), c.florven);
    // No start ending here may leave the other designers' definition files or the work file
    // behind.
    for (const char* f : {"RLORVEN", "QLORVEN", "GLORVEN", "WRK1"})
      EXPECT_FALSE(dir.exists(f)) << f;
    // The settings come through unchanged, and a case that started without them still has none to
    // read.
    EXPECT_EQ(dir.read("SLORVEN"), c.settings ? slorven : "");
  }
}

}  // namespace
