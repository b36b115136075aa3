// kill -9 in the middle of any write path of write_paths.h: right after each of its calls that
// change files in turn (and before the first), and at random moments. Afterwards, and after the
// next start where a journal is to finish a change, every file is the old one or the new one,
// complete, the usage counts agree with the programs, and nothing but a known scratch file is
// left over. Ended instead by a signal it can catch, the program leaves no scratch file at all.
//
// The random moments come from a seed printed with the result; LORVEN_KILL_SEED=n replays a
// run, and LORVEN_KILL_ROUNDS=n tries more moments per path (8 by default).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "records/scratch_files.h"
#include "tests/e2e/write_paths.h"
#include "tests/support/e2e.h"
#include "tests/support/file_calls.h"

namespace {

using testsupport::RunResult;
using writepaths::Files;
using writepaths::Joined;
using writepaths::WritePath;

constexpr int kKilled = 128 + 9;

unsigned EnvNumber(const char* name, unsigned otherwise) {
  const char* v = std::getenv(name);
  return v && *v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : otherwise;
}

// The path run whole on its starting files with its calls counted, then its next start: the
// calls it made, the files it left and how long its run took.
struct CountedRun {
  int64_t calls = 0;
  Files after;
  std::chrono::steady_clock::duration took{};
};

class KillPoints : public ::testing::TestWithParam<WritePath> {
 protected:
  static CountedRun RunCounted(const testsupport::TempDir& dir, const WritePath& path,
                               const Files& before) {
    const std::string counts = dir.file(".calls");
    writepaths::Lay(dir, before);
    CountedRun counted;
    const auto started = std::chrono::steady_clock::now();
    const RunResult clean =
        testsupport::RunScripted(dir.path(), path.run.program, path.run.args, path.run.script,
                                 testsupport::CountingFileCalls(counts));
    counted.took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(clean.status, 0) << clean.stderrText;
    counted.calls = testsupport::TakeFileCallCounts(counts).all;
    writepaths::RunNext(dir, path);
    counted.after = writepaths::Snapshot(dir);
    return counted;
  }

  // What a kill left, after the next start where there is one.
  void CheckAfterKill(const testsupport::TempDir& dir, const WritePath& path, const Files& before,
                      const Files& after) {
    if (path.next) {
      const RunResult next = writepaths::RunNext(dir, path);
      EXPECT_LT(next.status, 128) << next.stderrText;
    }
    const Files now = writepaths::Snapshot(dir);
    EXPECT_EQ(Joined(writepaths::NeitherOldNorNew(now, before, after, path.scratch, path.printed,
                                                  writepaths::Cut::kAnywhere)),
              "");
    EXPECT_EQ(writepaths::UsageCountsDisagree(now), "");
  }
};

TEST_P(KillPoints, KilledAtAnyCallOrMomentEveryFileIsTheOldOrTheNewOne) {
  const WritePath& path = GetParam();
  testsupport::TempDir dir;
  const std::string counts = dir.file(".calls");
  const Files before = writepaths::StartingFiles(path);

  const CountedRun counted = RunCounted(dir, path, before);
  if (HasFailure()) return;
  const int64_t calls = counted.calls;
  const Files& after = counted.after;
  const auto took = counted.took;

  // Right after each call (0: before the first).
  for (int64_t k = 0; k <= calls; ++k) {
    SCOPED_TRACE(testing::Message() << path.id << ": killed after call " << k << " of " << calls);
    writepaths::Lay(dir, before);
    const RunResult r =
        testsupport::RunScripted(dir.path(), path.run.program, path.run.args, path.run.script,
                                 testsupport::KilledAfterFileCall(counts, k));
    testsupport::TakeFileCallCounts(counts);
    EXPECT_EQ(r.status, kKilled) << r.stderrText;
    CheckAfterKill(dir, path, before, after);
    if (HasFailure()) return;
  }

  // At random moments of the run. A program whose driver is killed ends only once it has taken
  // the hang-up that follows, maybe after the files are looked at, so the driver is killed only
  // at its calls above, where the program that makes the call dies.
  const unsigned seed = EnvNumber("LORVEN_KILL_SEED", 1987);
  const unsigned rounds = path.run.program == "lorven" ? 0 : EnvNumber("LORVEN_KILL_ROUNDS", 8);
  std::mt19937 random(seed);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(took).count();
  std::uniform_int_distribution<long long> moment(0, span + span / 5);
  for (unsigned round = 0; round < rounds; ++round) {
    const long long at = moment(random);
    SCOPED_TRACE(testing::Message() << path.id << ": killed after " << at << " us (seed " << seed
                                    << ", round " << round << ")");
    writepaths::Lay(dir, before);
    testsupport::RunScriptedKilled(dir.path(), path.run.program, path.run.args, path.run.script,
                                   static_cast<int>(at));
    CheckAfterKill(dir, path, before, after);
    if (HasFailure()) return;
  }
  std::printf(
      "%s: %lld kill points at its calls, %u at random moments (seed %u; "
      "LORVEN_KILL_SEED=%u replays them)\n",
      path.id.c_str(), static_cast<long long>(calls + 1), rounds, seed, seed);
  RecordProperty("kill_points", static_cast<int>(calls + 1 + rounds));
}

// Ended right after each call by a signal it can catch (termination, hang-up and Ctrl-C in turn),
// the program takes its scratch files with it: none is left for the next start to clear away.
TEST_P(KillPoints, EndedBySignalAtAnyCallItLeavesNoScratchFile) {
  constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
  const WritePath& path = GetParam();
  testsupport::TempDir dir;
  const std::string counts = dir.file(".calls");
  const Files before = writepaths::StartingFiles(path);

  const CountedRun counted = RunCounted(dir, path, before);
  if (HasFailure()) return;
  const int64_t calls = counted.calls;
  const Files& after = counted.after;

  for (int64_t k = 0; k <= calls; ++k) {
    const int sig = kSignals[k % 3];
    SCOPED_TRACE(testing::Message()
                 << path.id << ": " << strsignal(sig) << " after call " << k << " of " << calls);
    writepaths::Lay(dir, before);
    const RunResult r =
        testsupport::RunScripted(dir.path(), path.run.program, path.run.args, path.run.script,
                                 testsupport::KilledAfterFileCall(counts, k, sig));
    testsupport::TakeFileCallCounts(counts);
    EXPECT_EQ(r.status, 128 + sig) << r.stderrText;
    for (const auto& [name, bytes] : writepaths::Snapshot(dir)) {
      EXPECT_FALSE(records::IsScratchFileName(name)) << name << " was left";
    }
    CheckAfterKill(dir, path, before, after);
    if (HasFailure()) return;
  }
  std::printf("%s: %lld points ended by a signal it can catch\n", path.id.c_str(),
              static_cast<long long>(calls + 1));
}

INSTANTIATE_TEST_SUITE_P(WritePaths, KillPoints, ::testing::ValuesIn(writepaths::WritePaths()),
                         [](const auto& row) { return row.param.id; });

}  // namespace
