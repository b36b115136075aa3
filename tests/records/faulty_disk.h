// Failing versions of the file calls, put in place for as long as a FaultyDisk lives: a disk that
// fills up after so many more bytes, or a read that fails as a bad sector would.
#pragma once

#include <errno.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>

#include "records/file_io.h"

class FaultyDisk {
 public:
  // Files may grow by `room` more bytes in all; the write that crosses the limit is cut short
  // there (as the kernel does on a full disk) and every write after it that would grow a file
  // fails with ENOSPC.
  static FaultyDisk FullAfter(size_t room) {
    State().room = room;
    State().failRead = 0;
    return FaultyDisk();
  }
  // The nth read from now on (1 = the next) fails with EIO; the others go through.
  static FaultyDisk FailingRead(int nth) {
    State().room = static_cast<size_t>(-1);
    State().failRead = nth;
    return FaultyDisk();
  }

  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;
  ~FaultyDisk() { records::CurrentFileIo() = records::FileIo{}; }

 private:
  struct Plan {
    size_t room = 0;
    int failRead = 0;
  };
  static Plan& State() {
    static Plan plan;
    return plan;
  }
  FaultyDisk() {
    records::CurrentFileIo().pwrite = &Write;
    records::CurrentFileIo().pread = &Read;
  }
  // Bytes a file already holds can always be written again (their room is taken); only growth
  // costs room.
  static ssize_t Write(int fd, const void* buf, size_t count, off_t offset) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return -1;
    const off_t held = std::max<off_t>(0, st.st_size - offset);
    const size_t allowed = static_cast<size_t>(held) + State().room;
    if (allowed == 0) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t w = ::pwrite(fd, buf, std::min(count, allowed), offset);
    if (w > 0) State().room -= static_cast<size_t>(std::max<off_t>(0, w - held));
    return w;
  }
  static ssize_t Read(int fd, void* buf, size_t count, off_t offset) {
    if (State().failRead > 0 && --State().failRead == 0) {
      errno = EIO;
      return -1;
    }
    return ::pread(fd, buf, count, offset);
  }
};
