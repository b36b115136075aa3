// A program run by a test that answers as a user does: it types keys, looks at the screen when the
// program waits for the next one, and decides what to type from what it sees. The keys reach the
// scripted back end through the program's standard input as the test sends them, the screens
// come from its dump file. So several runs can work side by side in one directory, each user
// answering what its own screen tells (a refusal, say), and no test guesses how long anything
// takes: each look waits for the program to be ready for a key.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/e2e.h"

namespace testsupport {

class Session {
 public:
  // Starts the program in dir with the scripted back end, the date and time fixed as RunScripted
  // fixes them. A session that may be killed makes no leak check at its end (a kill in the
  // middle of one leaves a report of its own).
  Session(const std::string& dir, const std::string& program,
          const std::vector<std::string>& args = {},
          const std::map<std::string, std::string>& env = {}, bool mayBeKilled = false);
  ~Session();  // a run still going is killed
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Keys in the script's syntax (scripted_backend.h).
  void Type(const std::string& keys);
  // The screen once the program waits for a key after those typed; nothing when it ended first,
  // or did not get there within the time.
  std::optional<ScreenDump> Look(int timeoutSeconds = 60);
  // The first screen dumped with this label (by <Dump:label> among the keys typed, from any
  // program of a driver's chain), waited for; nothing when none comes in time.
  std::optional<ScreenDump> WaitFor(const std::string& label, int timeoutSeconds = 60) const;
  // Waits for the program to end by itself: its exit status (128 + n for a signal n), or -1 when
  // it has not ended in time.
  int Wait(int timeoutSeconds = 60);
  // Waits for the program to end, its input closed: its exit status.
  int End(int timeoutSeconds = 60);
  void Kill();
  pid_t pid() const { return pid_; }
  // What the program wrote on its standard error so far.
  std::string Errors() const;

 private:
  bool Ended();

  std::string program_;
  std::string dumpFile_;
  std::string errorFile_;
  pid_t pid_ = -1;
  int keys_ = -1;
  int status_ = -1;
  int looks_ = 0;
  int dumps_ = -1;       // the dump file, read as it grows
  std::string screens_;  // what was read of it and not yet looked at
};

}  // namespace testsupport
