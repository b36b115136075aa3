// The user's guide, doc/guide.md, cannot go stale. Each of its walks is a key script,
// doc/guide/WALK.keys, that this test runs through the driver on a fresh demo application (made
// on the guide's day) or in an empty directory, the date and the clock fixed. Each screen the
// script names (<Dump:NAME>) is made into an image by the project's own tool
// (tools/screen_image.h) and compared with the guide's picture doc/guide/WALK/NAME.svg; the
// printouts the guide quotes are looked for in the walk's PRN.TXT. After a deliberate change to
// what the screens show:
//
//   LORVEN_WRITE_GUIDE=1 ctest --test-dir build -R Guide
//
// makes the pictures again, and removes those that no walk makes any more. To watch a walk by
// hand (here the first, in a demo directory made on the guide's day):
//
//   LORVEN_DATE=2026-03-16 build/bin/lorven-demo /tmp/walk
//   export LORVEN_BACKEND=script LORVEN_DATE=2026-03-16 LORVEN_TIME=09:30:00
//   grep -v '^#' doc/guide/first-session.keys | (cd /tmp/walk && LORVEN_DUMP=screens.txt lorven)
//   build/bin/screen_svg /tmp/walk/screens.txt /tmp/walk
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "records/cp437.h"
#include "tests/support/e2e.h"
#include "tools/screen_image.h"

namespace {

namespace fs = std::filesystem;

// The day and time of every picture of the guide: the frame shows them.
const std::map<std::string, std::string> kGuideClock = {{"LORVEN_DATE", "2026-03-16"},
                                                        {"LORVEN_TIME", "09:30:00"}};

struct Walk {
  const char* name;
  bool demo;  // in a demo directory; otherwise in an empty one
};

void PrintTo(const Walk& walk, std::ostream* out) { *out << walk.name; }

const Walk kWalks[] = {
    {"first-session", true},
    {"own-application", false},
    {"rules", true},
};

fs::path Source() {
  const char* source = std::getenv("LORVEN_SOURCE");
  return source ? fs::path(source) : fs::path(".");
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The keys of a walk: its lines that are not comments.
std::string Keys(const std::string& script) {
  std::istringstream lines(script);
  std::string keys;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind('#', 0) != 0) keys += line + "\n";
  }
  return keys;
}

// A screen's rows of text, framed, to show what a step shows.
std::string Rows(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& row : rows) out += "  |" + row + "|\n";
  return out;
}

std::vector<std::string> Rows(const screenimage::Screen& screen) {
  std::vector<std::string> rows(kit::kRows);
  for (int row = 0; row < kit::kRows; ++row) {
    for (int col = 0; col < kit::kColumns; ++col) {
      records::AppendUtf8(rows[row],
                          records::Cp437ToUnicode(screen.cells[row * kit::kColumns + col].ch));
    }
  }
  return rows;
}

// A text with the blanks at the ends of its lines taken away: the guide's quotes of a printout
// need not keep them.
std::string WithoutTrailingBlanks(const std::string& text) {
  std::string out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  }
  return out;
}

// The text blocks of the guide that quote a walk's printout: a fenced block after the line
// "<!-- printout: WALK -->".
std::vector<std::string> QuotedPrintouts(const std::string& guide, const std::string& walk) {
  std::vector<std::string> blocks;
  const std::string marker = "<!-- printout: " + walk + " -->";
  for (size_t at = guide.find(marker); at != std::string::npos;
       at = guide.find(marker, at + marker.size())) {
    const size_t open = guide.find("```", at);
    const size_t first = guide.find('\n', open);
    const size_t close = guide.find("\n```", first);
    if (open == std::string::npos || first == std::string::npos || close == std::string::npos) {
      ADD_FAILURE() << "doc/guide.md: no fenced block after " << marker;
      break;
    }
    blocks.push_back(guide.substr(first + 1, close - first));
  }
  return blocks;
}

class GuideWalkTest : public ::testing::TestWithParam<Walk> {};

TEST_P(GuideWalkTest, ScreensAreTheGuidesPictures) {
  const Walk& walk = GetParam();
  const fs::path script = Source() / "doc" / "guide" / (std::string(walk.name) + ".keys");
  const fs::path pictures = Source() / "doc" / "guide" / walk.name;
  const std::string keys = Keys(ReadFile(script));
  ASSERT_FALSE(keys.empty()) << script << " holds no keys";

  testsupport::TempDir base;
  const std::string dir = base.file("data");
  if (walk.demo) {
    const testsupport::RunResult made =
        testsupport::RunScripted(base.path(), "lorven-demo", {"data"}, "", kGuideClock);
    ASSERT_EQ(made.status, 0) << made.stderrText;
  } else {
    fs::create_directory(dir);
  }
  std::map<std::string, std::string> env = kGuideClock;
  env["LORVEN_DUMP"] = base.file("screens");
  const testsupport::RunResult run = testsupport::RunScripted(dir, "lorven", {}, keys, env, 300);
  // Every walk ends by leaving the system; one that runs out of keys shows where it stopped.
  ASSERT_EQ(run.status, 0) << "walk " << walk.name << " did not end by leaving the system; "
                           << run.stderrText << "its last screen:\n"
                           << (run.screens.empty() ? "" : Rows(run.screens.back().text));

  const screenimage::Dumps dumps = screenimage::ReadDumps(base.read("screens"));
  ASSERT_EQ(dumps.error, "");
  const screenimage::Images images = screenimage::ImagesOf(dumps.screens);
  ASSERT_EQ(images.error, "") << "walk " << walk.name;
  ASSERT_FALSE(images.files.empty()) << "walk " << walk.name << " names no screen";

  const bool write = std::getenv("LORVEN_WRITE_GUIDE") != nullptr;
  if (write) fs::create_directories(pictures);
  std::set<std::string> made;
  for (const auto& [file, svg] : images.files) {
    made.insert(file);
    const fs::path path = pictures / file;
    if (ReadFile(path) == svg) continue;
    if (write) {
      std::ofstream(path, std::ios::binary) << svg;
      continue;
    }
    const std::string step = file.substr(0, file.size() - 4);
    const screenimage::Screen* screen = nullptr;
    for (const screenimage::Screen& s : dumps.screens) {
      if (s.label == step) screen = &s;
    }
    ADD_FAILURE() << "walk " << walk.name << ", step " << step << ": the screen is not the picture "
                  << path << " (LORVEN_WRITE_GUIDE=1 makes it again); it shows now:\n"
                  << (screen ? Rows(Rows(*screen)) : "");
  }
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(pictures, ec)) {
    const std::string file = entry.path().filename().string();
    if (made.count(file)) continue;
    if (write) {
      fs::remove(entry.path());
    } else {
      ADD_FAILURE() << entry.path() << ": no step of walk " << walk.name
                    << " makes this picture (LORVEN_WRITE_GUIDE=1 removes it)";
    }
  }

  const std::string printed = "\n" + WithoutTrailingBlanks(ReadFile(dir + "/PRN.TXT"));
  for (const std::string& quoted :
       QuotedPrintouts(ReadFile(Source() / "doc" / "guide.md"), walk.name)) {
    EXPECT_NE(printed.find("\n" + WithoutTrailingBlanks(quoted)), std::string::npos)
        << "walk " << walk.name << ": doc/guide.md quotes a printout that PRN.TXT does not hold:\n"
        << quoted;
  }
}

// Test names of the walks: first-session as first_session.
std::string WalkName(const ::testing::TestParamInfo<Walk>& walk) {
  std::string name = walk.param.name;
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(GuideWalks, GuideWalkTest, ::testing::ValuesIn(kWalks), WalkName);

// The guide shows only pictures that a walk makes, and every picture a walk makes is in it; the
// README points to it.
TEST(Guide, ShowsThePicturesOfItsWalks) {
  const std::string guide = ReadFile(Source() / "doc" / "guide.md");
  ASSERT_FALSE(guide.empty());
  std::set<std::string> shown;
  const std::regex image(R"re(!\[[^\]]*\]\(([^)\s]+)\)|<img[^>]*\ssrc="([^"]+)")re");
  for (auto it = std::sregex_iterator(guide.begin(), guide.end(), image);
       it != std::sregex_iterator(); ++it) {
    const std::string path = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
    shown.insert(path);
    EXPECT_TRUE(fs::is_regular_file(Source() / "doc" / path))
        << "doc/guide.md shows " << path << ", which is not a picture of a walk";
    bool ofAWalk = false;
    for (const Walk& walk : kWalks) {
      const std::string prefix = std::string("guide/") + walk.name + "/";
      ofAWalk = ofAWalk || (path.rfind(prefix, 0) == 0 && path.size() > prefix.size() + 4 &&
                            path.compare(path.size() - 4, 4, ".svg") == 0 &&
                            path.find('/', prefix.size()) == std::string::npos);
    }
    EXPECT_TRUE(ofAWalk) << "doc/guide.md shows " << path
                         << ": every picture of the guide is a screen of a walk, doc/guide/WALK/";
  }
  for (const Walk& walk : kWalks) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Source() / "doc" / "guide" / walk.name, ec)) {
      const std::string path =
          std::string("guide/") + walk.name + "/" + entry.path().filename().string();
      EXPECT_TRUE(shown.count(path)) << "doc/guide.md does not show " << path;
    }
  }
  EXPECT_NE(ReadFile(Source() / "README.md").find("(doc/guide.md)"), std::string::npos)
      << "the README links the guide";
}

}  // namespace
