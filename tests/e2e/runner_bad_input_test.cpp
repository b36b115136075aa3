// LVRUN on what it was not meant to be given: no programs, a missing, cut or changed program
// file, data files of another layout. Each is told (or, without programs, the runner ends
// without a word), nothing crashes, and no file loses anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "tests/e2e/runner_fixture.h"

namespace {

using runtest::Record;
using runtest::Records;
using testsupport::RunResult;

constexpr size_t kLine = 256;

class BadInput : public runtest::Runner {
 protected:
  void SetUp() override {
    Runner::SetUp();
    MakePrograms({{"FORM", 1, "2"}});
    program = dir.read("FORM.DAT");
    dir.write("D1000", Records({Record("A1", "ANCHOR", "   1")}));
    data = dir.read("D1000");
  }
  // Character p (from 1) of line n (from 1) of the program file.
  static void SetChar(std::string& file, size_t n, size_t p, int c) {
    file[(n - 1) * kLine + p] = static_cast<char>(c);
  }
  // Into the program, its item, and out again at every question.
  RunResult RunProgram() { return Run("<Enter><Dump:told><Esc><Esc><Esc><Esc>"); }
  std::string program;
  std::string data;
};

TEST_F(BadInput, WithoutProgramsTheRunnerEndsWithoutAWord) {
  for (const char* plorven : {"missing", "empty"}) {
    SCOPED_TRACE(plorven);
    if (std::string(plorven) == "missing") {
      dir.remove("PLORVEN");
    } else {
      dir.write("PLORVEN", "");
    }
    const RunResult r = Run("<Esc>");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.screens.empty());
    EXPECT_FALSE(dir.exists("PLORVEN") && std::string(plorven) == "missing");
  }
}

TEST_F(BadInput, AProgramsFileThatCannotBeReadIsTold) {
  dir.remove("PLORVEN");
  std::filesystem::create_directory(dir.file("PLORVEN"));
  const RunResult r = Run("<Esc>");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Told(r, "PLORVEN CANNOT BE READ  "));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("PLORVEN")));
}

TEST_F(BadInput, AProgramFileThatCannotBeReadIsTold) {
  dir.remove("FORM.DAT");
  std::filesystem::create_directory(dir.file("FORM.DAT"));
  const RunResult r = RunProgram();
  EXPECT_EQ(r.status, 0) << Screens(r);
  EXPECT_TRUE(designertest::ShowsMessage(Shot(r, "told"), "FORM.DAT CANNOT BE READ  "));
}

TEST_F(BadInput, AMissingProgramFileIsToldAndTheListComesBack) {
  dir.remove("FORM.DAT");
  const RunResult r = Run("<Enter><Dump:told> <Dump:list><Esc>");
  ASSERT_EQ(r.status, 0) << Screens(r);
  EXPECT_TRUE(designertest::ShowsMessage(Shot(r, "told"), "MISSING DATA FILE : FORM.DAT"));
  EXPECT_EQ(Shot(r, "list").at(3, 5, 4), "FORM");
  EXPECT_FALSE(dir.exists("FORM.DAT"));
}

TEST_F(BadInput, AProgramFileThatNamesWhatItDoesNotHoldIsRefused) {
  // Lines: 1 header, 2..9 the file block, 10..12 the screen block, 13 the item.
  ASSERT_EQ(program.size(), 13 * kLine);
  struct Case {
    const char* name;
    std::function<void(std::string&)> change;
  } cases[] = {
      {"an item on screen 2 of 1", [](std::string& f) { SetChar(f, 13, 6, 33 + 2); }},
      {"an item on file 3 of 1", [](std::string& f) { SetChar(f, 13, 7, 33 + 3); }},
      {"a key field of 150", [](std::string& f) { SetChar(f, 10, 26, 33 + 150); }},
      {"a column of 200", [](std::string& f) { SetChar(f, 10, 29, 33 + 200); }},
      {"an operator of 9", [](std::string& f) { SetChar(f, 11, 6, 33 + 9); }},
      {"a number of 12 digits", [](std::string& f) { SetChar(f, 9, 5 + 2, 33 + 12); }},
      {"cut inside a line", [](std::string& f) { f.resize(12 * kLine + 20); }},
      {"cut inside the screen block", [](std::string& f) { f.resize(11 * kLine); }},
      {"cut inside the file block", [](std::string& f) { f.resize(5 * kLine); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string changed = program;
    c.change(changed);
    dir.write("FORM.DAT", changed);
    const RunResult r = RunProgram();
    EXPECT_EQ(r.status, 0) << Screens(r);
    EXPECT_TRUE(designertest::ShowsMessage(Shot(r, "told"), "PROGRAM FILE FORM.DAT IS DAMAGED  "));
    EXPECT_EQ(dir.read("D1000"), data);
    EXPECT_EQ(dir.read("FORM.DAT"), changed);
  }
}

// The program file cut at every length and with bytes changed at random: whatever runs, the
// runner ends normally and the data file keeps its record.
TEST_F(BadInput, AnyCutOrChangeOfTheProgramFileHarmsNothing) {
  for (size_t length = 0; length <= program.size(); length += 83) {
    SCOPED_TRACE(length);
    dir.write("FORM.DAT", program.substr(0, length));
    const RunResult r = RunProgram();
    EXPECT_EQ(r.status, 0) << Screens(r);
    EXPECT_EQ(dir.read("D1000"), data);
  }
  std::mt19937 random(9);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    std::string changed = program;
    for (int k = 0; k < 4; ++k) {
      changed[std::uniform_int_distribution<size_t>(0, changed.size() - 1)(random)] =
          static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    }
    dir.write("FORM.DAT", changed);
    const RunResult r = RunProgram();
    EXPECT_TRUE(r.status == 0 || r.status == 99) << Screens(r);  // 99: it asked for more keys
    // A record may be written only through the screen, and the script types no key that saves.
    EXPECT_EQ(dir.read("D1000").size() % 240, 0u);
  }
}

TEST_F(BadInput, ADataFileOfAnotherLayoutIsToldAndLeftAlone) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a length that is not a multiple of 240", data + "ABC"},
      {"records of another length", std::string(1, '\x10') + data.substr(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("D1000", c.bytes);
    const RunResult r = RunProgram();
    ASSERT_EQ(r.status, 0) << Screens(r);
    EXPECT_TRUE(designertest::ShowsMessage(Shot(r, "told"), "D1000 DOES NOT MATCH STOCK  "));
    EXPECT_EQ(dir.read("D1000"), c.bytes);
  }
}

}  // namespace
