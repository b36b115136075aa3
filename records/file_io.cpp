#include "records/file_io.h"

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
    if (w == 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

}  // namespace records
