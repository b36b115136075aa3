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
// Only plain names count, the way the programs name the files of the data directory, and the
// session's markers in the place LORVEN_MARKERS names, by their names; names starting with a dot
// (the tests' own files) and other paths with a slash are never touched.
//
// Besides, the calls that change those files are counted, and one of them can be made to fail,
// or the program killed at it, so that a test can try every point of a write path in turn:
//
//   LORVEN_FAULT_COUNTS  a file (a path with a slash) that keeps the counts: seven little-endian
//                        64-bit integers, the calls of each kind below in that order, all of
//                        them, and the number of the call that was made to fail. Every process that
//                        loads the shim with the same file counts on in it (the programs that the
//                        driver starts one after the other), so the n-th call is the n-th of the
//                        whole run. Without it each process counts alone.
//   LORVEN_FAULT_FAIL    "kind:n:ENOSPC" or "kind:n:EIO": the n-th call of that kind fails so
//   LORVEN_FAULT_THEN    what standard input holds once that call has failed: this text over and
//                        over (a hundred times at most), in place of the rest of the script, so
//                        that the user's keys after a failure do what the test means (for
//                        example "<Dump><Esc>": look at the screen, and leave)
//   LORVEN_FAULT_KILL    n: the process kills itself (SIGKILL) right after the n-th call of any
//                        kind; 0: at the first call, before it is made
//   LORVEN_FAULT_SIGNAL  the signal it sends itself there instead (a number: 15 for SIGTERM), so
//                        that its own handler runs
//   LORVEN_FAULT_SLOW    n: each counted write takes n milliseconds longer, as on a slow disk
//   LORVEN_FAULT_TRACE   a file (a path with a slash) that gets a line for every counted call:
//                        its number, its kind, the file's name, the process and, for a call
//                        that failed, "failed"
//
// The kinds: "open" (an open that writes, creates or truncates), "write" (write, pwrite),
// "fsync" (fsync, fdatasync), "rename" and "unlink". A write or a flush counts when it goes into
// a file opened for writing under a plain name. LORVEN_FAULT_FILES limits these too.
//
// And every call that changes what a power cut may leave on the disk can be recorded, with all
// that it changed, so that a test can build those states afterwards without running the path
// again:
//
//   LORVEN_FAULT_RECORD  a file (a path with a slash) that gets, across every process of the run,
//                        one entry for each call that succeeded, the files named as the data
//                        directory names them (a path into the working directory by its last
//                        part, blanks, '%' and bytes outside printable ASCII as %XX; the tests'
//                        dot files and files elsewhere are left out), a file's contents by its
//                        inode number:
//     open NAME INODE new|old trunc|keep   an open that writes, creates or truncates
//     write INODE OFFSET LENGTH            then a line end, the LENGTH bytes and a line end
//     truncate INODE LENGTH                ftruncate
//     reserve INODE LENGTH                 fallocate that makes the file at least LENGTH long
//     sync INODE                           fsync or fdatasync of a file: its data and length
//     syncdir                              fsync of the data directory: its names
//     rename FROM TO INODE                 INODE is the file FROM named
//     unlink NAME
//     key                                  the program reads its next key, after a change
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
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

// The name of a session's marker (a path into the place LORVEN_MARKERS names), or nullptr.
const char* MarkerName(const char* path) {
  static const char* const place = std::getenv("LORVEN_MARKERS");
  if (!place || !*place) return nullptr;
  const size_t n = std::strlen(place);
  if (std::strncmp(path, place, n) != 0 || path[n] != '/') return nullptr;
  return path + n + 1;
}

// A plain name of the data directory that the faults apply to, or a session's marker by its name
// (the markers were the data directory's before each session had a place of its own).
bool Plain(const char* path) {
  if (!path || !*path) return false;
  if (const char* marker = MarkerName(path)) path = marker;
  return *path && path[0] != '.' && !std::strchr(path, '/') && Listed(path);
}

bool Targeted(const char* path, Fault fault) { return TheFault() == fault && Plain(path); }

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

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool Writes(int flags) {
  return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0;
}

// ---- counting the calls that change files, failing one, or dying at one -------------------------

enum Call { kOpenCall, kWriteCall, kFsyncCall, kRenameCall, kUnlinkCall, kCallKinds };
constexpr int kAllCalls = kCallKinds;        // the count of all calls
constexpr int kFailedCall = kCallKinds + 1;  // the number of the call that failed
constexpr int kCountSlots = kCallKinds + 2;
const char* const kCallNames[kCallKinds] = {"open", "write", "fsync", "rename", "unlink"};

// The counts of each kind, of all calls, and the call that failed; in LORVEN_FAULT_COUNTS when it
// is given.
int64_t* Counts() {
  static int64_t* const counts = [] {
    static int64_t own[kCountSlots];
    const char* path = std::getenv("LORVEN_FAULT_COUNTS");
    if (!path || !*path) return own;
    static auto realOpen = Next<int (*)(int, const char*, int, ...)>("openat");
    static auto realClose = Next<int (*)(int)>("close");
    const int fd = realOpen(AT_FDCWD, path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return own;
    constexpr size_t size = sizeof own;
    struct stat st {};
    void* map = MAP_FAILED;
    if (fstat(fd, &st) == 0 &&
        (st.st_size >= static_cast<off_t>(size) || ftruncate(fd, static_cast<off_t>(size)) == 0)) {
      map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    realClose(fd);
    return map == MAP_FAILED ? own : static_cast<int64_t*>(map);
  }();
  return counts;
}

struct FailPlan {
  int call = -1;
  int64_t nth = 0;
  int error = ENOSPC;
};

const FailPlan& TheFailPlan() {
  static const FailPlan plan = [] {
    FailPlan p;
    const char* v = std::getenv("LORVEN_FAULT_FAIL");
    const char* colon = v ? std::strchr(v, ':') : nullptr;
    if (!colon) return p;
    for (int k = 0; k < kCallKinds; ++k) {
      const size_t n = std::strlen(kCallNames[k]);
      if (static_cast<size_t>(colon - v) == n && std::strncmp(v, kCallNames[k], n) == 0) p.call = k;
    }
    char* end = nullptr;
    p.nth = std::strtoll(colon + 1, &end, 10);
    if (end && std::strcmp(end, ":EIO") == 0) p.error = EIO;
    return p;
  }();
  return plan;
}

int64_t KillAfter() {
  static const int64_t after = [] {
    const char* v = std::getenv("LORVEN_FAULT_KILL");
    return v && *v ? static_cast<int64_t>(std::atoll(v)) : int64_t{-1};
  }();
  return after;
}

int KillSignal() {
  static const int sig = [] {
    const char* v = std::getenv("LORVEN_FAULT_SIGNAL");
    return v && *v ? std::atoi(v) : SIGKILL;
  }();
  return sig;
}

// The names of the counted descriptors, for the trace.
constexpr int kMaxFd = 4096;
char gFdName[kMaxFd][32];

void Trace(int64_t seq, Call call, const char* name, bool failed) {
  const char* path = std::getenv("LORVEN_FAULT_TRACE");
  if (!path || !*path) return;
  static auto realOpen = Next<int (*)(int, const char*, int, ...)>("openat");
  static auto realWrite = Next<ssize_t (*)(int, const void*, size_t)>("write");
  static auto realClose = Next<int (*)(int)>("close");
  char line[128];
  const int n =
      std::snprintf(line, sizeof line, "%lld %s %s %d%s\n", static_cast<long long>(seq),
                    kCallNames[call], name, static_cast<int>(getpid()), failed ? " failed" : "");
  const int fd = realOpen(AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (realWrite(fd, line, static_cast<size_t>(n)) < 0) {
    // A trace that cannot be written is left out.
  }
  realClose(fd);
}

// A counted call about to be made; its number among all calls comes back in *seq. True when it
// is to fail (errno is then set). A kill before the first call happens here.
bool Begin(Call call, const char* name, int64_t* seq) {
  int64_t* counts = Counts();
  const int64_t nth = ++counts[call];
  *seq = ++counts[kAllCalls];
  if (KillAfter() == 0 && *seq == 1) kill(getpid(), KillSignal());
  const FailPlan& plan = TheFailPlan();
  const bool fails = plan.call == call && plan.nth == nth;
  Trace(*seq, call, name, fails);
  if (fails) {
    counts[kFailedCall] = *seq;
    errno = plan.error;
  }
  return fails;
}

// The call numbered seq has been made (or has failed).
void End(int64_t seq) {
  if (seq == KillAfter()) kill(getpid(), KillSignal());
}

// Runs a counted call: fails it when planned, else makes it; then dies when planned.
template <typename F>
auto Counted(Call call, const char* name, F&& real) -> decltype(real()) {
  int64_t seq = 0;
  if (Begin(call, name, &seq)) {
    const int error = errno;
    End(seq);
    errno = error;
    return -1;
  }
  const auto result = real();
  const int error = errno;
  End(seq);
  errno = error;
  return result;
}

// ---- recording every change --------------------------------------------------------------------

const char* RecordPath() {
  static const char* const path = [] {
    const char* v = std::getenv("LORVEN_FAULT_RECORD");
    return v && *v ? v : nullptr;
  }();
  return path;
}

// The working directory, resolved: the data directory of the programs.
const char* DataDirectory() {
  static char dir[PATH_MAX];
  static const bool known = realpath(".", dir) != nullptr;
  return known ? dir : nullptr;
}

// True when the path names the data directory itself.
bool IsDataDirectory(const char* path) {
  char resolved[PATH_MAX];
  return path && DataDirectory() && realpath(path, resolved) &&
         std::strcmp(resolved, DataDirectory()) == 0;
}

// The name in the data directory that a path gives (its last part, when the rest of it leads to
// the data directory), written as the recording writes names; false for the tests' dot files and
// for files elsewhere.
using Name = char[768];
bool DataName(const char* path, Name& name) {
  if (!path || !*path) return false;
  const char* slash = std::strrchr(path, '/');
  const char* last = slash ? slash + 1 : path;
  if (!*last || last[0] == '.' || 3 * std::strlen(last) >= sizeof name) return false;
  if (slash) {
    char dir[PATH_MAX];
    const size_t n = static_cast<size_t>(slash - path);
    if (n >= sizeof dir) return false;
    std::memcpy(dir, path, n);
    dir[n] = '\0';
    if (!IsDataDirectory(n == 0 ? "/" : dir)) return false;
  }
  char* out = name;
  for (const char* c = last; *c; ++c) {
    const auto u = static_cast<unsigned char>(*c);
    if (u <= ' ' || u == '%' || u >= 0x7F) {
      out += std::snprintf(out, 4, "%%%02X", u);
    } else {
      *out++ = *c;
    }
  }
  *out = '\0';
  return true;
}

// Descriptors of the data directory's files, with their inodes, and of the directory itself.
bool gDataFd[kMaxFd];
ino_t gDataIno[kMaxFd];
bool gDirectoryFd[kMaxFd];
// A change recorded since this process last recorded a key (or it never has).
bool gChangedSinceKey = true;

// One entry: the line, then the bytes a write wrote (and a line end after them).
void Record(const char* line, const void* bytes = nullptr, size_t n = 0) {
  const char* path = RecordPath();
  if (!path) return;
  static auto realOpen = Next<int (*)(int, const char*, int, ...)>("openat");
  static auto realWrite = Next<ssize_t (*)(int, const void*, size_t)>("write");
  static auto realClose = Next<int (*)(int)>("close");
  const size_t length = std::strlen(line);
  const size_t total = length + (bytes ? n + 1 : 0);
  char* entry = static_cast<char*>(std::malloc(total));
  if (!entry) return;
  std::memcpy(entry, line, length);
  if (bytes) {
    std::memcpy(entry + length, bytes, n);
    entry[total - 1] = '\n';
  }
  // One write each, so that the entries of the processes of a run never mix.
  const int fd = realOpen(AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd >= 0) {
    for (size_t done = 0; done < total;) {
      const ssize_t w = realWrite(fd, entry + done, total - done);
      if (w <= 0) break;
      done += static_cast<size_t>(w);
    }
    realClose(fd);
  }
  std::free(entry);
  gChangedSinceKey = true;
}

void RecordKey() {
  if (!RecordPath() || !gChangedSinceKey) return;
  Record("key\n");
  gChangedSinceKey = false;
}

bool RecordedFd(int fd) { return RecordPath() && fd >= 0 && fd < kMaxFd && gDataFd[fd]; }

// Notes an open that succeeded: a directory, or a file of the data directory (recorded when the
// open changes it; `existed` tells whether it was there before).
void RecordOpen(int fd, const char* path, int flags, bool existed) {
  if (!RecordPath() || fd < 0 || fd >= kMaxFd) return;
  Name name;
  struct stat st {};
  if (fstat(fd, &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    gDirectoryFd[fd] = IsDataDirectory(path);
    return;
  }
  if (!DataName(path, name)) return;
  gDataFd[fd] = true;
  gDataIno[fd] = st.st_ino;
  if (!Writes(flags)) return;
  char line[sizeof name + 64];
  std::snprintf(line, sizeof line, "open %s %llu %s %s\n", name,
                static_cast<unsigned long long>(st.st_ino), existed ? "old" : "new",
                existed && (flags & O_TRUNC) ? "trunc" : "keep");
  Record(line);
}

void RecordWrite(int fd, ssize_t written, const void* buf, off_t at) {
  if (!RecordedFd(fd) || written <= 0) return;
  // A write where the descriptor stood ended where it now stands (also at the end of an
  // appending file).
  if (at < 0) at = lseek(fd, 0, SEEK_CUR) - written;
  char line[128];
  std::snprintf(line, sizeof line, "write %llu %lld %lld\n",
                static_cast<unsigned long long>(gDataIno[fd]), static_cast<long long>(at),
                static_cast<long long>(written));
  Record(line, buf, static_cast<size_t>(written));
}

void RecordLength(const char* kind, int fd, off_t length) {
  if (!RecordedFd(fd)) return;
  char line[128];
  std::snprintf(line, sizeof line, "%s %llu %lld\n", kind,
                static_cast<unsigned long long>(gDataIno[fd]), static_cast<long long>(length));
  Record(line);
}

void RecordSync(int fd) {
  if (!RecordPath() || fd < 0 || fd >= kMaxFd) return;
  char line[64];
  if (gDataFd[fd]) {
    std::snprintf(line, sizeof line, "sync %llu\n", static_cast<unsigned long long>(gDataIno[fd]));
    Record(line);
  } else if (gDirectoryFd[fd]) {
    Record("syncdir\n");
  }
}

// The inode a name has now; 0 when it has none.
unsigned long long InodeOf(const char* path) {
  struct stat st {};
  return path && lstat(path, &st) == 0 ? static_cast<unsigned long long>(st.st_ino) : 0;
}

void RecordRename(const char* from, const char* to, unsigned long long inode) {
  Name a, b;
  char line[2 * sizeof(Name) + 64];
  const bool inFrom = DataName(from, a), inTo = DataName(to, b);
  if (inFrom && inTo) {
    std::snprintf(line, sizeof line, "rename %s %s %llu\n", a, b, inode);
  } else if (inTo) {  // a file brought in from elsewhere: a new name
    std::snprintf(line, sizeof line, "open %s %llu new keep\n", b, inode);
  } else if (inFrom) {  // a file taken elsewhere: a name gone
    std::snprintf(line, sizeof line, "unlink %s\n", a);
  } else {
    return;
  }
  Record(line);
}

void RecordUnlink(const char* path) {
  Name name;
  char line[sizeof name + 16];
  if (!DataName(path, name)) return;
  std::snprintf(line, sizeof line, "unlink %s\n", name);
  Record(line);
}

// Descriptors of plain-named files open for writing: their writes and flushes are counted, and
// into those of the "full" fault's files writes fail.
bool gCountedFd[kMaxFd];
bool gFullFd[kMaxFd];

bool CountedFd(int fd) { return fd >= 0 && fd < kMaxFd && gCountedFd[fd]; }

// The fault an open meets: an errno, or 0 to let it through.
int OpenFault(const char* path, int flags) {
  if (Targeted(path, kReadOnly) && Writes(flags)) {
    if (!(flags & O_CREAT) && !Exists(path)) return 0;  // the real open says ENOENT
    if (Strike()) return EROFS;
  }
  if (Targeted(path, kUnreadable) && (flags & O_ACCMODE) != O_WRONLY && Exists(path) && Strike()) {
    return EACCES;
  }
  return 0;
}

int Opened(int fd, const char* path, int flags) {
  if (fd >= 0 && fd < kMaxFd) {
    gCountedFd[fd] = Plain(path) && Writes(flags);
    std::snprintf(gFdName[fd], sizeof gFdName[fd], "%s", path);
    gFullFd[fd] = Targeted(path, kFull) && Writes(flags);
  }
  return fd;
}

int ModeOf(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, int) : 0;
}

// Every open of the program comes here, and goes on as openat.
int Open(int dirfd, const char* path, int flags, int mode) {
  const bool inDirectory = dirfd == AT_FDCWD;
  if (const int e = inDirectory ? OpenFault(path, flags) : 0) {
    errno = e;
    return -1;
  }
  static auto real = Next<int (*)(int, const char*, int, ...)>("openat");
  const bool existed = RecordPath() && inDirectory && Writes(flags) && Exists(path);
  int fd = -1;
  if (!inDirectory || !Plain(path) || !Writes(flags)) {
    fd = real(dirfd, path, flags, mode);
  } else {
    fd = Opened(Counted(kOpenCall, path, [&] { return real(dirfd, path, flags, mode); }), path,
                flags);
  }
  if (inDirectory) {
    const int error = errno;
    RecordOpen(fd, path, flags, existed);
    errno = error;
  }
  return fd;
}

// True (errno ENOSPC) when a write into fd is to fail.
bool DiskFull(int fd, size_t n) {
  if (fd < 0 || fd >= kMaxFd || !gFullFd[fd] || n == 0 || !Strike()) return false;
  errno = ENOSPC;
  return true;
}

void SlowDisk() {
  static const long ms = [] {
    const char* v = std::getenv("LORVEN_FAULT_SLOW");
    return v ? std::atol(v) : 0L;
  }();
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  while (ms > 0 && nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// A write of buf into fd at `at` (-1: where the descriptor stands), made by real().
template <typename F>
ssize_t Write(int fd, const void* buf, size_t n, off_t at, F&& real) {
  if (DiskFull(fd, n)) return -1;
  if (CountedFd(fd)) SlowDisk();
  const ssize_t written = CountedFd(fd) ? Counted(kWriteCall, gFdName[fd], real) : real();
  const int error = errno;
  RecordWrite(fd, written, buf, at);
  errno = error;
  return written;
}

template <typename F>
int Flush(int fd, F&& real) {
  const int flushed = CountedFd(fd) ? Counted(kFsyncCall, gFdName[fd], real) : real();
  const int error = errno;
  if (flushed == 0) RecordSync(fd);
  errno = error;
  return flushed;
}

// A call that sets a file's length, made by real(); recorded as `kind` with the length.
template <typename F>
int SetLength(const char* kind, int fd, off_t length, F&& real) {
  const int result = real();
  const int error = errno;
  if (result == 0) RecordLength(kind, fd, length);
  errno = error;
  return result;
}

// The next byte of standard input once a call has failed, or -1 while none has (or when no
// LORVEN_FAULT_THEN is given); 0 stands for its end.
int AfterFailure() {
  static const char* const then = std::getenv("LORVEN_FAULT_THEN");
  static size_t given = 0;
  if (!then || !*then || Counts()[kFailedCall] == 0) return -1;
  const size_t length = std::strlen(then);
  if (given >= 100 * length) return 0;
  return static_cast<unsigned char>(then[given++ % length]);
}

}  // namespace

extern "C" {

ssize_t read(int fd, void* buf, size_t n) {
  if (fd == 0 && n > 0) {
    RecordKey();
    const int next = AfterFailure();
    if (next == 0) return 0;
    if (next > 0) {
      *static_cast<char*>(buf) = static_cast<char>(next);
      return 1;
    }
  }
  static auto real = Next<ssize_t (*)(int, void*, size_t)>("read");
  return real(fd, buf, n);
}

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
  if (fd >= 0 && fd < kMaxFd) gFullFd[fd] = gCountedFd[fd] = gDataFd[fd] = gDirectoryFd[fd] = false;
  static auto real = Next<int (*)(int)>("close");
  return real(fd);
}

ssize_t write(int fd, const void* buf, size_t n) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  return Write(fd, buf, n, -1, [&] { return real(fd, buf, n); });
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  return Write(fd, buf, n, at, [&] { return real(fd, buf, n, at); });
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t at) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  return Write(fd, buf, n, at, [&] { return real(fd, buf, n, at); });
}

int ftruncate(int fd, off_t length) {
  static auto real = Next<int (*)(int, off_t)>("ftruncate");
  return SetLength("truncate", fd, length, [&] { return real(fd, length); });
}

int ftruncate64(int fd, off_t length) {
  static auto real = Next<int (*)(int, off_t)>("ftruncate64");
  return SetLength("truncate", fd, length, [&] { return real(fd, length); });
}

// Only the plain kind (mode 0) changes what the file holds: its length, at least offset + n.
int fallocate(int fd, int mode, off_t offset, off_t n) {
  static auto real = Next<int (*)(int, int, off_t, off_t)>("fallocate");
  if (mode != 0) return real(fd, mode, offset, n);
  return SetLength("reserve", fd, offset + n, [&] { return real(fd, mode, offset, n); });
}

int fallocate64(int fd, int mode, off_t offset, off_t n) {
  static auto real = Next<int (*)(int, int, off_t, off_t)>("fallocate64");
  if (mode != 0) return real(fd, mode, offset, n);
  return SetLength("reserve", fd, offset + n, [&] { return real(fd, mode, offset, n); });
}

int fsync(int fd) {
  static auto real = Next<int (*)(int)>("fsync");
  return Flush(fd, [&] { return real(fd); });
}

int fdatasync(int fd) {
  static auto real = Next<int (*)(int)>("fdatasync");
  return Flush(fd, [&] { return real(fd); });
}

int unlink(const char* path) {
  if (Targeted(path, kReadOnly) && Exists(path) && Strike()) {
    errno = EROFS;
    return -1;
  }
  static auto real = Next<int (*)(const char*)>("unlink");
  const int result =
      Plain(path) ? Counted(kUnlinkCall, path, [&] { return real(path); }) : real(path);
  const int error = errno;
  if (result == 0 && RecordPath()) RecordUnlink(path);
  errno = error;
  return result;
}

int rename(const char* from, const char* to) {
  if ((Targeted(from, kReadOnly) || Targeted(to, kReadOnly)) && Strike()) {
    errno = EROFS;
    return -1;
  }
  static auto real = Next<int (*)(const char*, const char*)>("rename");
  const unsigned long long inode = RecordPath() ? InodeOf(from) : 0;
  const int result = !Plain(from) && !Plain(to) ? real(from, to)
                                                : Counted(kRenameCall, Plain(to) ? to : from,
                                                          [&] { return real(from, to); });
  const int error = errno;
  if (result == 0 && RecordPath()) RecordRename(from, to, inode);
  errno = error;
  return result;
}

}  // extern "C"
