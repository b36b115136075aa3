// The tool that writes the help file HELP.LES from menu/help_pages.txt, and the file it
// delivers.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/help_file.h"
#include "records/bytes.h"
#include "tests/support/e2e.h"

namespace {

using testsupport::TempDir;

constexpr size_t kPages = 34;
constexpr size_t kLines = kit::kHelpLines;
constexpr size_t kLineSize = kit::HelpLine::kSize;
constexpr size_t kRecordSize = kit::kHelpRecordLength;

std::string ReadFile(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
  }
  return bytes;
}

// Every page the programs can ask for exists and shows whole: the viewer writes a line's
// characters up to its length, puts its frame in column 61 and skips lines that are blank
// in columns 1 to 60.
TEST(HelpFile, EveryPageHoldsTextThatFitsThePopUp) {
  const std::string bytes = ReadFile(testsupport::HelpFilePath());
  ASSERT_EQ(bytes.size(), kPages * kRecordSize) << testsupport::HelpFilePath();

  for (size_t page = 1; page <= kPages; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::string record = bytes.substr((page - 1) * kRecordSize, kRecordSize);
    const kit::HelpPage help = kit::DecodeHelpPage(records::Bytes(record.begin(), record.end()));
    int shown = 0;
    for (size_t k = 0; k < kLines; ++k) {
      SCOPED_TRACE("line " + std::to_string(k + 1));
      const kit::HelpLine& line = help.lines[k];
      EXPECT_LE(line.length, kit::kHelpLineWidth);
      EXPECT_EQ(std::count(line.chars.begin() + line.length, line.chars.end(), ' '),
                kit::HelpLine::kCapacity - line.length)
          << "characters beyond the length";
      if (kit::HelpLineShown(line)) ++shown;
    }
    EXPECT_GE(shown, 2);
  }
}

// A help text of 34 pages of two lines each.
std::string HelpText() {
  std::string text = "# notes\n\n";
  for (size_t p = 1; p <= kPages; ++p) {
    text += "=== " + std::to_string(p) + " Page title\n";
    text += "First line of help.\nSecond line.\n\n";
  }
  return text;
}

// The text with the lines of page p (marker included) replaced by replacement.
std::string WithPage(int p, const std::string& replacement) {
  std::string text = HelpText();
  size_t start = text.find("=== " + std::to_string(p) + " ");
  size_t end = text.find("=== " + std::to_string(p + 1) + " ");
  if (end == std::string::npos) end = text.size();
  return text.substr(0, start) + replacement + text.substr(end);
}

int LineOf(const std::string& text, const std::string& piece) {
  auto end = text.begin() + static_cast<long>(text.find(piece));
  return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

struct ToolRun {
  int status = -1;
  std::string errors;
};

// Runs make_help on text; with a header name, it writes that header too.
ToolRun RunMakeHelp(const TempDir& dir, const std::string& text, const std::string& header = "") {
  dir.write("help.txt", text);
  std::string command = "'" + testsupport::ProgramPath("make_help") + "' '" + dir.file("help.txt") +
                        "' '" + dir.file("HELP.LES") + "'" +
                        (header.empty() ? "" : " '" + dir.file(header) + "'") + " 2>'" +
                        dir.file("errors") + "'";
  int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read("errors")};
}

// The tool lays a page out as the viewer reads it, and refuses, naming the line, any text the
// viewer could not show whole; a refusal leaves the previous help file as it was.
TEST(HelpFile, MakeHelpWritesTheLayoutAndRefusesTextThatCannotBeShown) {
  TempDir dir;
  // A blank line inside a page is kept, trailing blanks and separator lines are not, and an
  // escape gives a code page 437 character.
  ToolRun ok =
      RunMakeHelp(dir, WithPage(3, "=== 3 Page title\n\nTop   \n\nBox \\xC9 and \\\\\n\n\n"));
  ASSERT_EQ(ok.status, 0) << ok.errors;
  const std::string built = dir.read("HELP.LES");
  ASSERT_EQ(built.size(), kPages * kRecordSize);
  const std::string empty = '\0' + std::string(61, ' ');
  const std::string page3 = built.substr(2 * kRecordSize, kRecordSize);
  EXPECT_EQ(page3.substr(0, kLineSize), "\x3CTop" + std::string(58, ' '));
  EXPECT_EQ(page3.substr(kLineSize, kLineSize), empty);
  EXPECT_EQ(page3.substr(2 * kLineSize, kLineSize), "\074Box \xC9 and \\" + std::string(50, ' '));
  for (size_t k = 3; k < kLines; ++k) EXPECT_EQ(page3.substr(k * kLineSize, kLineSize), empty);

  std::string eleven = "=== 5 Page title\n";
  for (int i = 1; i <= 11; ++i) eleven += "line " + std::to_string(i) + "\n";
  struct Case {
    std::string name;
    std::string text;
    std::string piece;  // starts the line the message must name
  };
  const std::vector<Case> cases = {
      {"line of 61 characters", WithPage(5, "=== 5 x\nok\n" + std::string(60, 'x') + "y\n"),
       "xxxxy"},
      {"eleven lines", WithPage(5, eleven), "line 11"},
      {"tab", WithPage(5, "=== 5 x\nok\nTab\there\n"), "Tab"},
      {"character outside ASCII", WithPage(5, "=== 5 x\nok\nCaf\xC3\xA9\n"), "Caf"},
      {"page given twice", WithPage(8, "=== 7 again\nok\nok\n"), "=== 7 again"},
      {"page missing", WithPage(20, ""), "=== 21 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolRun run = RunMakeHelp(dir, c.text);
    EXPECT_EQ(run.status, 1);
    std::string where = "help.txt:" + std::to_string(LineOf(c.text, c.piece)) + ":";
    EXPECT_NE(run.errors.find(where), std::string::npos) << run.errors;
    EXPECT_EQ(dir.read("HELP.LES"), built);
  }
}

// HelpText with every page named: "=== 3 [Page3] Page title".
std::string NamedHelpText() {
  std::string text = HelpText();
  for (size_t p = kPages; p >= 1; --p) {
    const std::string marker = "=== " + std::to_string(p) + " ";
    text.replace(text.find(marker), marker.size(), marker + "[Page" + std::to_string(p) + "] ");
  }
  return text;
}

// The programs ask for a page by its name: the header holds a constant for each page, the names
// leave the help file as it was, and a name that is missing, malformed or given twice is refused
// with its line, leaving both files as they were.
TEST(HelpFile, MakeHelpNamesThePagesInAHeader) {
  TempDir dir;
  ASSERT_EQ(RunMakeHelp(dir, HelpText()).status, 0);
  const std::string unnamed = dir.read("HELP.LES");

  const std::string text = NamedHelpText();
  ToolRun ok = RunMakeHelp(dir, text, "help_pages.h");
  ASSERT_EQ(ok.status, 0) << ok.errors;
  EXPECT_EQ(dir.read("HELP.LES"), unnamed);
  const std::string header = dir.read("help_pages.h");
  EXPECT_NE(header.find("namespace kit::help {"), std::string::npos) << header;
  for (int p : {1, 17, 34}) {
    const std::string constant = "constexpr int kPage" + std::to_string(p) + " = " +
                                 std::to_string(p) + ";  // Page title\n";
    EXPECT_NE(header.find(constant), std::string::npos) << constant << header;
  }

  auto renamed = [&](int p, const std::string& name) {
    std::string changed = text;
    const std::string from = "[Page" + std::to_string(p) + "]";
    changed.replace(changed.find(from), from.size(), name);
    return changed;
  };
  struct Case {
    std::string name;
    std::string text;
    std::string piece;  // starts the line the message must name
  };
  const std::vector<Case> cases = {
      {"page without a name", renamed(9, ""), "=== 9 "},
      {"name given twice", renamed(12, "[Page4]"), "=== 12 "},
      {"name not an identifier", renamed(20, "[page 20]"), "=== 20 "},
      {"name not closed", renamed(21, "[Page21"), "=== 21 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("help_pages.h", header);
    ToolRun run = RunMakeHelp(dir, c.text, "help_pages.h");
    EXPECT_EQ(run.status, 1);
    std::string where = "help.txt:" + std::to_string(LineOf(c.text, c.piece)) + ":";
    EXPECT_NE(run.errors.find(where), std::string::npos) << run.errors;
    EXPECT_EQ(dir.read("HELP.LES"), unnamed);
    EXPECT_EQ(dir.read("help_pages.h"), header);
  }
}

}  // namespace
