#include "kit/printer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/records/in_temp_dir.h"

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
}

TEST_F(PrinterTest, ASpoolerGetsTheJobOnItsInput) {
  auto printer = kit::Printer::Open({"PRN", "tee spooled"});
  ASSERT_TRUE(printer);
  EXPECT_TRUE(printer->Write(std::string("\x1b" "E page\f", 8)));
  EXPECT_TRUE(printer->Close());
  EXPECT_EQ(Contents("spooled"), std::string("\x1b" "E page\f", 8));
  EXPECT_FALSE(Exists("PRN"));
}

TEST_F(PrinterTest, FailuresAreReported) {
  EXPECT_FALSE(kit::Printer::Open({"no-such-dir/PRN", ""}));
  EXPECT_FALSE(kit::Printer::Open({"PRN", "no-such-spooler-command"}));
  // A spooler that fails, or stops reading, fails the job.
  auto failing = kit::Printer::Open({"PRN", "false"});
  ASSERT_TRUE(failing);
  failing->Write(std::string(1 << 20, 'x'));
  EXPECT_FALSE(failing->Close());
}

}  // namespace
