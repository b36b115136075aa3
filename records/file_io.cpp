#include "records/file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace records {

// ---- the system's own calls -------------------------------------------------------------------
// Each is the libc function of the same kind, so that what watches libc (the tests' fault shim)
// sees every call.

int SystemFileIo::Open(const std::string& name, int flags, mode_t mode) {
  return ::open(name.c_str(), flags, mode);
}

int SystemFileIo::Close(int fd) { return ::close(fd); }

ssize_t SystemFileIo::Read(int fd, void* buf, size_t count) { return ::read(fd, buf, count); }

ssize_t SystemFileIo::ReadAt(int fd, void* buf, size_t count, off_t at) {
  return ::pread(fd, buf, count, at);
}

ssize_t SystemFileIo::Write(int fd, const void* buf, size_t count) {
  return ::write(fd, buf, count);
}

ssize_t SystemFileIo::WriteAt(int fd, const void* buf, size_t count, off_t at) {
  return ::pwrite(fd, buf, count, at);
}

int SystemFileIo::Truncate(int fd, off_t length) { return ::ftruncate(fd, length); }

int SystemFileIo::Reserve(int fd, off_t length) { return ::fallocate(fd, 0, 0, length); }

int SystemFileIo::SetMode(int fd, mode_t mode) { return ::fchmod(fd, mode); }

int SystemFileIo::SetOwner(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }

int SystemFileIo::Sync(int fd) { return ::fsync(fd); }

int SystemFileIo::SyncData(int fd) { return ::fdatasync(fd); }

void SystemFileIo::StartWriteOut([[maybe_unused]] int fd, [[maybe_unused]] off_t from,
                                 [[maybe_unused]] off_t length) {
#ifdef SYNC_FILE_RANGE_WRITE
  ::sync_file_range(fd, from, length, SYNC_FILE_RANGE_WRITE);
#endif
}

int SystemFileIo::SyncDirectory(const std::string& directory) {
  const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return -1;
  const int synced = ::fsync(dir);
  const int e = errno;
  ::close(dir);
  errno = e;
  return synced;
}

int SystemFileIo::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}

int SystemFileIo::Unlink(const std::string& name) { return ::unlink(name.c_str()); }

void* SystemFileIo::MapCopy(void* at, size_t length, int fd) {
  void* copy = ::mmap(at, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, 0);
  return copy == MAP_FAILED ? nullptr : copy;
}

// ---- the calls in use -------------------------------------------------------------------------

namespace {

FileIo*& InUse() {
  static FileIo* io = nullptr;
  return io;
}

}  // namespace

FileIo& CurrentFileIo() {
  // Never destroyed: files held open by objects of static storage close through it as the
  // program ends, after every function-local static is gone.
  static SystemFileIo& system = *new SystemFileIo;
  FileIo* io = InUse();
  return io != nullptr ? *io : system;
}

FileIo* UseFileIo(FileIo* io) {
  FileIo* before = InUse();
  InUse() = io;
  return before;
}

// ---- built on them ----------------------------------------------------------------------------

bool ReadFully(int fd, uint8_t* buf, size_t len, off_t at, size_t* got) {
  size_t done = 0;
  while (done < len) {
    const ssize_t r =
        CurrentFileIo().ReadAt(fd, buf + done, len - done, at + static_cast<off_t>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  *got = done;
  return true;
}

namespace {

// All len bytes by write(done), which writes what is left after the first `done`, going on after
// interruptions; false on an error, or when a write takes nothing.
template <typename Write>
bool WriteAllOf(size_t len, Write write) {
  size_t done = 0;
  while (done < len) {
    const ssize_t w = write(done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

bool WriteFully(int fd, const uint8_t* buf, size_t len, off_t at) {
  return WriteAllOf(len, [&](size_t done) {
    return CurrentFileIo().WriteAt(fd, buf + done, len - done, at + static_cast<off_t>(done));
  });
}

bool AppendFully(int fd, const uint8_t* buf, size_t len) {
  return WriteAllOf(len,
                    [&](size_t done) { return CurrentFileIo().Write(fd, buf + done, len - done); });
}

bool SyncWherePossible(int fd) {
  if (CurrentFileIo().Sync(fd) == 0) return true;
  return errno == EINVAL || errno == EROFS || errno == ENOTSUP;
}

std::optional<Bytes> ReadToEnd(int fd) {
  Bytes bytes;
  uint8_t buf[65536];
  for (;;) {
    const ssize_t n = CurrentFileIo().Read(fd, buf, sizeof buf);
    if (n == 0) return bytes;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    bytes.insert(bytes.end(), buf, buf + n);
  }
}

std::optional<Bytes> ReadWholeFile(const std::string& name) {
  FileIo& io = CurrentFileIo();
  const int fd = io.Open(name, O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  std::optional<Bytes> bytes = ReadToEnd(fd);
  const int e = errno;
  io.Close(fd);
  errno = e;
  return bytes;
}

bool MakeEmptyFile(const std::string& name, mode_t mode) {
  FileIo& io = CurrentFileIo();
  const int fd = io.Open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  return io.Close(fd) == 0;
}

bool RemoveFile(const std::string& name) {
  return CurrentFileIo().Unlink(name) == 0 || errno == ENOENT;
}

std::string DirectoryOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

std::optional<std::string> LinkTarget(const std::string& name) {
  struct stat st {};
  if (lstat(name.c_str(), &st) != 0) return std::nullopt;
  if (!S_ISLNK(st.st_mode)) {
    errno = EINVAL;
    return std::nullopt;
  }
  // A link's length is its size; the system's own links (/proc) may say 0.
  std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
  const ssize_t n = readlink(name.c_str(), target.data(), target.size());
  if (n <= 0) return std::nullopt;
  if (static_cast<size_t>(n) >= target.size()) {
    errno = ENAMETOOLONG;
    return std::nullopt;
  }
  target.resize(static_cast<size_t>(n));
  if (target[0] == '/' || name.find('/') == std::string::npos) return target;
  return name.substr(0, name.rfind('/') + 1) + target;
}

void SyncDirectoryOf(const std::string& name) {
  // Best effort: the rename is done either way, and not every file system flushes directories.
  CurrentFileIo().SyncDirectory(DirectoryOf(name));
}

}  // namespace records
