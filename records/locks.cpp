#include "records/locks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "records/data_file_definition.h"
#include "records/file_io.h"

namespace records {
namespace {

// A data file's region is wide enough for every record number, with room for its lock and its
// end before them.
constexpr int kRegionBits = 33;
constexpr off_t kRegionLength = off_t{1} << kRegionBits;

}  // namespace

const char kOthersWorking[] = "OTHER USERS ARE WORKING IN THIS DIRECTORY  ";
const char kRecordInUse[] = "RECORD IN USE BY ANOTHER USER  ";
const char kFileInUse[] = "FILE IN USE BY ANOTHER USER  ";
const char kPrinterInUse[] = "PRINTER IN USE BY ANOTHER USER  ";

Lock::Lock(Lock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), release_(std::exchange(other.release_, nullptr)) {}

Lock& Lock::operator=(Lock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    release_ = std::exchange(other.release_, nullptr);
  }
  return *this;
}

Lock::~Lock() { Release(); }

void Lock::Release() {
  // The lock belongs to the description: closing its only descriptor drops it.
  if (fd_ >= 0) CurrentFileIo().Close(fd_);
  fd_ = -1;
  if (release_) std::exchange(release_, nullptr)();
}

std::optional<Lock> TakeLock(off_t start, off_t length, bool exclusive) {
  records::FileIo& io = CurrentFileIo();
  const int fd = io.Open(kLockFileName, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return Lock{};  // a read-only directory: nothing can be locked
  struct flock range {};
  range.l_type = static_cast<short>(exclusive ? F_WRLCK : F_RDLCK);
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = length;
  if (fcntl(fd, F_OFD_SETLK, &range) == 0) {
    Lock lock;
    lock.fd_ = fd;
    return lock;
  }
  const int error = errno;
  io.Close(fd);
  if (error == EAGAIN || error == EACCES) return std::nullopt;
  return Lock{};  // a file system without locks
}

std::optional<Lock> TakeRole(bool alone) { return TakeLock(0, 1, alone); }

std::optional<Lock> TakePrinter() { return TakeLock(1, 1, true); }

off_t FileRegion(const std::string& dataFileName) {
  long n = DataFileNumber(dataFileName).value_or(-1);
  if (n < 0) {
    // FNV-1a, folded to 20 bits and placed above every numbered file.
    uint32_t h = 2166136261u;
    for (unsigned char c : dataFileName) h = (h ^ c) * 16777619u;
    n = 100000000L + static_cast<long>(h & 0xFFFFF);
  }
  return (static_cast<off_t>(n) + 1) << kRegionBits;
}

namespace lock_file {

std::optional<Lock> TakeFile(const std::string& dataFileName, bool alone) {
  const off_t region = FileRegion(dataFileName);
  return alone ? TakeLock(region, kRegionLength, true) : TakeLock(region, 1, false);
}

std::optional<Lock> TakeFileEnd(const std::string& dataFileName) {
  return TakeLock(FileRegion(dataFileName) + 1, 1, true);
}

std::optional<Lock> TakeRecord(const std::string& dataFileName, int record) {
  return TakeLock(FileRegion(dataFileName) + 1 + record, 1, true);
}

}  // namespace lock_file

}  // namespace records
