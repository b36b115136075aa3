/*
 * Completes reads and writes that the system may cut short or interrupt, and offers whole-file and
 * directory helpers. ReadFully and WriteFully go through the one shared FileIo object; the other
 * helpers call the system directly.
 */
#include "records/file_io.h"

#include <fcntl.h>

#include <cerrno>

namespace records {

FileIo& CurrentFileIo() {
  static FileIo io;
  return io;
}

bool ReadFully(int fd, uint8_t* buf, size_t len, off_t at, size_t* got) {
  size_t done = 0;
  while (done < len) {
    const ssize_t r =
        CurrentFileIo().pread(fd, buf + done, len - done, at + static_cast<off_t>(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // End of file still counts as success, so callers must compare got with len: asking for 240
    // bytes where 100 remain gives true and 100.
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  *got = done;
  return true;
}

bool WriteFully(int fd, const uint8_t* buf, size_t len, off_t at) {
  size_t done = 0;
  while (done < len) {
    const ssize_t w =
        CurrentFileIo().pwrite(fd, buf + done, len - done, at + static_cast<off_t>(done));
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Without this, a write that makes no progress would loop forever.
    if (w == 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

std::optional<Bytes> ReadToEnd(int fd) {
  Bytes bytes;
  uint8_t buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) return bytes;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    bytes.insert(bytes.end(), buf, buf + n);
  }
}

std::optional<Bytes> ReadWholeFile(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<Bytes> bytes = ReadToEnd(fd);
  // close may overwrite errno, so the read's value is saved for the caller.
  const int e = errno;
  ::close(fd);
  errno = e;
  return bytes;
}

std::string DirectoryOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

// Syncing the directory makes a new or renamed entry durable; this is best effort, and failures
// are not reported.
void SyncDirectoryOf(const std::string& name) {
  const int dir = ::open(DirectoryOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace records
