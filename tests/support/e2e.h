// Running the real programs with the scripted back end in a scratch directory, and reading what
// a user would check afterwards: the files and the screens.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "records/locks.h"

namespace testsupport {

// A fresh empty directory, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  bool exists(const std::string& name) const;
  std::string read(const std::string& name) const;  // whole file as bytes ("" when missing)
  void write(const std::string& name, const std::string& bytes) const;
  void remove(const std::string& name) const;

 private:
  std::string path_;
};

// One screen as the scripted back end dumped it.
struct ScreenDump {
  std::string program;
  std::string label;
  std::vector<std::string> text;                 // 25 rows of UTF-8
  std::vector<std::vector<uint8_t>> attributes;  // 25 x 80

  // The row's text (UTF-8) and a piece of it by columns (each column one character).
  const std::string& row(int r) const { return text.at(r); }
  std::string at(int r, int col, int len) const;
  uint8_t attr(int r, int col) const { return attributes.at(r).at(col); }
  bool contains(const std::string& utf8) const;  // anywhere on the screen
};

std::vector<ScreenDump> ParseDumps(const std::string& dumpText);

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string stdoutText;
  std::string stderrText;
  std::vector<ScreenDump> screens;
  const ScreenDump& last() const { return screens.back(); }
  const ScreenDump* find(const std::string& label) const;  // first dump with this label
};

// The built program of this name (LVMENU, LVDEF, lorven, ...).
std::string ProgramPath(const std::string& name);

// The delivered help file of the build.
std::string HelpFilePath();

// The fault injector (tests/fault_shim; LORVEN_FAULT_SHIM names another) and the environment
// that loads it into a program:
// fault "readonly", "full" or "unreadable", on the files named (all when none), after `skip`
// faults let through.
std::string FaultShimPath();
std::map<std::string, std::string> FaultEnvironment(const std::string& fault,
                                                    const std::string& files = "", int skip = 0);

// Runs a program in dir with the scripted back end, the script on standard input, the date
// fixed at 1987-03-05 and the time at 09:05:07 unless env says otherwise. Never waits longer
// than timeoutSeconds.
RunResult RunScripted(const std::string& dir, const std::string& program,
                      const std::vector<std::string>& args, const std::string& script,
                      const std::map<std::string, std::string>& env = {}, int timeoutSeconds = 30);

// A user other than the one running the tests, for a test of file permissions: root passes them
// by, so a test running as root runs the programs as "nobody". Nothing when the tests run as an
// ordinary user already (the permissions hold for them), or as root on a system without "nobody".
struct User {
  uid_t uid;
  gid_t gid;
};
std::optional<User> OtherUser();

// RunScripted as that user: the program started with its user, group and no other groups.
RunResult RunScriptedAs(const User& user, const std::string& dir, const std::string& program,
                        const std::vector<std::string>& args, const std::string& script,
                        const std::map<std::string, std::string>& env = {});

// RunScripted, the program killed (SIGKILL) after the given time.
RunResult RunScriptedKilled(const std::string& dir, const std::string& program,
                            const std::string& script, int killAfterMicros);
RunResult RunScriptedKilled(const std::string& dir, const std::string& program,
                            const std::vector<std::string>& args, const std::string& script,
                            int killAfterMicros,
                            const std::map<std::string, std::string>& env = {});

// The role in dir's data directory held as another user's program holds it (records/locks.h), until
// the lock goes; nothing when it is refused.
std::optional<records::Lock> HoldRole(const std::string& dir, bool alone);
// The same for a data file's lock (a rewrite holds it alone).
std::optional<records::Lock> HoldFile(const std::string& dir, const std::string& dataFile,
                                      bool alone);

// Runs a shell command and returns what it wrote on its standard output; its exit status goes
// to *status when one is given.
std::string CaptureShell(const std::string& command, int* status = nullptr);

// A little-endian 16-bit integer at a byte offset of a byte string.
int16_t Int16At(const std::string& bytes, size_t offset);

// The text of an LSTRING at offset: its length byte, then that many characters.
std::string LStringAt(const std::string& bytes, size_t offset);

// True when the bytes are UTF-8 throughout: no stray continuation byte, no character cut short,
// no overlong form, no surrogate, nothing beyond U+10FFFF.
bool IsUtf8(const std::string& text);

}  // namespace testsupport
