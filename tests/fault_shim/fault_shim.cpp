// A fault injector for the end-to-end tests, loaded into the real programs with LD_PRELOAD. It
// makes the data directory behave as a read-only one, a full disk, or one holding files that
// cannot be read, also where the tests run as root (which writes into read-only directories).
//
//   LORVEN_FAULT        "readonly": creating, writing, removing and renaming files fail (EROFS)
//                       "full": writing into files fails (ENOSPC); empty files can still be made
//                       "unreadable": opening a file for reading fails (EACCES)
//   LORVEN_FAULT_FILES  comma-separated names the fault applies to (default: every file)
//   LORVEN_FAULT_SKIP   how many faults of this process are let through first (default 0)
//
// Only plain names count, the way the programs name the files of the data directory; names
// starting with a dot (the tests' own files) and paths with a slash are never touched.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

enum Fault { kNone, kReadOnly, kFull, kUnreadable };

Fault TheFault() {
  static const Fault fault = [] {
    const char* v = std::getenv("LORVEN_FAULT");
    if (!v) return kNone;
    if (std::strcmp(v, "readonly") == 0) return kReadOnly;
    if (std::strcmp(v, "full") == 0) return kFull;
    if (std::strcmp(v, "unreadable") == 0) return kUnreadable;
    return kNone;
  }();
  return fault;
}

bool Listed(const char* name) {
  const char* list = std::getenv("LORVEN_FAULT_FILES");
  if (!list || !*list) return true;
  const size_t len = std::strlen(name);
  for (const char* p = list; *p;) {
    const char* end = std::strchr(p, ',');
    const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (n == len && std::strncmp(p, name, n) == 0) return true;
    if (!end) break;
    p = end + 1;
  }
  return false;
}

bool Targeted(const char* path, Fault fault) {
  if (TheFault() != fault || !path || !*path || path[0] == '.' || std::strchr(path, '/')) {
    return false;
  }
  return Listed(path);
}

// True when this fault is to happen (the first LORVEN_FAULT_SKIP are let through).
bool Strike() {
  static long skip = [] {
    const char* v = std::getenv("LORVEN_FAULT_SKIP");
    return v ? std::atol(v) : 0L;
  }();
  if (skip > 0) {
    --skip;
    return false;
  }
  return true;
}

bool Exists(const char* path) {
  struct stat st {};
  return lstat(path, &st) == 0;
}

// Descriptors of targeted files open for writing (for "full").
constexpr int kMaxFd = 4096;
bool gFullFd[kMaxFd];

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool Writes(int flags) {
  return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0;
}

// The fault an open meets: an errno, or 0 to let it through.
int OpenFault(const char* path, int flags) {
  if (Targeted(path, kReadOnly) && Writes(flags)) {
    if (!(flags & O_CREAT) && !Exists(path)) return 0;  // the real open says ENOENT
    if (Strike()) return EROFS;
  }
  if (Targeted(path, kUnreadable) && (flags & O_ACCMODE) != O_WRONLY && Exists(path) &&
      Strike()) {
    return EACCES;
  }
  return 0;
}

int Opened(int fd, const char* path, int flags) {
  if (fd >= 0 && fd < kMaxFd) gFullFd[fd] = Targeted(path, kFull) && Writes(flags);
  return fd;
}

int ModeOf(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, int) : 0;
}

// Every open of the program comes here, and goes on as openat.
int Open(int dirfd, const char* path, int flags, int mode) {
  if (const int e = dirfd == AT_FDCWD ? OpenFault(path, flags) : 0) {
    errno = e;
    return -1;
  }
  static auto real = Next<int (*)(int, const char*, int, ...)>("openat");
  return Opened(real(dirfd, path, flags, mode), path, flags);
}

// True (errno ENOSPC) when a write into fd is to fail.
bool DiskFull(int fd, size_t n) {
  if (fd < 0 || fd >= kMaxFd || !gFullFd[fd] || n == 0 || !Strike()) return false;
  errno = ENOSPC;
  return true;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int mode = ModeOf(flags, args);
  va_end(args);
  return Open(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int mode = ModeOf(flags, args);
  va_end(args);
  return Open(AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int mode = ModeOf(flags, args);
  va_end(args);
  return Open(dirfd, path, flags, mode);
}

int close(int fd) {
  if (fd >= 0 && fd < kMaxFd) gFullFd[fd] = false;
  static auto real = Next<int (*)(int)>("close");
  return real(fd);
}

ssize_t write(int fd, const void* buf, size_t n) {
  if (DiskFull(fd, n)) return -1;
  static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  return real(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
  if (DiskFull(fd, n)) return -1;
  static auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  return real(fd, buf, n, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) {
  if (DiskFull(fd, n)) return -1;
  static auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  return real(fd, buf, n, at);
}

int unlink(const char* path) {
  if (Targeted(path, kReadOnly) && Exists(path) && Strike()) {
    errno = EROFS;
    return -1;
  }
  static auto real = Next<int (*)(const char*)>("unlink");
  return real(path);
}

int rename(const char* from, const char* to) {
  if ((Targeted(from, kReadOnly) || Targeted(to, kReadOnly)) && Strike()) {
    errno = EROFS;
    return -1;
  }
  static auto real = Next<int (*)(const char*, const char*)>("rename");
  return real(from, to);
}

}  // extern "C"
