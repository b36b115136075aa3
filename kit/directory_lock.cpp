#include "kit/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include "records/file_io.h"

namespace kit {
namespace {

bool SameFile(int fd, int otherFd) {
  struct stat a {
  }, b{};
  return fstat(fd, &a) == 0 && fstat(otherFd, &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

// The lock file, or the directory itself where the file cannot be made.
int OpenLockTarget() {
  records::FileIo& io = records::CurrentFileIo();
  int fd = io.Open(kLockFileName, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) fd = io.Open(kLockFileName, O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0);
  if (fd < 0) fd = io.Open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  return fd;
}

// The descriptor the driver handed down, when it is this directory's lock target.
int HandedDown(int target) {
  const char* text = std::getenv(kLockVariable);
  if (!text || !*text) return -1;
  char* end = nullptr;
  const long fd = std::strtol(text, &end, 10);
  if (*end != '\0' || fd < 0 || fd > 1 << 20) return -1;
  const int handed = static_cast<int>(fd);
  if (handed == target || !SameFile(handed, target)) return -1;
  return handed;
}

}  // namespace

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      own_(std::exchange(other.own_, false)),
      outcome_(other.outcome_) {}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
  if (this != &other) {
    if (own_ && fd_ >= 0) records::CurrentFileIo().Close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    own_ = std::exchange(other.own_, false);
    outcome_ = other.outcome_;
  }
  return *this;
}

DirectoryLock::~DirectoryLock() {
  if (own_ && fd_ >= 0) records::CurrentFileIo().Close(fd_);
}

DirectoryLock DirectoryLock::Take() {
  DirectoryLock lock;
  const int target = OpenLockTarget();
  if (target < 0) return lock;  // not even the directory opens: nothing to lock with

  // Through the driver's description the lock is already ours, and flock says so; through any
  // other it belongs to whoever holds it.
  if (const int handed = HandedDown(target); handed >= 0) {
    if (flock(handed, LOCK_EX | LOCK_NB) == 0) {
      records::CurrentFileIo().Close(target);
      // Not passed on again: a printer spooler started later must not keep the lock alive.
      fcntl(handed, F_SETFD, fcntl(handed, F_GETFD) | FD_CLOEXEC);
      unsetenv(kLockVariable);
      lock.fd_ = handed;
      lock.own_ = false;
      lock.outcome_ = Outcome::kTaken;
      return lock;
    }
  }
  lock.fd_ = target;
  lock.own_ = true;
  if (flock(target, LOCK_EX | LOCK_NB) == 0) {
    lock.outcome_ = Outcome::kTaken;
  } else if (errno == EWOULDBLOCK) {
    lock.outcome_ = Outcome::kInUse;
  }
  return lock;
}

bool DirectoryLock::HandDown() const {
  if (fd_ < 0 || outcome_ != Outcome::kTaken) return false;
  const int flags = fcntl(fd_, F_GETFD);
  if (flags < 0 || fcntl(fd_, F_SETFD, flags & ~FD_CLOEXEC) != 0) return false;
  return setenv(kLockVariable, std::to_string(fd_).c_str(), 1) == 0;
}

std::string DirectoryInUseMessage(const std::string& programName) {
  return programName + ": another run of Lorven is using this directory (it holds the lock " +
         kLockFileName + "); nothing was changed. Try again when that run has ended.";
}

}  // namespace kit
