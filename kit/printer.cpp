#include "kit/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

extern char** environ;

namespace kit {

std::vector<std::string> SpoolerWords(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  for (char c : command) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

std::optional<Printer> Printer::Open(const PrinterTarget& target) {
  const std::vector<std::string> words = SpoolerWords(target.spooler);
  if (words.empty()) {
    struct stat st {};
    const bool existed = ::stat(target.file.c_str(), &st) == 0;
    const int fd = ::open(target.file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return std::nullopt;
    if (::fstat(fd, &st) != 0) {
      ::close(fd);
      return std::nullopt;
    }
    return Printer(fd, -1, st.st_size, existed ? "" : target.file);
  }

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[0]);
  if (rc != 0) {
    ::close(pipeFds[1]);
    return std::nullopt;
  }
  return Printer(pipeFds[1], pid, 0, "");
}

Printer::Printer(Printer&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      spooler_(std::exchange(other.spooler_, -1)),
      start_(other.start_),
      created_(std::move(other.created_)),
      failed_(other.failed_) {}

Printer& Printer::operator=(Printer&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    spooler_ = std::exchange(other.spooler_, -1);
    start_ = other.start_;
    created_ = std::move(other.created_);
    failed_ = other.failed_;
  }
  return *this;
}

Printer::~Printer() { Close(); }

bool Printer::Write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  // A spooler that has gone away must not kill the program with SIGPIPE.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  const bool piped = spooler_ > 0;
  if (piped) ::sigaction(SIGPIPE, &ignore, &previous);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (piped) ::sigaction(SIGPIPE, &previous, nullptr);
  return !failed_;
}

bool Printer::Close() {
  if (fd_ < 0) return !failed_;
  bool ok = !failed_;
  if (spooler_ < 0 && ::fsync(fd_) != 0) ok = false;
  // Part of a job would be taken for a whole one (and a job printed again after it would follow
  // a torn one): the file goes back to where the job started, or away when the job made it.
  if (!ok && spooler_ < 0) {
    if (!created_.empty()) {
      ::unlink(created_.c_str());
    } else if (::ftruncate(fd_, start_) == 0) {
      ::fsync(fd_);
    }
  }
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  if (spooler_ > 0) {
    int status = 0;
    while (::waitpid(spooler_, &status, 0) < 0) {
      if (errno != EINTR) {
        ok = false;
        break;
      }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    spooler_ = -1;
  }
  failed_ = !ok;
  return ok;
}

}  // namespace kit
