#include "records/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "records/file_io.h"

namespace records {

namespace {

// What a replacement gathers before it writes: large enough to keep the system calls few.
constexpr size_t kReplacementBuffer = 1 << 16;

std::optional<off_t> SizeOf(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::nullopt;
  return st.st_size;
}

}  // namespace

std::optional<RecordFile> RecordFile::Open(const std::string& name, int recordLength, bool create) {
  if (recordLength <= 0 || name.empty()) return std::nullopt;
  FileIo& io = CurrentFileIo();
  int fd = io.Open(name, O_RDWR | O_CLOEXEC, 0);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    fd = io.Open(name, O_RDONLY | O_CLOEXEC, 0);
  }
  if (fd < 0 && errno == ENOENT && create) {
    fd = io.Open(name, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // A new file reaches the disk only with its name: without it, the records later written
    // into the file and flushed would go with it at a power cut.
    if (fd >= 0) SyncDirectoryOf(name);
  }
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    io.Close(fd);
    return std::nullopt;
  }
  return RecordFile(fd, name, recordLength);
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      recordLength_(other.recordLength_) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  // Without this test, assigning an object to itself would close the descriptor it is about to
  // keep.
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
  if (fd_ >= 0) CurrentFileIo().Close(fd_);
  fd_ = -1;
}

bool RecordFile::Flush() { return fd_ >= 0 && CurrentFileIo().SyncData(fd_) == 0; }

int RecordFile::Count() const {
  if (fd_ < 0) return 0;
  const auto size = SizeOf(fd_);
  if (!size || *size <= 0) return 0;
  const auto len = static_cast<long long>(recordLength_);
  // Rounds up so that a partial last record counts. With 52-byte records a file of 130 bytes gives
  // (130 + 51) / 52 = 3.
  const long long n = (static_cast<long long>(*size) + len - 1) / len;
  return n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n);
}

std::optional<Bytes> RecordFile::ReadPresent(int n) const {
  if (fd_ < 0 || n < 1 || n > Count()) return std::nullopt;
  Bytes record(static_cast<size_t>(recordLength_), 0);
  size_t got = 0;
  // The cast comes before the multiplication, so the offset is computed in off_t and not in int.
  const off_t at = static_cast<off_t>(n - 1) * recordLength_;
  if (!ReadFully(fd_, record.data(), record.size(), at, &got)) return std::nullopt;
  // A partial last record comes back with just the bytes present; Read is the one that fills it up
  // with zeros.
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
  return WriteAt(static_cast<off_t>(n - 1) * recordLength_, padded);
}

bool RecordFile::WriteAt(off_t at, ByteView bytes) {
  if (fd_ < 0) return false;
  const auto oldSize = SizeOf(fd_);
  if (!oldSize) return false;
  // The bytes this write covers that the file already holds, to put back should it stop half
  // way; a file that cannot give them is not written.
  Bytes old(at < *oldSize ? static_cast<size_t>(
                                std::min<off_t>(*oldSize - at, static_cast<off_t>(bytes.size())))
                          : 0);
  size_t got = 0;
  if (!ReadFully(fd_, old.data(), old.size(), at, &got) || got != old.size()) return false;
  // Flushed before it counts as written: what a screen then shows as saved must outlive a power
  // cut, and a journal may be removed once its counts are written.
  if (WriteFully(fd_, bytes.data(), bytes.size(), at) && Flush()) return true;
  // Putting the old bytes back needs no new room on the disk: they lie where they always did.
  if (!old.empty()) WriteFully(fd_, old.data(), old.size(), at);
  if (CurrentFileIo().Truncate(fd_, *oldSize) == 0) Flush();
  return false;
}

std::optional<std::vector<Bytes>> RecordFile::ReadAll() const {
  std::vector<Bytes> all;
  const int count = Count();
  all.reserve(static_cast<size_t>(count));
  for (int n = 1; n <= count; ++n) {
    auto record = Read(n);
    // One unreadable record fails the whole call, so a caller does not mistake a partial list for
    // the full file.
    if (!record) return std::nullopt;
    all.push_back(std::move(*record));
  }
  return all;
}

// ---- FileReplacement ------------------------------------------------------------------------

std::optional<FileReplacement> FileReplacement::Start(const std::string& name,
                                                      const std::string& scratchName) {
  if (name.empty() || scratchName.empty() || name == scratchName) return std::nullopt;
  if (!MayReplace(name)) return std::nullopt;
  const std::string target = ReplacedName(name);
  const std::string scratch = ReplacementScratchName(name, scratchName);
  if (scratch == target) return std::nullopt;
  Old old;
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) old = {true, st.st_mode & 07777, st.st_uid, st.st_gid};
  LiveScratchFile live(scratch);  // before it exists: a signal the moment after takes it too
  const int fd = CurrentFileIo().Open(scratch, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return std::nullopt;
  return FileReplacement(fd, target, scratch, old, std::move(live));
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      scratch_(std::move(other.scratch_)),
      old_(other.old_),
      failed_(other.failed_),
      written_(other.written_),
      buffer_(std::move(other.buffer_)),
      live_(std::move(other.live_)) {}

FileReplacement::~FileReplacement() { Abandon(); }

void FileReplacement::Abandon() {
  if (fd_ < 0) return;
  FileIo& io = CurrentFileIo();
  io.Close(fd_);
  fd_ = -1;
  io.Unlink(scratch_);
}

bool FileReplacement::Flush() {
  if (failed_ || fd_ < 0) return false;
  if (buffer_.empty()) return true;
  if (!WriteFully(fd_, buffer_.data(), buffer_.size(), written_)) {
    // The failure sticks: later appends and Commit's own Flush return false, so a file with a hole
    // or a torn piece is not renamed into place.
    failed_ = true;
    return false;
  }
  written_ += static_cast<off_t>(buffer_.size());
  buffer_.clear();
  return true;
}

bool FileReplacement::Append(ByteView bytes) {
  if (failed_ || fd_ < 0) return false;
  if (bytes.size() >= kReplacementBuffer) {
    // Large pieces go out as they are, without a copy.
    if (!Flush() || !WriteFully(fd_, bytes.data(), bytes.size(), written_)) {
      failed_ = true;
      return false;
    }
    written_ += static_cast<off_t>(bytes.size());
    return true;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  // The buffer is written once it reaches 65536 bytes. Holding 65500 and adding a 52-byte record
  // makes 65552, which triggers the Flush.
  return buffer_.size() < kReplacementBuffer || Flush();
}

bool FileReplacement::AppendRecord(ByteView record, int recordLength) {
  if (recordLength <= 0) return false;
  const size_t length = static_cast<size_t>(recordLength);
  // A longer record is cut and a shorter one padded, so that the records after it stay at
  // multiples of recordLength.
  if (record.size() >= length) return Append(record.first(length));
  return Append(PaddedCopy(record, length));
}

void FileReplacement::KeepOwnerAndMode() {
  // Best effort: the contents matter more. The owner first, since a change of owner takes away
  // the set-user and set-group bits.
  FileIo& io = CurrentFileIo();
  struct stat st {};
  if (fstat(fd_, &st) == 0 && (st.st_uid != old_.owner || st.st_gid != old_.group) &&
      io.SetOwner(fd_, old_.owner, old_.group) != 0) {
    // Only root gives a file away; the group stays where this user belongs to it.
    io.SetOwner(fd_, static_cast<uid_t>(-1), old_.group);
  }
  io.SetMode(fd_, old_.mode);
}

bool FileReplacement::Commit() {
  if (fd_ < 0) return false;
  FileIo& io = CurrentFileIo();
  bool ok = Flush();
  if (ok && old_.there) KeepOwnerAndMode();
  if (ok) ok = io.Sync(fd_) == 0;
  if (io.Close(fd_) != 0) ok = false;
  fd_ = -1;
  if (ok) ok = io.Rename(scratch_, name_) == 0;
  if (!ok) {
    io.Unlink(scratch_);
    return false;
  }
  SyncDirectoryOf(name_);
  return true;
}

// ---- whole files ----------------------------------------------------------------------------

bool FileExists(const std::string& name) {
  struct stat st {};
  // lstat does not follow links, so a symbolic link whose target is gone still counts as existing.
  return lstat(name.c_str(), &st) == 0;
}

std::string ReplacedName(const std::string& name) {
  // As many links as the system itself follows in one name.
  constexpr int kMostLinks = 40;
  std::string at = name;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat st {};
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::optional<std::string> next = LinkTarget(at);
    if (!next) return name;
    at = std::move(*next);
  }
  return name;
}

std::string ReplacementScratchName(const std::string& name, const std::string& scratchName) {
  const std::string target = ReplacedName(name);
  if (target == name) return scratchName;
  // Beside the file replaced, so that the rename stays in one directory.
  return ScratchNameBeside(target, scratchName.substr(scratchName.rfind('/') + 1));
}

bool MayReplace(const std::string& name) {
  struct stat st {};
  if (stat(name.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      errno = ENOTSUP;
      return false;
    }
    // The permission of the effective user, who would write the file in place.
    if (faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) return false;
  } else if (errno != ENOENT) {
    return false;
  }
  // The scratch file is made in the directory of the file replaced, and renamed there.
  return faccessat(AT_FDCWD, DirectoryOf(ReplacedName(name)).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool WriteFileAtomically(const std::string& name, const std::string& scratchName,
                         ByteView contents) {
  auto replacement = FileReplacement::Start(name, scratchName);
  return replacement && replacement->Append(contents) && replacement->Commit();
}

bool ReplaceFile(const std::string& name, const std::string& scratchName, int recordLength,
                 const std::vector<Bytes>& records) {
  if (recordLength <= 0) return false;
  auto replacement = FileReplacement::Start(name, scratchName);
  if (!replacement) return false;
  for (const Bytes& r : records) {
    // Returning early leaves the scratch file to the replacement's destructor, and the old file
    // keeps its name and contents.
    if (!replacement->AppendRecord(r, recordLength)) return false;
  }
  return replacement->Commit();
}

bool RewriteRecords(RecordFile& file, const std::string& scratchName,
                    const std::function<bool(FileReplacement&)>& fill) {
  if (!file.IsOpen()) return false;
  auto replacement = FileReplacement::Start(file.Name(), scratchName);
  // A failure up to here leaves the RecordFile open on the file it had.
  if (!replacement || !fill(*replacement) || !replacement->Commit()) return false;
  // The open descriptor still shows the old file; the new one has taken its name.
  auto reopened = RecordFile::Open(file.Name(), file.RecordLength(), false);
  if (!reopened) {
    // Closing keeps later calls from reading or writing the replaced file through the old
    // descriptor.
    file.Close();
    return false;
  }
  file = std::move(*reopened);
  return true;
}

bool DeleteRecord(RecordFile& file, int n, const std::string& scratchName) {
  const int count = file.Count();
  if (n < 1 || n > count) return false;
  return RewriteRecords(file, scratchName, [&](FileReplacement& out) {
    for (int k = 1; k <= count; ++k) {
      // Skipping one record closes the gap: deleting record 2 of 4 makes the old 3 and 4 the new 2
      // and 3.
      if (k == n) continue;
      const auto record = file.Read(k);
      if (!record || !out.AppendRecord(*record, file.RecordLength())) return false;
    }
    return true;
  });
}

std::string ScratchNameBeside(const std::string& fileName, const std::string& scratchName) {
  const size_t slash = fileName.rfind('/');
  if (slash == std::string::npos) return scratchName;
  // Keeps the scratch file in the same directory, since rename cannot move a file between file
  // systems. For data/PLORVEN the slash is at 4, and the first 5 characters, data/, go before the
  // scratch name.
  return fileName.substr(0, slash + 1) + scratchName;
}

}  // namespace records
