#include "records/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace records {
namespace {

bool ReadFully(int fd, uint8_t* buf, size_t len, off_t at, size_t* got) {
  size_t done = 0;
  while (done < len) {
    const ssize_t r = pread(fd, buf + done, len - done, at + static_cast<off_t>(done));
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
    const ssize_t w = pwrite(fd, buf + done, len - done, at + static_cast<off_t>(done));
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

std::string DirectoryOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

}  // namespace

std::optional<RecordFile> RecordFile::Open(const std::string& name, int recordLength,
                                           bool create) {
  if (recordLength <= 0 || name.empty()) return std::nullopt;
  int fd = open(name.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0 && errno == ENOENT && create) {
    fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  }
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  return RecordFile(fd, name, recordLength);
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      recordLength_(other.recordLength_) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
    recordLength_ = other.recordLength_;
  }
  return *this;
}

RecordFile::~RecordFile() { Close(); }

void RecordFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

int RecordFile::Count() const {
  if (fd_ < 0) return 0;
  struct stat st {};
  if (fstat(fd_, &st) != 0 || st.st_size <= 0) return 0;
  const auto len = static_cast<long long>(recordLength_);
  const long long n = (static_cast<long long>(st.st_size) + len - 1) / len;
  return n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n);
}

std::optional<Bytes> RecordFile::ReadPresent(int n) const {
  if (fd_ < 0 || n < 1 || n > Count()) return std::nullopt;
  Bytes record(static_cast<size_t>(recordLength_), 0);
  size_t got = 0;
  const off_t at = static_cast<off_t>(n - 1) * recordLength_;
  if (!ReadFully(fd_, record.data(), record.size(), at, &got)) return std::nullopt;
  record.resize(got);
  return record;
}

std::optional<Bytes> RecordFile::Read(int n) const {
  auto record = ReadPresent(n);
  if (record) record->resize(static_cast<size_t>(recordLength_), 0);
  return record;
}

bool RecordFile::Write(int n, ByteView record) {
  if (fd_ < 0 || n < 1 || n > Count() + 1) return false;
  const Bytes padded = PaddedCopy(record, static_cast<size_t>(recordLength_));
  const off_t at = static_cast<off_t>(n - 1) * recordLength_;
  return WriteFully(fd_, padded.data(), padded.size(), at);
}

std::optional<std::vector<Bytes>> RecordFile::ReadAll() const {
  std::vector<Bytes> all;
  const int count = Count();
  all.reserve(static_cast<size_t>(count));
  for (int n = 1; n <= count; ++n) {
    auto record = Read(n);
    if (!record) return std::nullopt;
    all.push_back(std::move(*record));
  }
  return all;
}

bool FileExists(const std::string& name) {
  struct stat st {};
  return lstat(name.c_str(), &st) == 0;
}

bool WriteFileAtomically(const std::string& name, const std::string& scratchName,
                         ByteView contents) {
  if (name.empty() || scratchName.empty() || name == scratchName) return false;
  // The new file keeps the permissions of the one it replaces.
  mode_t mode = 0666;
  struct stat old {};
  const bool hadOld = stat(name.c_str(), &old) == 0;
  if (hadOld) mode = old.st_mode & 07777;

  const int fd = open(scratchName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteFully(fd, contents.data(), contents.size(), 0);
  if (ok && hadOld) fchmod(fd, mode);  // best effort; the contents matter more
  if (ok) ok = fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok) ok = rename(scratchName.c_str(), name.c_str()) == 0;
  if (!ok) {
    unlink(scratchName.c_str());
    return false;
  }
  // The rename itself reaches the disk only with the directory.
  const int dir = open(DirectoryOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

bool ReplaceFile(const std::string& name, const std::string& scratchName, int recordLength,
                 const std::vector<Bytes>& records) {
  if (recordLength <= 0) return false;
  Bytes contents;
  contents.reserve(records.size() * static_cast<size_t>(recordLength));
  for (const Bytes& r : records) {
    const Bytes padded = PaddedCopy(r, static_cast<size_t>(recordLength));
    contents.insert(contents.end(), padded.begin(), padded.end());
  }
  return WriteFileAtomically(name, scratchName, contents);
}

}  // namespace records
