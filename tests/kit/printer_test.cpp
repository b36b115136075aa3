#include "kit/printer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "records/cp437.h"
#include "tests/records/in_temp_dir.h"
#include "tests/support/fifo_reader.h"

namespace {

std::string Contents(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SpoolerWords, SplitAtBlanksWithoutAShell) {
  EXPECT_EQ(kit::SpoolerWords(""), std::vector<std::string>{});
  EXPECT_EQ(kit::SpoolerWords("  lp  -d\tdesk "), (std::vector<std::string>{"lp", "-d", "desk"}));
  // Shell characters are plain characters of a word.
  EXPECT_EQ(kit::SpoolerWords("cat>x;rm"), std::vector<std::string>{"cat>x;rm"});
}

class PrinterTest : public InTempDir {};

TEST_F(PrinterTest, JobsAreAppendedToTheFileNeverTruncated) {
  WriteBytes("PRN", {'o', 'l', 'd', '\n'});
  for (const char* text : {"first", "second"}) {
    auto printer = kit::Printer::Open({"PRN", ""});
    ASSERT_TRUE(printer);
    EXPECT_TRUE(printer->Line(text));
    EXPECT_TRUE(printer->Close());
  }
  EXPECT_EQ(Contents("PRN"), "old\nfirst\r\nsecond\r\n");
  EXPECT_EQ(Contents("PRN.TXT"), "first\nsecond\n");
}

TEST_F(PrinterTest, ThePlainCopyLeavesOutTheCodesAndEndsLinesWithLf) {
  auto printer = kit::Printer::Open({"PRN", ""});
  ASSERT_TRUE(printer);
  printer->Code("\033E");
  printer->Write("TOVA");
  printer->Code(std::string("\x0f\0", 2));
  printer->Line(" 03-05-87");
  // A CR at the end of one write and its LF at the start of the next are one line end; a CR on
  // its own stays.
  printer->Write("A\r");
  printer->Write("\nB\rC\r");
  printer->Write("\f");
  EXPECT_TRUE(printer->Close());
  EXPECT_EQ(Contents("PRN"), std::string("\033ETOVA\x0f\0 03-05-87\r\nA\r\nB\rC\r\f", 27));
  EXPECT_EQ(Contents("PRN.TXT"), "TOVA 03-05-87\nA\nB\rC\r\f");
}

// The printer gets code page 437 as it is; the plain copy is for a reader of text files, in
// UTF-8: letters, and the box and line characters a form may hold.
TEST_F(PrinterTest, ThePlainCopyIsInUtf8) {
  auto printer = kit::Printer::Open({"PRN", ""});
  ASSERT_TRUE(printer);
  printer->Line("Besan\x87on \x9A\x84\xE1 \xC9\xCD\xBB\xB3\xC4\xDA 100\xF8 \xAB");
  printer->Write("\x82\r");
  printer->Write("\n\f");
  EXPECT_TRUE(printer->Close());
  EXPECT_EQ(Contents("PRN"),
            "Besan\x87on \x9A\x84\xE1 \xC9\xCD\xBB\xB3\xC4\xDA 100\xF8 \xAB\r\n\x82\r\n\f");
  EXPECT_EQ(Contents("PRN.TXT"), "Besançon Üäß ╔═╗│─┌ 100° ½\né\n\f");
}

// The plain copy is converted a run of text at a time: a line end, a CR on its own or a
// character beyond ASCII at any place of a run, of a write and of the pieces the copy is written
// out in comes out as it does one byte at a time.
TEST_F(PrinterTest, ThePlainCopyIsTheSameHoweverTheJobIsCutIntoWrites) {
  // Long lines of varied lengths, so that every mark falls at every place of an 8-byte step.
  std::string job;
  const std::string marks[] = {"\r\n", "\r", "\r\r\n", "\x82", "\xC9\xCD", "\r\x82", "\f"};
  for (int k = 0; job.size() < 300000; ++k) {
    job += std::string(static_cast<size_t>(k % 150), static_cast<char>('a' + k % 26));
    job += marks[static_cast<size_t>(k) % std::size(marks)];
  }
  job += "\r";  // a CR at the very end stays
  // The copy byte by byte: CR LF as LF, the characters beyond ASCII in UTF-8.
  std::string plain;
  for (size_t i = 0; i < job.size(); ++i) {
    const auto b = static_cast<uint8_t>(job[i]);
    if (b == '\r' && i + 1 < job.size() && job[i + 1] == '\n') continue;
    plain += b < 0x80 ? std::string(1, job[i]) : records::Cp437ToUtf8(std::string(1, job[i]));
  }
  for (const size_t piece : {size_t{1}, size_t{7}, size_t{64}, size_t{4099}, job.size()}) {
    SCOPED_TRACE(piece);
    std::filesystem::remove("PRN");
    std::filesystem::remove("PRN.TXT");
    auto printer = kit::Printer::Open({"PRN", ""});
    ASSERT_TRUE(printer);
    // Pieces of every length up to the one of the case, so that a CR LF is split too.
    for (size_t at = 0, n = 1; at < job.size(); at += n, n = n % piece + 1) {
      printer->Write(std::string_view(job).substr(at, n));
    }
    EXPECT_TRUE(printer->Close());
    EXPECT_TRUE(Contents("PRN") == job);
    const std::string copy = Contents("PRN.TXT");
    EXPECT_EQ(copy.size(), plain.size());
    EXPECT_TRUE(copy == plain);
  }
}

// A device or a FIFO has no disk to flush the job to: it is whole once its bytes are written,
// and its plain copy goes into the data directory.
TEST_F(PrinterTest, ADeviceOrAFifoWithAReaderTakesTheWholeJob) {
  std::string job;
  std::string plain;
  for (int k = 0; k < 20000; ++k) {
    job += "line " + std::to_string(k) + "\r\n";
    plain += "line " + std::to_string(k) + "\n";
  }
  {
    auto printer = kit::Printer::Open({"/dev/null", ""});
    ASSERT_TRUE(printer);
    EXPECT_TRUE(printer->Write(job));
    EXPECT_TRUE(printer->Close());
    EXPECT_EQ(printer->FailedName(), "");
  }
  testsupport::FifoReader reader("printer");
  {
    auto printer = kit::Printer::Open({"printer", ""});
    ASSERT_TRUE(printer);
    printer->Code("\033E");
    EXPECT_TRUE(printer->Write(job));
    EXPECT_TRUE(printer->Close());
  }
  // Compared whole, shown by their lengths: a quarter of a megabyte each.
  const std::string got = reader.Finish();
  EXPECT_EQ(got.size(), job.size() + 2);
  EXPECT_TRUE(got == "\033E" + job);
  const std::string copy = Contents("PRN.TXT");
  EXPECT_EQ(copy.size(), 2 * plain.size());
  EXPECT_TRUE(copy == plain + plain);
}

// A FIFO that nobody reads is a printer that is off: told at once, never waited for; one whose
// reader goes away fails the job without ending the program (SIGPIPE).
TEST_F(PrinterTest, AFifoWithoutAReaderFailsTheJob) {
  ASSERT_EQ(::mkfifo("printer", 0600), 0);
  EXPECT_FALSE(kit::Printer::Open({"printer", ""}));
  EXPECT_FALSE(Exists("PRN.TXT"));

  const int readEnd = ::open("printer", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(readEnd, 0);
  auto printer = kit::Printer::Open({"printer", ""});
  ASSERT_TRUE(printer);
  ::close(readEnd);
  printer->Line("lost");
  printer->Write(std::string(1 << 20, 'x'));
  EXPECT_FALSE(printer->Close());
  EXPECT_EQ(printer->FailedName(), "printer");
  // The plain copy holds whole jobs only.
  EXPECT_FALSE(Exists("PRN.TXT"));
}

TEST_F(PrinterTest, WhereThePlainCopyGoes) {
  struct Case {
    kit::PrinterTarget target;
    std::string copy;
  } cases[] = {
      {{"PRN", ""}, "PRN.TXT"},
      {{"out/report.prn", ""}, "out/report.prn.TXT"},
      // The printer file is not used with a spooler, but still names the copy.
      {{"PRN", "lp -d office"}, "PRN.TXT"},
      // A device has no folder for a copy: it goes into the data directory.
      {{"/dev/null", ""}, "PRN.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.file + " / " + c.target.spooler);
    EXPECT_EQ(kit::PlainCopyName(c.target), c.copy);
  }
}

TEST_F(PrinterTest, ASpoolerGetsTheJobOnItsInput) {
  auto printer = kit::Printer::Open({"PRN", "tee spooled"});
  ASSERT_TRUE(printer);
  EXPECT_TRUE(printer->Write(std::string("\033E page\f", 8)));
  EXPECT_TRUE(printer->Close());
  EXPECT_EQ(Contents("spooled"), std::string("\033E page\f", 8));
  EXPECT_FALSE(Exists("PRN"));
  EXPECT_EQ(Contents("PRN.TXT"), std::string("\033E page\f", 8));
}

TEST_F(PrinterTest, FailuresAreReported) {
  EXPECT_FALSE(kit::Printer::Open({"no-such-dir/PRN", ""}));
  EXPECT_FALSE(kit::Printer::Open({"PRN", "no-such-spooler-command"}));
  // A spooler that fails, or stops reading, fails the job.
  auto failing = kit::Printer::Open({"PRN", "false"});
  ASSERT_TRUE(failing);
  failing->Write(std::string(1 << 20, 'x'));
  EXPECT_FALSE(failing->Close());
  EXPECT_EQ(failing->FailedName(), "PRINTER");
  // A plain copy that cannot be written fails the job by its own name; the printer still gets
  // the whole job.
  auto noCopy = kit::Printer::Open({"PRN", ""}, "no-such-dir/PRN.TXT");
  ASSERT_TRUE(noCopy);
  EXPECT_TRUE(noCopy->Line("kept"));
  EXPECT_FALSE(noCopy->Close());
  EXPECT_EQ(noCopy->FailedName(), "no-such-dir/PRN.TXT");
  EXPECT_EQ(Contents("PRN"), "kept\r\n");
}

TEST(PrintFailureMessage, NamesWhatFailedByItsEndWhenItIsLong) {
  EXPECT_EQ(kit::PrintFailureMessage("PRN"), "PRN CANNOT BE WRITTEN  ");
  EXPECT_EQ(kit::PrintFailureMessage("/home/user/reports/out/sales.prn"),
            "...reports/out/sales.prn CANNOT BE WRITTEN  ");
}

TEST_F(PrinterTest, ALongJobArrivesWhole) {
  std::string expected;
  {
    auto printer = kit::Printer::Open({"PRN", ""});
    ASSERT_TRUE(printer);
    for (int k = 0; k < 20000; ++k) {
      const std::string line = "line " + std::to_string(k);
      printer->Code("\x0f");
      printer->Line(line);
      expected += line + "\n";
    }
    EXPECT_TRUE(printer->Close());
  }
  EXPECT_EQ(Contents("PRN.TXT"), expected);
}

}  // namespace

TEST_F(PrinterTest, ACancelledJobIsTakenBackWhole) {
  // Into files that hold an earlier job, and into files the job made: both as before.
  WriteBytes("PRN", {'o', 'l', 'd', '\r', '\n'});
  WriteBytes("PRN.TXT", {'o', 'l', 'd', '\n'});
  auto printer = kit::Printer::Open({"PRN", ""});
  ASSERT_TRUE(printer);
  printer->Write(std::string(3 << 20, 'x'));  // more than is held back: some reached the files
  printer->Cancel();
  EXPECT_TRUE(printer->Close());
  EXPECT_EQ(Contents("PRN"), "old\r\n");
  EXPECT_EQ(Contents("PRN.TXT"), "old\n");

  auto fresh = kit::Printer::Open({"NEW.PRN", ""});
  ASSERT_TRUE(fresh);
  fresh->Write(std::string(3 << 20, 'y'));
  fresh->Cancel();
  EXPECT_FALSE(Exists("NEW.PRN"));
  EXPECT_FALSE(Exists("NEW.PRN.TXT"));

  // A spooler is stopped before its input ends: sort prints nothing until it has all of it (it
  // may have made its output file by then, empty).
  auto spooled = kit::Printer::Open({"PRN", "sort -o spooled"});
  ASSERT_TRUE(spooled);
  spooled->Write("b\r\na\r\n");
  spooled->Cancel();
  EXPECT_EQ(Contents("spooled"), "");
  EXPECT_EQ(Contents("PRN.TXT"), "old\n");
}
