// The states a power cut may leave, built from recordings as the fault shim writes them: what
// was flushed stays, anything else may be lost, alone or with the rest.
#include "tests/support/power_cuts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using testsupport::DirectoryFiles;

// A directory as "NAME=bytes NAME=bytes", in the order of the names.
std::string Shown(const DirectoryFiles& files) {
  std::string out;
  for (const auto& [name, bytes] : files) out += (out.empty() ? "" : " ") + name + "=" + bytes;
  return out;
}

std::set<std::string> StatesAfter(const std::string& recording, size_t point) {
  const DirectoryFiles before = {{"F", "old"}};
  std::set<std::string> states;
  for (const auto& s : testsupport::PowerCutStates(
           testsupport::ParseFileRecording(recording, before), before, point)) {
    states.insert(Shown(s.files));
  }
  return states;
}

// The replacement's order, and what each missing flush of it would leave.
const std::string kReplacement =
    "open S 7 new keep\nwrite 7 0 3\nnew\nsync 7\nrename S F 7\nsyncdir\n";
const std::string kRenameUnflushed = "open S 7 new keep\nwrite 7 0 3\nnew\nrename S F 7\nsyncdir\n";

TEST(PowerCuts, WhatWasFlushedStaysAndAnythingElseMayBeLost) {
  const struct {
    const char* what;
    std::string recording;
    size_t point;
    std::set<std::string> states;
  } cases[] = {
      {"a replacement before its rename", kReplacement, 3, {"F=old", "F=old S=new"}},
      {"a replacement renamed, its directory not flushed",
       kReplacement,
       4,
       {"F=new", "F=old", "F=old S=new"}},
      {"a replacement done", kReplacement, 5, {"F=new"}},
      // Renamed before its data was flushed: a cut may leave the new name on an empty file.
      {"a rename of what was never flushed", kRenameUnflushed, 4, {"F=new", "F="}},
      {"a write in place not flushed",
       "open F 3 old keep\nwrite 3 0 3\nnew\n",
       1,
       {"F=new", "F=old"}},
      {"a write in place flushed", "open F 3 old keep\nwrite 3 0 3\nnew\nsync 3\n", 2, {"F=new"}},
      // Written at 0 and at 3, neither flushed: either may reach the disk without the other.
      {"two writes not flushed",
       "open F 3 old keep\nwrite 3 0 3\nNEW\nwrite 3 3 1\n!\n",
       2,
       {"F=NEW!", "F=old", "F=NEW", "F=old!"}},
      {"a file emptied by its open, not flushed", "open F 3 old trunc\n", 1, {"F=", "F=old"}},
      {"a removal not flushed", "unlink F\n", 1, {"", "F=old"}},
      {"a removal flushed", "unlink F\nsyncdir\n", 2, {""}},
      // The number of a removed file comes back for a new one: the write goes to the new file.
      {"a number used again",
       "open T 9 new keep\nunlink T\nopen G 9 new keep\nwrite 9 0 1\ng\nsync 9\nsyncdir\n",
       6,
       {"F=old G=g"}},
      {"a length set, not flushed",
       "open F 3 old keep\nreserve 3 5\ntruncate 3 2\n",
       2,
       {std::string("F=ol"), std::string("F=old\0\0", 7), "F=old"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(StatesAfter(c.recording, c.point), c.states);
  }
}

// Beyond so many unflushed changes, not every combination: all kept, all lost, and each alone
// lost or alone kept.
TEST(PowerCuts, ManyUnflushedChangesGiveTheStatesOfEachAlone) {
  const size_t writes = testsupport::kEveryCombinationUpTo + 1;
  std::string recording = "open F 3 old keep\n";
  for (size_t k = 0; k < writes; ++k) recording += "write 3 " + std::to_string(k) + " 1\n#\n";
  const DirectoryFiles before = {{"F", std::string(writes, '.')}};
  const auto states = testsupport::PowerCutStates(
      testsupport::ParseFileRecording(recording, before), before, writes);
  EXPECT_EQ(states.size(), 2 + 2 * writes);
}

TEST(PowerCuts, ARecordingReadsItsNamesWritesAndKeys) {
  const DirectoryFiles before = {{"A B", "x"}};
  const testsupport::FileRecording r = testsupport::ParseFileRecording(
      "key\nopen A%20B 4 old keep\nwrite 4 1 2\n\n\n\nkey\nsyncdir\n", before);
  ASSERT_EQ(r.calls.size(), 2u);
  EXPECT_EQ(r.calls[0].Describe(), "write A B at 1, 2 bytes");
  EXPECT_EQ(r.calls[0].bytes, "\n\n");
  EXPECT_EQ(r.keys, (std::vector<size_t>{0, 1}));
  EXPECT_EQ(testsupport::Replay(r, before, 2, {}), (DirectoryFiles{{"A B", "x\n\n"}}));
}

}  // namespace
