// A program change is all or nothing on disk, also when it is killed at any moment and the next
// start finishes what was committed.
#include "records/program_changes.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "records/bytes.h"
#include "records/record_file.h"
#include "tests/records/faulty_disk.h"
#include "tests/records/in_temp_dir.h"

namespace {

using records::Bytes;
using records::ProgramChange;

constexpr int kDefinitionLength = 92;  // a chart record; its usage count at byte 88

class ProgramChangesTest : public InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    LayOld();
  }
  void LayOld() {
    Bytes charts(3 * kDefinitionLength, 'c');
    for (int k = 0; k < 3; ++k) records::PutInt16(charts.data() + k * kDefinitionLength + 88, 1);
    WriteBytes("GLORVEN", charts);
    WriteBytes("PLORVEN", Bytes(52, 'o'));
    WriteBytes("OLD.DAT", Bytes(256, 'x'));
    Remove("NEW.DAT");
  }

  // Renaming OLD to NEW: the new file, a new PLORVEN, the old file gone, two counts changed.
  static ProgramChange Rename() {
    ProgramChange change;
    change.writeName = "NEW.DAT";
    change.programFile = Bytes(512, 'n');
    change.removeName = "OLD.DAT";
    change.programsFile = Bytes(104, 'p');
    change.counts = {{"GLORVEN", kDefinitionLength, 88, 1, 0},
                     {"GLORVEN", kDefinitionLength, 88, 3, 2}};
    return change;
  }

  int Count(int record) {
    const Bytes charts = ReadBytes("GLORVEN");
    return records::GetInt16(charts.data() + (record - 1) * kDefinitionLength + 88);
  }
  bool IsOld() {
    return Exists("OLD.DAT") && !Exists("NEW.DAT") && ReadBytes("PLORVEN") == Bytes(52, 'o') &&
           Count(1) == 1 && Count(2) == 1 && Count(3) == 1;
  }
  bool IsNew() {
    return !Exists("OLD.DAT") && ReadBytes("NEW.DAT") == Bytes(512, 'n') &&
           ReadBytes("PLORVEN") == Bytes(104, 'p') && Count(1) == 0 && Count(2) == 1 &&
           Count(3) == 2;
  }
  bool NoScratchLeft() {
    return !Exists(records::kJournalName) && !Exists(records::kJournalScratchName) &&
           !Exists("LVPROG.NEW") && !Exists("PLORVEN.NEW");
  }
};

TEST_F(ProgramChangesTest, JournalDecodesOnlyWhenWhole) {
  const Bytes journal = records::EncodeJournal(Rename());
  EXPECT_EQ(records::DecodeJournal(journal), Rename());
  // Cuts at every length from empty to one byte short; the full length is left out because it must
  // decode.
  for (size_t cut = 0; cut < journal.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_FALSE(records::DecodeJournal(records::ByteView(journal.data(), cut)));
  }
  Bytes longer = journal;
  longer.push_back(0);
  EXPECT_FALSE(records::DecodeJournal(longer));
}

TEST_F(ProgramChangesTest, CommitAppliesEverythingAndLeavesNoScratch) {
  ASSERT_TRUE(records::CommitProgramChange(Rename()));
  EXPECT_TRUE(IsNew());
  EXPECT_TRUE(NoScratchLeft());
}

TEST_F(ProgramChangesTest, RecoveryFinishesACommittedChangeAndDropsAnUncommittedOne) {
  // The bytes are a whole, valid journal, so only the name it lies under tells recovery that the
  // change was not committed.
  WriteBytes(records::kJournalScratchName, records::EncodeJournal(Rename()));
  ASSERT_TRUE(records::RecoverProgramChange());
  EXPECT_TRUE(IsOld());
  EXPECT_TRUE(NoScratchLeft());

  // Starts from the old state that the first half has just been checked to leave.
  WriteBytes(records::kJournalName, records::EncodeJournal(Rename()));
  ASSERT_TRUE(records::RecoverProgramChange());
  EXPECT_TRUE(IsNew());
  EXPECT_TRUE(NoScratchLeft());
  // Applying it again changes nothing.
  WriteBytes(records::kJournalName, records::EncodeJournal(Rename()));
  // OLD.DAT is already gone here, so recovery has to succeed without a file to remove.
  ASSERT_TRUE(records::RecoverProgramChange());
  EXPECT_TRUE(IsNew());
}

TEST_F(ProgramChangesTest, ADamagedCommittedJournalIsKeptNotApplied) {
  const Bytes journal = records::EncodeJournal(Rename());
  WriteBytes(records::kJournalName, Bytes(journal.begin(), journal.begin() + 40));
  EXPECT_FALSE(records::RecoverProgramChange());
  EXPECT_TRUE(Exists(records::kJournalName));
  EXPECT_TRUE(IsOld());
}

// A power cut keeps only what was flushed, and the journal is what finishes a change cut short:
// so each step is on the disk before the journal goes, by a commit and by a recovery alike. A
// count written in place is flushed after its write, the old program file's removal by a flush
// of its directory after it.
TEST_F(ProgramChangesTest, EveryStepIsOnTheDiskBeforeTheJournalIsRemoved) {
  for (const bool recovery : {false, true}) {
    SCOPED_TRACE(recovery ? "recovery" : "commit");
    LayOld();
    if (recovery) WriteBytes(records::kJournalName, records::EncodeJournal(Rename()));
    std::vector<std::string> log;
    {
      const auto disk = FaultyDisk::Watching();
      ASSERT_TRUE(recovery ? records::RecoverProgramChange()
                           : records::CommitProgramChange(Rename()));
      log = disk.Log();
    }
    ASSERT_TRUE(IsNew());
    auto at = [&](const std::string& line, size_t from) {
      for (size_t i = from; i < log.size(); ++i) {
        if (log[i] == line) return i;
      }
      return log.size();
    };
    const size_t removed = at("unlink " + std::string(records::kJournalName), 0);
    ASSERT_LT(removed, log.size()) << testing::PrintToString(log);
    int counts = 0;
    for (size_t i = 0; i < removed; ++i) {
      if (log[i] == "write GLORVEN") {
        ++counts;
        EXPECT_LT(at("sync-data GLORVEN", i), removed) << "a count not flushed: call " << i;
      }
      if (log[i] == "unlink OLD.DAT") {
        EXPECT_LT(at("sync-directory .", i), removed) << "the removal not flushed: call " << i;
      }
    }
    EXPECT_EQ(counts, 2) << testing::PrintToString(log);
    EXPECT_LT(at("unlink OLD.DAT", 0), removed) << testing::PrintToString(log);
  }
}

TEST_F(ProgramChangesTest, KilledAtAnyMomentTheNextStartFindsTheOldOrTheNewProgram) {
  const Bytes charts = ReadBytes("GLORVEN");
  std::mt19937 random(11);
  int sawOld = 0, sawNew = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    // A round that reached the new state leaves counts 0, 1, 2 and no OLD.DAT, so every file is
    // put back; a leftover NEW.DAT would make IsOld() fail.
    WriteBytes("GLORVEN", charts);
    WriteBytes("PLORVEN", Bytes(52, 'o'));
    WriteBytes("OLD.DAT", Bytes(256, 'x'));
    Remove("NEW.DAT");
    const pid_t child = fork();
    // _exit ends the child at once, without running the rest of the test or the exit handlers
    // inherited from the parent.
    if (child == 0) _exit(records::CommitProgramChange(Rename()) ? 0 : 1);
    // Waits 0 to 4000 microseconds; the seed fixes the delays, but scheduling still shifts where
    // the kill lands.
    usleep(std::uniform_int_distribution<unsigned>(0, 4000)(random));
    kill(child, SIGKILL);
    int status;
    // Recovery may start only once the child is gone, or both could be writing the same files.
    waitpid(child, &status, 0);
    ASSERT_TRUE(records::RecoverProgramChange());
    const bool old = IsOld(), now = IsNew();
    EXPECT_TRUE(old || now);
    sawOld += old;
    sawNew += now;
    EXPECT_TRUE(NoScratchLeft());
  }
  // Recorded rather than asserted, since timing decides how the 40 rounds split.
  RecordProperty("old", sawOld);
  RecordProperty("new", sawNew);
}

}  // namespace
