// LVRUN's report items end to end, with programs made by LVPROG: a line listing over a selection
// sorted by two fields with its page subtotals and report total, a form listing after its
// alignment test, an empty selection, a report abandoned, and the printout on PRN with its plain
// copy PRN.TXT, and a printer that is a device or a FIFO.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/items_fixture.h"
#include "tests/support/fifo_reader.h"

namespace {

using designertest::Pad;
using itemtest::PrintedLines;
using runtest::Deleted;
using runtest::Record;
using runtest::Records;
using testsupport::RunResult;

// The printer codes of the settings: Utility, Condensed, Dble width on and off.
const std::string kUtility = "\x1b@";
const std::string kCondensed = "\x0f";
const std::string kWideOn = "\x1bW1";
const std::string kWideOff = "\x1bW0";

class ReportItemTest : public itemtest::Items {
 protected:
  void SetUp() override {
    Items::SetUp();
    records::SettingsRecord s = records::DefaultSettings();
    s.printerCodes[0].set(kUtility);
    s.printerCodes[1].set(kCondensed);
    s.printerCodes[2].set(kWideOn);
    s.printerCodes[3].set(kWideOff);
    dir.write("SLORVEN", designertest::Str(records::EncodeSettings(s)));
  }
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// The plain copy of a printout: the codes taken out, CR LF as LF.
std::string Plain(std::string printed) {
  for (const std::string& code : {kUtility, kCondensed, kWideOn, kWideOff}) {
    for (size_t at; (at = printed.find(code)) != std::string::npos;) printed.erase(at, code.size());
  }
  for (size_t at; (at = printed.find("\r\n")) != std::string::npos;) printed.erase(at, 1);
  return printed;
}

// STOCK's records; the comments say whether the selection of the tests takes them (CODE A1 to
// B2, WHEN 01-01-87 to 12-31-87, both compared as texts).
std::string StockFile() {
  return Records({
      Record("B2", "BOLTS", "  12", "    1.50", "     0", "03-05-87"),
      Record("A1", "WASHERS", "   3", "    0.25", "     0", "01-10-87"),
      Record("C3", "HINGES", "   5", "    2.00", "     0", "02-02-87"),  // CODE above B2
      Record("B2", "ANCHORS", "   7", "   12.00", "     0", "02-01-87"),
      Record("A1", "SCREWS", " 100", "    0.05", "     0", "06-30-87"), Deleted(),
      Record("B1", "NAILS", "  x ", "    0.10", "     0", "12-31-87"),     // QTY not a number
      Record("A1", "BRACKETS", "   2", "    3.50", "     0", "05-05-86"),  // as text within 87
      Record("A2", "CLIPS", "   1", "    0.01", "     0", "12-31-88"),     // after 12-31-87
  });
}

std::string Line(const std::string& code, const std::string& name, const std::string& qty,
                 const std::string& price, const std::string& when) {
  return Pad(code, 7) + Pad(name, 13) + qty + " " + price + " " + when;
}

std::vector<std::string> PageHeader(int page) {
  return {
      kWideOn + "TOVA SOFTWARE " + kWideOff + "03-05-87 09:05:07",
      "",
      Pad("STOCK BY CODE", 40) + "                                PAGE  " + std::to_string(page),
      "",
      "From : A1     to : B2    ",
      "From : 01-01-87 to : 12-31-87",
      kCondensed,
      kCondensed + "CODE   NAME         QTY  PRICE    WHEN    ",
      std::string(42, '-')};
}

// QTY's total right-aligned in its 4 columns and a blank, PRICE's in its 8 and a blank.
std::string Totals(const std::string& qty, const std::string& price) {
  return std::string(20, ' ') + qty + " " + price + " ";
}

TEST_F(ReportItemTest, ALineListingOverASelectionSortedByTwoFieldsWithPageAndReportTotals) {
  MakeProgram("REPORT", "2<Enter>");
  dir.write("D1000", StockFile());
  const RunResult r = RunProgram(
      1, "<Dump:asked>A1<Enter>B2<Enter><Dump:second>010187123187<Dump:prepare> <Dump:printed>");
  ASSERT_EQ(r.status, 0) << Screens(r);

  const testsupport::ScreenDump& asked = Shot(r, "asked");
  EXPECT_EQ(asked.at(2, 30, 7), "BY CODE");
  EXPECT_EQ(asked.attr(2, 30), 0x1C);
  EXPECT_EQ(asked.at(4, 20, 32), " Data for report is selected by ");
  EXPECT_EQ(asked.at(7, 9, 17), "Data entered by :");
  EXPECT_EQ(asked.at(8, 10, 22), Pad("CODE", 15) + "from : ");
  EXPECT_EQ(Shot(r, "second").at(11, 10, 22), Pad("WHEN", 15) + "from : ");
  EXPECT_EQ(Shot(r, "second").at(12, 25, 7), "  to : ");
  EXPECT_EQ(Shot(r, "prepare").at(10, 10, 35), "PREPARE PRINTER FOR REPORT PRINTING");

  // CODE is the major order, NAME the minor; three record lines a page. BRACKETS (05-05-86) lies
  // outside the year 87 of WHEN.
  std::vector<std::string> expected = {kUtility};
  for (const auto& part : std::vector<std::vector<std::string>>{
           PageHeader(1),
           {Line("A1", "SCREWS", " 100", "    0.05", "06-30-87"),
            Line("A1", "WASHERS", "   3", "    0.25", "01-10-87"),
            Line("B1", "NAILS", "  x ", "    0.10", "12-31-87"), std::string(42, '-'),
            Totals(" 103", "    0.40"), "PAGE SUBTOTAL", "\f" + kUtility},
           PageHeader(2),
           {Line("B2", "ANCHORS", "   7", "   12.00", "02-01-87"),
            Line("B2", "BOLTS", "  12", "    1.50", "03-05-87"), std::string(42, '-'),
            Totals("  19", "   13.50"), "PAGE SUBTOTAL", std::string(42, '-'),
            Totals(" 122", "   13.90"), "REPORT TOTAL", "\f" + kUtility}}) {
    expected.insert(expected.end(), part.begin(), part.end());
  }
  EXPECT_EQ(PrintedLines(dir.read("PRN")), expected);
  EXPECT_EQ(dir.read("PRN"), Joined(expected));
  EXPECT_EQ(dir.read("PRN.TXT"), Plain(Joined(expected)));
  // A report never writes its data file.
  EXPECT_EQ(dir.read("D1000"), StockFile());
  EXPECT_FALSE(dir.exists("D1000.NEW"));
}

TEST_F(ReportItemTest, AFormListingAfterTwoAlignmentSamples) {
  MakeProgram("LABELS", "2<Down><Enter>");
  dir.write("D1000", Records({Record("B2", "BOLTS", "  12", "    1.50"),
                              Record("A1", "WASHERS", "   3", "    0.25")}));
  const RunResult r =
      RunProgram(1, "<Dump:prepare> <Dump:align>Y<Dump:more>Y<Dump:again>N<Dump:printed>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  const testsupport::ScreenDump& align = Shot(r, "align");
  EXPECT_EQ(align.at(12, 10, 41), "Do You wish to set form for report (Y/N)?");
  EXPECT_EQ(align.attr(12, 10), 0xCE);
  EXPECT_EQ(align.at(23, 28, 21), "Answer Yes or No,    ");
  EXPECT_EQ(Shot(r, "more").at(10, 10, 20), "MORE ALIGMENT (Y/N)?");

  // Each field at its row and column, rows counted from 0; a name right-aligned in 15 columns
  // before its field.
  auto form = [](const std::string& name, const std::string& price, const std::string& code) {
    return std::vector<std::string>{"", "    " + Pad("           NAME " + name, 35) + price, "",
                                    "               CODE " + code};
  };
  const std::vector<std::string> sample = form("XXXXXXXXXXXX", "XXXXXXXX", "XXXXXX");
  std::vector<std::string> expected = sample;
  expected.insert(expected.end(), sample.begin(), sample.end());
  expected.push_back(kUtility);
  for (const auto& f : {form(Pad("BOLTS", 12), "    1.50", Pad("B2", 6)),
                        form(Pad("WASHERS", 12), "    0.25", Pad("A1", 6))}) {
    expected.insert(expected.end(), f.begin(), f.end());
  }
  EXPECT_EQ(PrintedLines(dir.read("PRN")), expected);
  EXPECT_EQ(dir.read("PRN.TXT"), Plain(Joined(expected)));
}

TEST_F(ReportItemTest, AnEmptySelectionPrintsZeroTotalsAndEscapePrintsNothing) {
  MakeProgram("REPORT", "2<Enter>");
  dir.write("D1000", StockFile());
  // No CODE between X and Z.
  RunResult r = RunProgram(1, "X<Enter>Z<Enter>010187123187 ");
  ASSERT_EQ(r.status, 0) << Screens(r);
  const std::string zeros = Totals("   0", "    0.00");
  EXPECT_EQ(
      PrintedLines(dir.read("PRN")),
      (std::vector<std::string>{kUtility, std::string(42, '-'), zeros, "PAGE SUBTOTAL",
                                std::string(42, '-'), zeros, "REPORT TOTAL", "\f" + kUtility}));

  // ESC at a range, or at the printer's question of a form listing: nothing more is printed.
  const std::string before = dir.read("PRN");
  r = RunProgram(1, "A1<Enter><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  MakeProgram("LABELS", "2<Down><Enter>");
  r = RunProgram(2, " <Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_EQ(dir.read("PRN"), before);
}

// The plain copy is for a reader of text files: in UTF-8, letters and box characters alike, where
// PRN keeps the printer's code page 437.
TEST_F(ReportItemTest, ThePlainCopyOfAReportWithNamesBeyondAsciiIsUtf8) {
  MakeProgram("REPORT", "2<Enter>");
  dir.write(
      "D1000",
      Records({Record("A1", "Besan\x87on", "   1", "    1.00", "     0", "01-10-87"),
               Record("A1", "Z\x81rich", "   2", "    2.00", "     0", "01-10-87"),
               Record("B1", "\x8Fland \xB3\xC4\xDA", "   3", "    3.00", "     0", "01-10-87"),
               Record("B2", "K\x94ln \xC9\xCD\xBB", "   4", "    4.00", "     0", "01-10-87")}));
  const RunResult r = RunProgram(1, "A1<Enter>B2<Enter>010187123187 ");
  ASSERT_EQ(r.status, 0) << Screens(r);

  const std::string printed = dir.read("PRN");
  const std::string plain = dir.read("PRN.TXT");
  EXPECT_TRUE(testsupport::IsUtf8(plain));
  // Each name as the printer has it and as the plain copy has it; nothing else differs.
  const struct {
    std::string printer;
    std::string utf8;
  } names[] = {{"Besan\x87on", "Besançon"},
               {"Z\x81rich", "Zürich"},
               {"\x8Fland \xB3\xC4\xDA", "Åland │─┌"},
               {"K\x94ln \xC9\xCD\xBB", "Köln ╔═╗"}};
  std::string back = plain;
  for (const auto& name : names) {
    SCOPED_TRACE(name.utf8);
    EXPECT_NE(printed.find(name.printer), std::string::npos);
    const size_t at = back.find(name.utf8);
    ASSERT_NE(at, std::string::npos) << plain;
    back.replace(at, name.utf8.size(), name.printer);
  }
  EXPECT_EQ(back, Plain(printed));
}

// A printer that is a device or a FIFO has no disk to flush the job to: nothing is told, a FIFO's
// reader gets every byte that PRN gets, and the plain copy goes to PRN.TXT in the data directory.
TEST_F(ReportItemTest, AReportOnADeviceOrAFifoSaysNothingOfFailureAndKeepsItsPlainCopy) {
  MakeProgram("REPORT", "2<Enter>");
  dir.write("D1000", StockFile());
  const std::string script = "<Enter><F7> <Dump:told><Esc><Esc>";
  RunResult r = testsupport::RunScripted(dir.path(), "LVRUN", {}, script);
  ASSERT_EQ(r.status, 0) << Screens(r);
  const std::string printed = dir.read("PRN");
  ASSERT_FALSE(printed.empty());
  std::string plain = dir.read("PRN.TXT");

  const std::string fifo = dir.file("printer");
  for (const std::string& device : {std::string("/dev/null"), fifo}) {
    SCOPED_TRACE(device);
    std::unique_ptr<testsupport::FifoReader> reader;
    if (device == fifo) reader = std::make_unique<testsupport::FifoReader>(fifo);
    r = testsupport::RunScripted(dir.path(), "LVRUN", {}, script, {{"LORVEN_PRINTER", device}});
    ASSERT_EQ(r.status, 0) << Screens(r);
    EXPECT_FALSE(Told(r, device + " CANNOT BE WRITTEN  ")) << Screens(r);
    EXPECT_EQ(Shot(r, "told").row(23).find("CANNOT"), std::string::npos) << Screens(r);
    if (reader) {
      EXPECT_EQ(reader->Finish(), printed);
    }
    plain += Plain(printed);
    EXPECT_EQ(dir.read("PRN.TXT"), plain);
  }
  EXPECT_EQ(dir.read("PRN"), printed);
}

TEST_F(ReportItemTest, APrinterThatCannotBeWrittenIsTold) {
  MakeProgram("REPORT", "2<Enter>");
  dir.write("D1000", StockFile());
  const RunResult r =
      testsupport::RunScripted(dir.path(), "LVRUN", {}, "<Enter><F7> <Dump:told><Esc><Esc>",
                               {{"LORVEN_PRINTER", dir.file("no-such-folder/PRN")}});
  ASSERT_EQ(r.status, 0) << Screens(r);
  // The path by its end, so that the message fits the prompt line.
  const std::string printer = dir.file("no-such-folder/PRN");
  ASSERT_GT(printer.size(), 24u);
  EXPECT_TRUE(Told(r, "..." + printer.substr(printer.size() - 21) + " CANNOT BE WRITTEN  "))
      << Screens(r);
}

// The plain copy is a job's file as much as PRN is: every printout that cannot add to it says
// so by its name, not the printer's.
TEST_F(ReportItemTest, APlainCopyThatCannotBeWrittenIsToldByItsName) {
  MakeProgram("REPORT", "2<Enter>");
  dir.write("D1000", StockFile());
  std::filesystem::create_directory(dir.file("PRN.TXT"));
  const struct {
    const char* program;
    const char* script;
  } printouts[] = {
      {"LVRUN", "<Enter><F7> <Dump:told><Esc><Esc>"},  // the report
      {"LVPROG", "P<Enter><Dump:told><Esc><Esc>"},     // the program listing
      {"LVPROG", "H<Enter><Dump:told><Esc><Esc>"},     // PROGRAMMING HELP
  };
  for (const auto& p : printouts) {
    SCOPED_TRACE(std::string(p.program) + " " + p.script);
    const RunResult r = testsupport::RunScripted(dir.path(), p.program, {}, p.script);
    ASSERT_EQ(r.status, 0) << Screens(r);
    EXPECT_TRUE(designertest::ShowsMessage(Shot(r, "told"), "PRN.TXT CANNOT BE WRITTEN  "))
        << Screens(r);
  }
}

}  // namespace
