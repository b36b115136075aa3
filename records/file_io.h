// The two calls through which every file of the system is read and written. Tests put failing
// versions in their place, to see what a bad sector or a full disk does to a program; nothing
// else changes them.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "records/bytes.h"

namespace records {

struct FileIo {
  ssize_t (*pread)(int fd, void* buf, size_t count, off_t offset) = ::pread;
  ssize_t (*pwrite)(int fd, const void* buf, size_t count, off_t offset) = ::pwrite;
};

// The calls in use, process-wide.
FileIo& CurrentFileIo();

// Reads len bytes at `at` (fewer at the end of the file: *got says how many) and writes len bytes
// at `at`, through the calls in use, going on after interruptions. False on an error.
bool ReadFully(int fd, uint8_t* buf, size_t len, off_t at, size_t* got);
bool WriteFully(int fd, const uint8_t* buf, size_t len, off_t at);

// Everything a descriptor gives until its end; nothing (errno set) when a read fails.
std::optional<Bytes> ReadToEnd(int fd);
// The whole file; nothing (errno set) when it cannot be opened or read.
std::optional<Bytes> ReadWholeFile(const std::string& name);

// The directory a file name lies in ("." for a plain name).
std::string DirectoryOf(const std::string& name);
// Flushes the directory of a file to disk: a rename reaches the disk only with its directory.
void SyncDirectoryOf(const std::string& name);

}  // namespace records
