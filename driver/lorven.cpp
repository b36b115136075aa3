// The driver that chains the four programs. LVMENU leaves one empty marker file naming the next
// task and ends; the driver starts the program for it and then LVMENU again with a PAR1 that
// says where the menu resumes. It finds the programs beside itself and is started by the user
// in the data directory.
//
//   marker  program          LVMENU resumes with PAR1
//   DP      LVRUN            6 (main menu, no notice)
//   DD      LVDEF 4          1
//   DR      LVDEF 1          2
//   DS      LVDEF 2          3
//   DG      LVDEF 3          4
//   DW      LVPROG           5
//   DE      (leave the system)
//   none    (leave: the help file was missing)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Exit status of a program whose key script ran out; the chain stops with it.
constexpr int kScriptEndedStatus = 99;

struct Task {
  const char* marker;
  const char* program;
  const char* parameter;  // nullptr: none
  const char* resumeWith;
};

constexpr Task kTasks[] = {
    {"DP", "LVRUN", nullptr, "6"},  {"DD", "LVDEF", "4", "1"}, {"DR", "LVDEF", "1", "2"},
    {"DS", "LVDEF", "2", "3"},      {"DG", "LVDEF", "3", "4"}, {"DW", "LVPROG", nullptr, "5"},
};

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string ProgramDirectory(const char* argv0) {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string self = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string(argv0);
  const size_t slash = self.rfind('/');
  return slash == std::string::npos ? "." : self.substr(0, slash);
}

// Copies the delivered help file into the data directory; through a scratch file so that a
// half-copied HELP.LES never stands there.
bool CopyFile(const std::string& from, const std::string& to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  const std::string scratch = to + ".NEW";
  FILE* out = std::fopen(scratch.c_str(), "wb");
  if (!out) {
    std::fclose(in);
    return false;
  }
  char buf[8192];
  size_t n;
  bool ok = true;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) {
    if (std::fwrite(buf, 1, n, out) != n) ok = false;
  }
  std::fclose(in);
  if (std::fflush(out) != 0 || ::fsync(fileno(out)) != 0) ok = false;
  if (std::fclose(out) != 0) ok = false;
  if (!ok || std::rename(scratch.c_str(), to.c_str()) != 0) {
    std::remove(scratch.c_str());
    return false;
  }
  return true;
}

// Runs a program to its end and returns its exit status (128 + signal when killed).
int Run(const std::string& path, const char* parameter) {
  const pid_t pid = ::fork();
  if (pid < 0) return 127;
  if (pid == 0) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    if (parameter) argv.push_back(const_cast<char*>(parameter));
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    std::fprintf(stderr, "lorven: cannot start %s: %s\n", path.c_str(), std::strerror(errno));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// The last screen (the closing message) stays; only the prompt and status lines under the
// cursor are wiped, so that the shell's prompt does not stand among their old text.
void LeaveTerminalTidy() {
  if (::isatty(STDOUT_FILENO)) {
    const char erase[] = "\r\x1b[J";
    if (::write(STDOUT_FILENO, erase, sizeof erase - 1) < 0) return;
  }
}

}  // namespace

int main(int, char** argv) {
  // The programs restore the terminal themselves on Ctrl-C; the driver just waits for them.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGQUIT, SIG_IGN);

  const std::string dir = ProgramDirectory(argv[0]);
  if (!Exists("HELP.LES") && !CopyFile(dir + "/HELP.LES", "HELP.LES")) {
    std::fprintf(stderr, "lorven: no HELP.LES here and none could be copied from %s\n",
                 dir.c_str());
  }
  ::unlink("DE");

  const char* resume = "0";
  for (;;) {
    const int menuStatus = Run(dir + "/LVMENU", resume);
    if (menuStatus == kScriptEndedStatus || menuStatus >= 128) return menuStatus;
    if (Exists("DE")) {
      LeaveTerminalTidy();
      return 0;
    }
    const Task* task = nullptr;
    for (const Task& t : kTasks) {
      if (Exists(t.marker)) {
        task = &t;
        break;
      }
    }
    if (!task) return menuStatus;
    const int status = Run(dir + "/" + task->program, task->parameter);
    if (status == kScriptEndedStatus || status >= 128) return status;
    resume = task->resumeWith;
  }
}
