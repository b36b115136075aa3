// A power cut at any point of any write path of write_paths.h. Each path runs once with every call
// that changes a file recorded (the fault shim); from the recording and the directory before the
// run, each point after a call gets the states a disk may hold after a cut there (what was flushed
// kept, any of the rest lost: tests/support/power_cuts.h), without running the path again. Each
// different state is laid out and judged as the kill tests judge theirs, after the next start
// where a journal is to finish a change: every file the old or the new one, the usage counts
// agreeing with the programs. Besides: before that start the counts agree or a committed journal
// waits to finish them, `lorven check` finds nothing that it does not find in the old or the new
// files but a scratch file a cut may leave, and the path's program starts on it. And once the
// user has seen the change done (the program reads its next key after its last change of the
// path's files, or has ended), every state a cut may leave holds the new files.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "kit/chain.h"
#include "records/locks.h"
#include "records/program_changes.h"
#include "tests/e2e/write_paths.h"
#include "tests/support/e2e.h"
#include "tests/support/power_cuts.h"

namespace {

using testsupport::FileRecording;
using testsupport::RunResult;
using writepaths::Files;
using writepaths::Joined;
using writepaths::WritePath;

// Files that only pass word to the driver or hold the directory's locks: a marker acts once and
// only for the session that made it, and the lock file is made again by the next start. A cut
// may take them.
const std::set<std::string>& Passing() {
  static const std::set<std::string> names = [] {
    std::set<std::string> n = {kit::kLeaveMarker, records::kLockFileName};
    for (const kit::ChainTask& task : kit::kChainTasks) n.insert(task.marker);
    return n;
  }();
  return names;
}

// The number of calls after which the user has seen the path's change done: the first key read
// after its last call that changes one of the path's files (the passing files left out), or the
// end of the run.
size_t ToldPoint(const FileRecording& recording, const WritePath& path) {
  size_t last = 0;
  for (size_t i = 0; i < recording.calls.size(); ++i) {
    const testsupport::FileChange& c = recording.calls[i];
    for (const std::string& name : path.changes) {
      if (Passing().count(name) || c.IsFlush()) continue;
      if (c.name == name || c.to == name) last = i + 1;
    }
  }
  if (last == 0) return recording.calls.size() + 1;  // nothing but passing files
  for (const size_t key : recording.keys) {
    if (key >= last) return key;
  }
  return recording.calls.size();
}

// The files that are not the new ones, the passing files left out, and a scratch file that the
// new directory does not hold allowed.
std::string NotTheNewFiles(const Files& now, const Files& after, const WritePath& path) {
  std::set<std::string> names;
  for (const Files* f : {&now, &after}) {
    for (const auto& [name, bytes] : *f) names.insert(name);
  }
  std::vector<std::string> wrong;
  for (const std::string& name : names) {
    if (Passing().count(name)) continue;
    if (path.scratch.count(name) && !after.count(name)) continue;
    const auto n = now.find(name), a = after.find(name);
    if ((n == now.end()) != (a == after.end()) || (n != now.end() && n->second != a->second)) {
      wrong.push_back(name);
    }
  }
  return Joined(wrong);
}

// The calls of a recording, a line each, with the keys read between them and the point from
// which the user has seen the change done.
std::string Listing(const FileRecording& recording, size_t told) {
  std::string out = "\nthe calls of the run:\n";
  size_t key = 0;
  for (size_t i = 0; i <= recording.calls.size(); ++i) {
    for (; key < recording.keys.size() && recording.keys[key] == i; ++key) out += "  (a key)\n";
    if (i == told) out += "  (the change shown done)\n";
    if (i < recording.calls.size()) {
      out += std::to_string(i + 1) + " " + recording.calls[i].Describe() + "\n";
    }
  }
  return out;
}

struct Verdict {
  std::string wrong;  // what is wrong with the state; "" when nothing
  Files finished;     // the files once the next start has finished a change
};

// What `lorven check` says of the directory, a line each.
std::set<std::string> CheckFindings(const testsupport::TempDir& dir) {
  const RunResult check = testsupport::RunScripted(dir.path(), "lorven", {"check"}, "");
  std::set<std::string> found;
  if (check.status >= 128) found.insert("ended by a signal");
  std::istringstream lines(check.stdoutText + check.stderrText);
  for (std::string line; std::getline(lines, line);) found.insert(line);
  return found;
}

class PowerLoss : public ::testing::TestWithParam<WritePath> {
 protected:
  // known: what `lorven check` finds in the old and in the new files.
  Verdict Judge(const testsupport::TempDir& dir, const WritePath& path, const Files& before,
                const Files& after, const std::set<std::string>& known, const Files& state) {
    Verdict v;
    auto wrong = [&](const std::string& what, const std::string& detail) {
      if (!detail.empty()) v.wrong += what + ": " + detail + "; ";
    };
    writepaths::Lay(dir, state);
    const auto journal = state.find(records::kJournalName);
    const bool journalWaits =
        journal != state.end() &&
        records::DecodeJournal(records::ByteView(
            reinterpret_cast<const uint8_t*>(journal->second.data()), journal->second.size()));
    if (!journalWaits) {
      wrong("usage counts, and no journal to finish them", writepaths::UsageCountsDisagree(state));
    }
    if (path.next) {
      const RunResult next = writepaths::RunNext(dir, path);
      if (next.status >= 128) wrong("the next start", "ended by a signal\n" + next.stderrText);
    }
    v.finished = writepaths::Snapshot(dir);
    wrong("neither old nor new",
          Joined(writepaths::NeitherOldNorNew(v.finished, before, after, path.scratch, path.printed,
                                              writepaths::Cut::kAnywhere)));
    wrong("usage counts", writepaths::UsageCountsDisagree(v.finished));

    // `lorven check` finds what it finds in the old or the new files, or a scratch file left.
    for (const std::string& line : CheckFindings(dir)) {
      bool scratch = false;
      for (const std::string& name : path.scratch) {
        scratch = scratch || (v.finished.count(name) && line.find(name) != std::string::npos);
      }
      if (!scratch && !known.count(line)) wrong("lorven check", line);
    }

    // The program of the path starts on it (and, without keys, ends where it waits for one).
    if (path.run.program != "lorven" || path.run.args.empty()) {
      const RunResult start =
          testsupport::RunScripted(dir.path(), path.run.program, path.run.args, "");
      if (start.status >= 128) wrong(path.run.program, "ended by a signal\n" + start.stderrText);
    }
    return v;
  }
};

TEST_P(PowerLoss, EveryStateACutMayLeaveIsTheOldOrTheNewFilesAndWhatWasDoneStays) {
  const WritePath& path = GetParam();
  testsupport::TempDir dir;
  const std::string record = dir.file(".record");
  const Files before = writepaths::StartingFiles(path);

  writepaths::Lay(dir, before);
  const RunResult clean =
      testsupport::RunScripted(dir.path(), path.run.program, path.run.args, path.run.script,
                               testsupport::RecordingFileChanges(record));
  ASSERT_EQ(clean.status, 0) << clean.stderrText;
  const FileRecording recording = testsupport::TakeFileRecording(record, before);
  const size_t calls = recording.calls.size();
  // The recording holds every change the run made: played back whole it is what the run left.
  ASSERT_EQ(testsupport::Replay(recording, before, calls, {}), writepaths::Snapshot(dir));
  writepaths::RunNext(dir, path);
  const Files after = writepaths::Snapshot(dir);
  std::set<std::string> known = CheckFindings(dir);
  writepaths::Lay(dir, before);
  known.merge(CheckFindings(dir));
  const size_t told = ToldPoint(recording, path);
  const std::string listing = Listing(recording, told);

  std::map<Files, Verdict> judged;
  size_t states = 0;
  for (size_t point = 0; point <= calls; ++point) {
    for (const testsupport::PowerCutState& state :
         testsupport::PowerCutStates(recording, before, point)) {
      ++states;
      SCOPED_TRACE(testing::Message()
                   << path.id << ": power cut after call " << point << " of " << calls
                   << (point > 0 ? " (" + recording.calls[point - 1].Describe() + ")" : "") << ", "
                   << state.how);
      auto [at, fresh] = judged.try_emplace(state.files);
      if (fresh) at->second = Judge(dir, path, before, after, known, state.files);
      EXPECT_EQ(at->second.wrong, "") << listing;
      if (point >= told) {
        EXPECT_EQ(NotTheNewFiles(at->second.finished, after, path), "")
            << "not the new files, after the user was shown the change done (after call " << told
            << ")" << listing;
      }
      if (HasFailure()) return;
    }
  }
  std::printf("%s: %zu power cut points, %zu states a cut may leave (%zu different, each judged)\n",
              path.id.c_str(), calls + 1, states, judged.size());
  RecordProperty("power_cut_states", static_cast<int>(states));
}

INSTANTIATE_TEST_SUITE_P(WritePaths, PowerLoss, ::testing::ValuesIn(writepaths::WritePaths()),
                         [](const auto& row) { return row.param.id; });

}  // namespace
