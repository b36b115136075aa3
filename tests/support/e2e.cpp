#include "tests/support/e2e.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "kit/console.h"
#include "records/store_setting.h"

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
  std::string base = fs::temp_directory_path() / "lorven-test-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable buffer ending in a zero
  // byte.
  std::vector<char> name(base.begin(), base.end());
  name.push_back('\0');
  char* made = mkdtemp(name.data());
  // An empty path records that no directory was made; the destructor then removes nothing.
  path_ = made ? made : "";
}

TempDir::~TempDir() {
  // The error_code form reports failure without throwing a filesystem error out of the destructor.
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

bool TempDir::exists(const std::string& name) const { return fs::exists(file(name)); }

std::string TempDir::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempDir::remove(const std::string& name) const {
  // Removing a missing file is no error, and other failures are ignored too.
  std::error_code ec;
  fs::remove(file(name), ec);
}

namespace {

// Decodes one UTF-8 character starting at text[i]; returns its byte length.
size_t Utf8Length(unsigned char lead) {
  // The lead byte alone gives the length: E2h masked with F0h is E0h, so 3. The result is never 0,
  // which keeps the loop in SplitCharacters moving even on malformed text.
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  return 4;
}

std::vector<std::string> SplitCharacters(const std::string& utf8) {
  std::vector<std::string> chars;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = Utf8Length(static_cast<unsigned char>(utf8[i]));
    chars.push_back(utf8.substr(i, n));
    i += n;
  }
  return chars;
}

// Reads until end of file or an error and returns what came so far. The caller closes fd.
std::string Slurp(int fd) {
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  return out;
}

}  // namespace

std::string ScreenDump::at(int r, int col, int len) const {
  // Columns count characters, not bytes, so the row is split first: a box-drawing character takes
  // three bytes but one column. A row that ends early gives a shorter piece, while a row number
  // out of range throws.
  auto chars = SplitCharacters(text.at(r));
  std::string out;
  for (int c = col; c < col + len && c < static_cast<int>(chars.size()); ++c) out += chars[c];
  return out;
}

bool ScreenDump::contains(const std::string& utf8) const {
  for (const auto& line : text) {
    if (line.find(utf8) != std::string::npos) return true;
  }
  return false;
}

std::vector<ScreenDump> ParseDumps(const std::string& dumpText) {
  std::vector<ScreenDump> dumps;
  std::istringstream in(dumpText);
  std::string line;
  while (std::getline(in, line)) {
    // Lines outside a dump are skipped, as is a bare "=== end". A header such as "=== PROG end" is
    // kept and gives a dump labelled "end".
    if (line.rfind("=== ", 0) != 0 || line == "=== end") continue;
    ScreenDump dump;
    std::string header = line.substr(4);
    size_t space = header.find(' ');
    dump.program = header.substr(0, space);
    dump.label = space == std::string::npos ? "" : header.substr(space + 1);
    // The count is tested before getline, so the loop stops after 25 rows without swallowing the
    // separator line. Input that breaks off early leaves a dump with fewer rows.
    for (int r = 0; r < 25 && std::getline(in, line); ++r) dump.text.push_back(line);
    std::getline(in, line);  // --- attributes
    for (int r = 0; r < 25 && std::getline(in, line); ++r) {
      std::vector<uint8_t> row;
      for (size_t c = 0; c + 1 < line.size(); c += 2) {
        // Two hex digits make one attribute: "1F" gives 31. An odd digit at the end of a line is
        // ignored.
        row.push_back(static_cast<uint8_t>(std::stoi(line.substr(c, 2), nullptr, 16)));
      }
      dump.attributes.push_back(row);
    }
    dumps.push_back(std::move(dump));
  }
  return dumps;
}

const ScreenDump* RunResult::find(const std::string& label) const {
  for (const auto& s : screens) {
    // The pointer refers into screens, so it lasts only as long as this result is alive and its
    // vector unchanged.
    if (s.label == label) return &s;
  }
  return nullptr;
}

std::string ProgramPath(const std::string& name) {
  const char* bin = std::getenv("LORVEN_BIN");
  return std::string(bin ? bin : "build/bin") + "/" + name;
}

std::string HelpFilePath() { return ProgramPath("HELP.LES"); }

std::string FaultShimPath() {
  const char* shim = std::getenv("LORVEN_FAULT_SHIM");
  // An empty variable counts as unset. The default path is taken relative to the program
  // directory, so it follows LORVEN_BIN.
  return shim && *shim ? shim : ProgramPath("../tests/lvfaults.so");
}

std::map<std::string, std::string> FaultEnvironment(const std::string& fault,
                                                    const std::string& files, int skip) {
  return {{"LD_PRELOAD", FaultShimPath()},
          {"LORVEN_FAULT", fault},
          {"LORVEN_FAULT_FILES", files},
          {"LORVEN_FAULT_SKIP", std::to_string(skip)}};
}

namespace {

// In the child about to become the program: the scripted back end, its dumps into dumpFile, the
// date fixed at 1987-03-05 and the time at 09:05:07, then env over them.
void SetScriptedEnvironment(const std::string& dir, const std::string& program,
                            const std::vector<std::string>& args, const std::string& dumpFile,
                            const std::map<std::string, std::string>& env) {
  setenv("LORVEN_BACKEND", "script", 1);
  setenv("LORVEN_DUMP", dumpFile.c_str(), 1);
  setenv("LORVEN_DATE", "1987-03-05", 1);
  setenv("LORVEN_TIME", "09:05:07", 1);
  unsetenv("LORVEN_MONO");
  // The driver makes the place of its session's markers here, in the test's directory, so that
  // one a killed driver leaves goes with the directory; open to every user, as /tmp is.
  if (program == "lorven" && args.empty()) {
    const std::string temporary = dir + "/.tmp";
    if (mkdir(temporary.c_str(), 0700) == 0) chmod(temporary.c_str(), 01777);
    setenv("TMPDIR", temporary.c_str(), 1);
  }
  for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
}

[[noreturn]] void ExecProgram(const std::string& program, const std::vector<std::string>& args) {
  std::string path = ProgramPath(program);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  _exit(127);
}

RunResult Run(const std::string& dir, const std::string& program,
              const std::vector<std::string>& args, const std::string& script,
              const std::map<std::string, std::string>& env, int timeoutSeconds,
              int killAfterMicros, const User* as = nullptr) {
  RunResult result;
  std::string dumpFile = dir + "/.screens";
  ::unlink(dumpFile.c_str());
  std::string scriptFile = dir + "/.script";
  {
    std::ofstream out(scriptFile, std::ios::binary | std::ios::trunc);
    out << script;
  }
  std::string outFile = dir + "/.stdout", errFile = dir + "/.stderr";

  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int in = open(scriptFile.c_str(), O_RDONLY);
    int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Under the sanitizers a program that is to be killed makes no leak check at its end: a
    // kill in the middle of one leaves a report of its own.
    if (const char* asan = std::getenv("ASAN_OPTIONS"); asan && killAfterMicros >= 0) {
      setenv("ASAN_OPTIONS", (std::string(asan) + ":detect_leaks=0").c_str(), 1);
    }
    SetScriptedEnvironment(dir, program, args, dumpFile, env);
    if (as && (setgroups(0, nullptr) != 0 || setgid(as->gid) != 0 || setuid(as->uid) != 0)) {
      _exit(126);
    }
    ExecProgram(program, args);
  }
  int status = 0;
  if (killAfterMicros >= 0) {
    usleep(static_cast<useconds_t>(killAfterMicros));
    kill(pid, SIGKILL);
  }
  for (int waited = 0;; waited += 10) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (waited > timeoutSeconds * 1000) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    usleep(10000);
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  int fd = open(outFile.c_str(), O_RDONLY);
  if (fd >= 0) {
    result.stdoutText = Slurp(fd);
    close(fd);
  }
  fd = open(errFile.c_str(), O_RDONLY);
  if (fd >= 0) {
    result.stderrText = Slurp(fd);
    close(fd);
  }
  fd = open(dumpFile.c_str(), O_RDONLY);
  if (fd >= 0) {
    result.screens = ParseDumps(Slurp(fd));
    close(fd);
  }
  for (const auto& f : {scriptFile, outFile, errFile, dumpFile}) ::unlink(f.c_str());
  return result;
}

}  // namespace

RunResult RunScripted(const std::string& dir, const std::string& program,
                      const std::vector<std::string>& args, const std::string& script,
                      const std::map<std::string, std::string>& env, int timeoutSeconds) {
  return Run(dir, program, args, script, env, timeoutSeconds, -1);
}

std::optional<User> OtherUser() {
  if (geteuid() != 0) return std::nullopt;
  const passwd* nobody = getpwnam("nobody");
  if (!nobody || nobody->pw_uid == 0) return std::nullopt;
  return User{nobody->pw_uid, nobody->pw_gid};
}

RunResult RunScriptedAs(const User& user, const std::string& dir, const std::string& program,
                        const std::vector<std::string>& args, const std::string& script,
                        const std::map<std::string, std::string>& env) {
  return Run(dir, program, args, script, env, 30, -1, &user);
}

RunResult RunScriptedKilled(const std::string& dir, const std::string& program,
                            const std::string& script, int killAfterMicros) {
  return Run(dir, program, {}, script, {}, 30, killAfterMicros);
}

RunResult RunScriptedKilled(const std::string& dir, const std::string& program,
                            const std::vector<std::string>& args, const std::string& script,
                            int killAfterMicros, const std::map<std::string, std::string>& env) {
  return Run(dir, program, args, script, env, 30, killAfterMicros);
}

namespace {

// A lock taken in dir (the locks are the current directory's).
std::optional<records::Lock> TakeIn(const std::string& dir,
                                    const std::function<std::optional<records::Lock>()>& take) {
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::optional<records::Lock> lock = take();
  std::filesystem::current_path(here);
  return lock;
}

}  // namespace

std::optional<records::Lock> HoldRole(const std::string& dir, bool alone) {
  return TakeIn(dir, [alone] { return records::TakeRole(alone); });
}

std::optional<records::Lock> HoldFile(const std::string& dir, const std::string& dataFile,
                                      bool alone) {
  return TakeIn(dir, [&] { return records::TakeFile(dataFile, alone); });
}

std::string CaptureShell(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  // When the pipe cannot be opened the result is empty and *status keeps its old value.
  if (!pipe) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int raw = pclose(pipe);
  // A shell ended by a signal has no exit status and is reported as -1.
  if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

int16_t Int16At(const std::string& bytes, size_t offset) {
  if (offset + 1 >= bytes.size()) return 0;
  // The casts to unsigned keep a byte above 7Fh from spreading its sign over the other one. Bytes
  // 34h 12h give 1234h, and FFh FFh gives -1.
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[offset]) |
                              (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

std::string LStringAt(const std::string& bytes, size_t offset) {
  if (offset >= bytes.size()) return "";
  size_t len = static_cast<uint8_t>(bytes[offset]);
  // substr stops at the end of the data, so a length byte that is too large gives a shorter text.
  return bytes.substr(offset + 1, len);
}

bool IsUtf8(const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<uint8_t>(text[at]);
    size_t extra = 0;
    char32_t c = lead;
    char32_t least = 0;
    if (lead >= 0xF8) return false;
    if (lead >= 0xF0) {
      extra = 3, c = lead & 0x07, least = 0x10000;
    } else if (lead >= 0xE0) {
      extra = 2, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xC0) {
      extra = 1, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0x80) {
      return false;  // a continuation byte without its lead
    }
    if (at + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto b = static_cast<uint8_t>(text[at + k]);
      if ((b & 0xC0) != 0x80) return false;
      c = (c << 6) | (b & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    at += extra + 1;
  }
  return true;
}

}  // namespace testsupport
