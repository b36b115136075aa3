// The one way to the files of the system: every call that opens, reads, changes, maps, flushes,
// renames or removes a file goes through the FileIo in use. The system's own passes each call on
// to the system as it is; a test puts another in its place for as long as it lives (a disk that
// fills up, a sector that cannot be read, a log of the calls). Since it sees the open of every
// descriptor, and every flush of a file and of a directory, such a layer can tell what a power
// cut would have left on the disk.
//
// The calls keep the system's conventions: -1 (errno set) on an error. Asking about a file
// (stat) is no call of the layer: it neither reads nor changes one.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "records/bytes.h"

namespace records {

class FileIo {
 public:
  virtual ~FileIo() = default;

  // open(2): a file, or a directory (only to flush it, below).
  virtual int Open(const std::string& name, int flags, mode_t mode) = 0;
  virtual int Close(int fd) = 0;

  virtual ssize_t Read(int fd, void* buf, size_t count) = 0;
  virtual ssize_t ReadAt(int fd, void* buf, size_t count, off_t at) = 0;
  virtual ssize_t Write(int fd, const void* buf, size_t count) = 0;
  virtual ssize_t WriteAt(int fd, const void* buf, size_t count, off_t at) = 0;

  // ftruncate(2).
  virtual int Truncate(int fd, off_t length) = 0;
  // Takes room on the disk for the first `length` bytes at once, where the file system can do
  // that without writing (fallocate(2)); the file's length follows.
  virtual int Reserve(int fd, off_t length) = 0;
  // fchmod(2).
  virtual int SetMode(int fd, mode_t mode) = 0;
  // fchown(2); -1 leaves the owner or the group as it is.
  virtual int SetOwner(int fd, uid_t owner, gid_t group) = 0;

  // Flushes a file, its length and times too (fsync), or its data and length only (fdatasync).
  virtual int Sync(int fd) = 0;
  virtual int SyncData(int fd) = 0;
  // Starts writing a range of a file out to the disk without waiting for it: it promises
  // nothing, only makes a later Sync faster.
  virtual void StartWriteOut(int fd, off_t from, off_t length) = 0;
  // Flushes a directory, so that the renames and removals in it are on the disk.
  virtual int SyncDirectory(const std::string& directory) = 0;

  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Unlink(const std::string& name) = 0;

  // Lays a private copy of the file's first `length` bytes over memory that the caller holds at
  // `at` (mmap(2), MAP_PRIVATE | MAP_FIXED): changes to the copy never reach the file. Nothing
  // (errno set) when it cannot be mapped.
  virtual void* MapCopy(void* at, size_t length, int fd) = 0;
};

// The system's own calls, one for one.
class SystemFileIo : public FileIo {
 public:
  int Open(const std::string& name, int flags, mode_t mode) override;
  int Close(int fd) override;
  ssize_t Read(int fd, void* buf, size_t count) override;
  ssize_t ReadAt(int fd, void* buf, size_t count, off_t at) override;
  ssize_t Write(int fd, const void* buf, size_t count) override;
  ssize_t WriteAt(int fd, const void* buf, size_t count, off_t at) override;
  int Truncate(int fd, off_t length) override;
  int Reserve(int fd, off_t length) override;
  int SetMode(int fd, mode_t mode) override;
  int SetOwner(int fd, uid_t owner, gid_t group) override;
  int Sync(int fd) override;
  int SyncData(int fd) override;
  void StartWriteOut(int fd, off_t from, off_t length) override;
  int SyncDirectory(const std::string& directory) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Unlink(const std::string& name) override;
  void* MapCopy(void* at, size_t length, int fd) override;
};

// The calls in use, process-wide: the system's own unless a test has put others in place.
FileIo& CurrentFileIo();
// Puts io in place (nullptr: the system's own again) and gives back the one it replaces.
FileIo* UseFileIo(FileIo* io);

// Reads len bytes at `at` (fewer at the end of the file: *got says how many) and writes len bytes
// at `at`, through the calls in use, going on after interruptions. False on an error.
bool ReadFully(int fd, uint8_t* buf, size_t len, off_t at, size_t* got);
bool WriteFully(int fd, const uint8_t* buf, size_t len, off_t at);
// Writes len bytes where the descriptor stands.
bool AppendFully(int fd, const uint8_t* buf, size_t len);

// Flushes a file (Sync) where it can be flushed. A device, a FIFO or a socket has no disk to
// flush to and says so (EINVAL, EROFS, ENOTSUP): its bytes have arrived, which is no failure.
// False (errno set) when the flush failed.
bool SyncWherePossible(int fd);

// Everything a descriptor gives until its end; nothing (errno set) when a read fails.
std::optional<Bytes> ReadToEnd(int fd);
// The whole file; nothing (errno set) when it cannot be opened or read.
std::optional<Bytes> ReadWholeFile(const std::string& name);

// Makes an empty file of that name (emptying one that is there). False (errno set) when it
// cannot be made.
bool MakeEmptyFile(const std::string& name, mode_t mode);
// Removes a file; true too when there was none. False (errno set) when it stays.
bool RemoveFile(const std::string& name);

// The directory a file name lies in ("." for a plain name).
std::string DirectoryOf(const std::string& name);
// The name a symbolic link leads to, a relative one taken from the directory the link lies in.
// Nothing (errno set) when name is no link, or it cannot be read.
std::optional<std::string> LinkTarget(const std::string& name);
// Flushes the directory of a file to disk: a rename reaches the disk only with its directory.
void SyncDirectoryOf(const std::string& name);

}  // namespace records
