// The file calls of the system as a test wants them, for as long as a FaultyDisk lives: a disk
// that fills up after so many more bytes, a read that fails as a bad sector would, or any one
// call of a kind that fails; and, whatever it does, the log of the calls that change files, in
// the order they were made, by the names of the files (the layer sees every open).
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "records/file_io.h"

class FaultyDisk : public records::SystemFileIo {
 public:
  // The kinds of calls that change a file, as the log names them.
  enum class Call {
    kOpen,
    kWrite,
    kTruncate,
    kReserve,
    kSetMode,
    kSetOwner,
    kSync,
    kSyncData,
    kSyncDirectory,
    kRename,
    kUnlink
  };

  // Files may grow by `room` more bytes in all; the write that crosses the limit is cut short
  // there (as the kernel does on a full disk) and every write after it that would grow a file
  // fails with ENOSPC.
  static FaultyDisk FullAfter(size_t room) { return FaultyDisk(room, 0, {}); }
  // The nth read from now on (1 = the next) fails with EIO; the others go through.
  static FaultyDisk FailingRead(int nth) { return FaultyDisk(kNoLimit, nth, {}); }
  // The nth call of that kind from now on (1 = the next) fails with `error` without being made.
  static FaultyDisk Failing(Call call, int nth, int error) {
    return FaultyDisk(kNoLimit, 0, {call, nth, error});
  }
  // A disk that fails nothing: only the log.
  static FaultyDisk Watching() { return FaultyDisk(kNoLimit, 0, {}); }

  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;
  ~FaultyDisk() override { records::UseFileIo(before_); }

  // One line a call: its kind and the file's name ("open WRK1", "write WRK1", "rename WRK1
  // FLORVEN", "sync-directory ."), " failed" after one that failed.
  const std::vector<std::string>& Log() const { return log_; }

  static constexpr Call kCalls[] = {Call::kOpen,    Call::kWrite,    Call::kTruncate,
                                    Call::kReserve, Call::kSetMode,  Call::kSetOwner,
                                    Call::kSync,    Call::kSyncData, Call::kSyncDirectory,
                                    Call::kRename,  Call::kUnlink};
  static const char* NameOfCall(Call call) {
    static const char* const names[] = {"open",           "write",     "truncate", "reserve",
                                        "set-mode",       "set-owner", "sync",     "sync-data",
                                        "sync-directory", "rename",    "unlink"};
    return names[static_cast<int>(call)];
  }

  int Open(const std::string& name, int flags, mode_t mode) override {
    const bool changes = (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0;
    if (changes && Fails(Call::kOpen, name)) return -1;
    const int fd = SystemFileIo::Open(name, flags, mode);
    if (fd >= 0) names_[fd] = name;
    return fd;
  }
  int Close(int fd) override {
    names_.erase(fd);
    return SystemFileIo::Close(fd);
  }
  ssize_t Read(int fd, void* buf, size_t count) override {
    if (BadSector()) return -1;
    return SystemFileIo::Read(fd, buf, count);
  }
  ssize_t ReadAt(int fd, void* buf, size_t count, off_t at) override {
    if (BadSector()) return -1;
    return SystemFileIo::ReadAt(fd, buf, count, at);
  }
  ssize_t Write(int fd, const void* buf, size_t count) override {
    if (Fails(Call::kWrite, NameOf(fd))) return -1;
    return Growing(fd, lseek(fd, 0, SEEK_CUR), count,
                   [&](size_t n) { return SystemFileIo::Write(fd, buf, n); });
  }
  ssize_t WriteAt(int fd, const void* buf, size_t count, off_t at) override {
    if (Fails(Call::kWrite, NameOf(fd))) return -1;
    return Growing(fd, at, count, [&](size_t n) { return SystemFileIo::WriteAt(fd, buf, n, at); });
  }
  int Truncate(int fd, off_t length) override {
    if (Fails(Call::kTruncate, NameOf(fd))) return -1;
    return SystemFileIo::Truncate(fd, length);
  }
  int Reserve(int fd, off_t length) override {
    if (Fails(Call::kReserve, NameOf(fd))) return -1;
    if (room_ == kNoLimit) return SystemFileIo::Reserve(fd, length);
    // Refused, as a file system that cannot take room at once does, so that the room of a
    // full disk goes by the bytes written.
    errno = EOPNOTSUPP;
    return -1;
  }
  int SetMode(int fd, mode_t mode) override {
    if (Fails(Call::kSetMode, NameOf(fd))) return -1;
    return SystemFileIo::SetMode(fd, mode);
  }
  int SetOwner(int fd, uid_t owner, gid_t group) override {
    if (Fails(Call::kSetOwner, NameOf(fd))) return -1;
    return SystemFileIo::SetOwner(fd, owner, group);
  }
  int Sync(int fd) override {
    if (Fails(Call::kSync, NameOf(fd))) return -1;
    return SystemFileIo::Sync(fd);
  }
  int SyncData(int fd) override {
    if (Fails(Call::kSyncData, NameOf(fd))) return -1;
    return SystemFileIo::SyncData(fd);
  }
  int SyncDirectory(const std::string& directory) override {
    if (Fails(Call::kSyncDirectory, directory)) return -1;
    return SystemFileIo::SyncDirectory(directory);
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (Fails(Call::kRename, from + " " + to)) return -1;
    return SystemFileIo::Rename(from, to);
  }
  int Unlink(const std::string& name) override {
    if (Fails(Call::kUnlink, name)) return -1;
    return SystemFileIo::Unlink(name);
  }

 private:
  static constexpr size_t kNoLimit = static_cast<size_t>(-1);

  struct FailingCall {
    Call call = Call::kOpen;
    int nth = 0;  // 0: none
    int error = 0;
  };

  FaultyDisk(size_t room, int failRead, FailingCall failing)
      : room_(room), failRead_(failRead), failing_(failing) {
    before_ = records::UseFileIo(this);
  }

  std::string NameOf(int fd) const {
    const auto n = names_.find(fd);
    return n == names_.end() ? "fd " + std::to_string(fd) : n->second;
  }
  // Logs the call; true (errno set) when it is the one to fail.
  bool Fails(Call call, const std::string& what) {
    const bool fails = call == failing_.call && failing_.nth > 0 && --failing_.nth == 0;
    log_.push_back(std::string(NameOfCall(call)) + " " + what + (fails ? " failed" : ""));
    if (fails) errno = failing_.error;
    return fails;
  }
  bool BadSector() {
    if (failRead_ > 0 && --failRead_ == 0) {
      errno = EIO;
      return true;
    }
    return false;
  }
  // A write of count bytes at `at`, made by write(n). Bytes a file already holds can always be
  // written again (their room is taken); only growth costs room.
  template <typename Write>
  ssize_t Growing(int fd, off_t at, size_t count, Write write) {
    if (room_ == kNoLimit) return write(count);
    struct stat st {};
    if (fstat(fd, &st) != 0 || at < 0) return -1;
    const off_t held = std::max<off_t>(0, st.st_size - at);
    const size_t allowed = static_cast<size_t>(held) + room_;
    if (allowed == 0) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t w = write(std::min(count, allowed));
    if (w > 0) room_ -= static_cast<size_t>(std::max<off_t>(0, w - held));
    return w;
  }

  size_t room_;
  int failRead_;
  FailingCall failing_;
  records::FileIo* before_ = nullptr;
  std::map<int, std::string> names_;
  std::vector<std::string> log_;
};
