// A disk that fails at any call of any write path: each path of write_paths.h is run once to
// count its calls that change files (opens for writing, writes, flushes, renames, removals), then
// again with each of those calls failing in turn, with ENOSPC and with EIO. Every time the
// program must not crash, every file must be the old one or the new one, complete, no scratch
// file may be left, and when the files are not all the new ones the user must have been told, in
// the system's style (a message acknowledged with a key; the driver's word on the terminal). A
// change that the journal holds is finished by the next start, and the usage counts agree.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <regex>
#include <string>

#include "records/program_changes.h"
#include "tests/e2e/write_paths.h"
#include "tests/support/e2e.h"
#include "tests/support/file_calls.h"

namespace {

using testsupport::FileCall;
using testsupport::RunResult;
using writepaths::Files;
using writepaths::Joined;
using writepaths::WritePath;

// The script with a screen dump before every key, so that every message shown is seen.
std::string WithDumps(const std::string& script) {
  std::string out;
  for (size_t i = 0; i < script.size();) {
    size_t n = 1;
    if (script[i] == '<') {
      const size_t close = script.find('>', i);
      if (close != std::string::npos) n = close - i + 1;
    }
    out += "<Dump>" + script.substr(i, n);
    i += n;
  }
  return out + "<Dump>";
}

// A message on the prompt line waiting for its key, or the driver's word.
bool Told(const RunResult& r) {
  for (const testsupport::ScreenDump& s : r.screens) {
    if (s.row(23).find("Press any key to continue") != std::string::npos) return true;
  }
  // "lorven: ", or with the command's word: "lorven import: ".
  static const std::regex driverWord("(^|\n)lorven( [a-z]+)?: ");
  return std::regex_search(r.stderrText, driverWord);
}

RunResult RunStart(const testsupport::TempDir& dir, const writepaths::Start& start,
                   const std::map<std::string, std::string>& env) {
  return testsupport::RunScripted(dir.path(), start.program, start.args, WithDumps(start.script),
                                  env);
}

class DiskFaults : public ::testing::TestWithParam<WritePath> {
 protected:
  // One failure point. The user who is told looks at the screen and leaves, Esc after Esc. A
  // failure that nobody is told of must have done no harm: the run with all of the user's keys
  // then ends with the new files.
  void TryFailure(const testsupport::TempDir& dir, const WritePath& path, const Files& before,
                  const Files& after, FileCall call, int64_t n, int error) {
    const std::string counts = dir.file(".calls");
    writepaths::Lay(dir, before);
    RunResult r = RunStart(dir, path.run,
                           testsupport::FailingFileCall(counts, call, n, error, "<Dump><Esc>"));
    EXPECT_GT(testsupport::TakeFileCallCounts(counts).failed, 0) << "the call was not made";
    EXPECT_LT(r.status, 128) << "ended by a signal\n" << r.stderrText;
    if (!Told(r)) {
      writepaths::Lay(dir, before);
      r = RunStart(dir, path.run, testsupport::FailingFileCall(counts, call, n, error));
      testsupport::TakeFileCallCounts(counts);
      EXPECT_LT(r.status, 128) << "ended by a signal\n" << r.stderrText;
      const Files now = writepaths::Snapshot(dir);
      if (now != after && !Told(r)) {
        ADD_FAILURE() << "not told, and not the new files: "
                      << Joined(writepaths::NeitherOldNorNew(now, after, after));
      }
    }
    // Every file is the old or the new one; but while a committed journal waits, the files it
    // names may be half way, since the next start finishes them.
    const Files now = writepaths::Snapshot(dir);
    if (!path.next || !now.count(records::kJournalName)) {
      EXPECT_EQ(Joined(writepaths::NeitherOldNorNew(now, before, after, {}, path.printed)), "");
    }
    Files finished = now;
    if (path.next) {
      const RunResult next = RunStart(dir, *path.next, {});
      EXPECT_LT(next.status, 128) << next.stderrText;
      finished = writepaths::Snapshot(dir);
      EXPECT_EQ(Joined(writepaths::NeitherOldNorNew(finished, before, after)), "");
    }
    EXPECT_EQ(writepaths::UsageCountsDisagree(finished), "");
  }
};

TEST_P(DiskFaults, EveryCallThatFailsLeavesTheOldOrTheNewFilesAndIsTold) {
  const WritePath& path = GetParam();
  testsupport::TempDir dir;
  const std::string counts = dir.file(".calls");
  const Files before = writepaths::StartingFiles(path);

  // The run without faults: the new files, and the calls that made them.
  writepaths::Lay(dir, before);
  const RunResult clean = RunStart(dir, path.run, testsupport::CountingFileCalls(counts));
  ASSERT_EQ(clean.status, 0) << clean.stderrText;
  const testsupport::FileCallCounts calls = testsupport::TakeFileCallCounts(counts);
  if (path.next) RunStart(dir, *path.next, {});
  const Files after = writepaths::Snapshot(dir);
  for (const std::string& name : path.changes) {
    EXPECT_NE(before.count(name) ? before.at(name) : "-", after.count(name) ? after.at(name) : "-")
        << name << " is not changed by the run itself";
  }
  ASSERT_GT(calls.all, 0);

  int points = 0;
  for (const FileCall call : testsupport::kFileCalls) {
    for (int64_t n = 1; n <= calls.of(call); ++n) {
      for (const int error : {ENOSPC, EIO}) {
        SCOPED_TRACE(testing::Message()
                     << path.id << ": " << testsupport::FileCallName(call) << " " << n << " of "
                     << calls.of(call) << " fails with " << (error == EIO ? "EIO" : "ENOSPC"));
        ++points;
        TryFailure(dir, path, before, after, call, n, error);
        if (HasFailure()) return;
      }
    }
  }
  std::printf(
      "%s: %d failure points tried (%lld calls that change files, each with ENOSPC and EIO)\n",
      path.id.c_str(), points, static_cast<long long>(calls.all));
  RecordProperty("failure_points", points);
}

INSTANTIATE_TEST_SUITE_P(WritePaths, DiskFaults, ::testing::ValuesIn(writepaths::WritePaths()),
                         [](const auto& row) { return row.param.id; });

}  // namespace
