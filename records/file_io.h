// The two calls through which every file of the system is read and written. Tests put failing
// versions in their place, to see what a bad sector or a full disk does to a program; nothing
// else changes them.
#pragma once

#include <sys/types.h>
#include <unistd.h>

namespace records {

struct FileIo {
  ssize_t (*pread)(int fd, void* buf, size_t count, off_t offset) = ::pread;
  ssize_t (*pwrite)(int fd, const void* buf, size_t count, off_t offset) = ::pwrite;
};

// The calls in use, process-wide.
FileIo& CurrentFileIo();

}  // namespace records
