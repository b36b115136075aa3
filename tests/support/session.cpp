#include "tests/support/session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testsupport {
namespace {

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

}  // namespace

Session::Session(const std::string& dir, const std::string& program,
                 const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env, bool mayBeKilled)
    : program_(program) {
  static std::atomic<int> sessions{0};
  const std::string base =
      dir + "/.session-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
  dumpFile_ = base + ".screens";
  errorFile_ = base + ".stderr";

  // Everything the child needs is made before the fork: other threads may hold locks then.
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string var = *e;
    const size_t eq = var.find('=');
    if (eq != std::string::npos) vars[var.substr(0, eq)] = var.substr(eq + 1);
  }
  vars["LORVEN_BACKEND"] = "script";
  vars["LORVEN_DUMP"] = dumpFile_;
  vars["LORVEN_DATE"] = "1987-03-05";
  vars["LORVEN_TIME"] = "09:05:07";
  vars.erase("LORVEN_MONO");
  // The driver makes the place of its session's markers here, in the test's directory, so that
  // one a killed driver leaves goes with the directory; open to every user, as /tmp is.
  if (program == "lorven" && args.empty()) {
    const std::string temporary = dir + "/.tmp";
    if (mkdir(temporary.c_str(), 0700) == 0) chmod(temporary.c_str(), 01777);
    vars["TMPDIR"] = temporary;
  }
  if (mayBeKilled && vars.count("ASAN_OPTIONS")) vars["ASAN_OPTIONS"] += ":detect_leaks=0";
  for (const auto& [k, v] : env) vars[k] = v;
  std::vector<std::string> entries;
  for (const auto& [k, v] : vars) entries.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (std::string& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string path = ProgramPath(program);
  std::vector<std::string> words = {path};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  // A socket rather than a pipe: a key sent to a program that has ended is no signal here.
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
  const int err = open(errorFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  pid_ = fork();
  if (pid_ == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    dup2(pair[1], 0);
    dup2(null, 1);
    dup2(err, 2);
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(pair[1]);
  close(err);
  close(null);
  keys_ = pair[0];
}

Session::~Session() {
  if (!Ended()) Kill();
  if (keys_ >= 0) close(keys_);
  if (dumps_ >= 0) close(dumps_);
  unlink(dumpFile_.c_str());
  unlink(errorFile_.c_str());
}

void Session::Type(const std::string& keys) {
  size_t done = 0;
  while (keys_ >= 0 && done < keys.size()) {
    const ssize_t n = send(keys_, keys.data() + done, keys.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

bool Session::Ended() {
  if (pid_ < 0 || status_ >= 0) return true;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

std::optional<ScreenDump> Session::Look(int timeoutSeconds) {
  const std::string label = "look" + std::to_string(++looks_);
  Type("<Dump:" + label + ">");
  const std::string header = "=== " + program_ + " " + label + "\n";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  for (;;) {
    const bool ended = Ended();
    // Dumps are only ever appended: what was read stays as it was.
    if (dumps_ < 0) dumps_ = open(dumpFile_.c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[1 << 16];
    ssize_t n;
    while (dumps_ >= 0 && (n = read(dumps_, buffer, sizeof buffer)) > 0) {
      screens_.append(buffer, static_cast<size_t>(n));
    }
    const size_t at = screens_.find(header);
    const size_t end = at == std::string::npos ? at : screens_.find("=== end\n", at);
    if (end != std::string::npos) {
      std::vector<ScreenDump> dumps = ParseDumps(screens_.substr(at, end + 8 - at));
      screens_.erase(0, end + 8);
      if (!dumps.empty()) return dumps.back();
    }
    if (ended || std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

int Session::End(int timeoutSeconds) {
  if (keys_ >= 0) close(keys_);
  keys_ = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (!Ended()) {
    if (std::chrono::steady_clock::now() > deadline) Kill();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return status_;
}

std::optional<ScreenDump> Session::WaitFor(const std::string& label, int timeoutSeconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  for (;;) {
    for (ScreenDump& dump : ParseDumps(ReadFile(dumpFile_))) {
      if (dump.label == label) return std::move(dump);
    }
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

int Session::Wait(int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (!Ended()) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return status_;
}

void Session::Kill() {
  if (Ended()) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string Session::Errors() const { return ReadFile(errorFile_); }

}  // namespace testsupport
