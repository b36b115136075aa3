#include "records/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "records/data_file_image.h"
#include "records/file_io.h"
#include "records/store_setting.h"

namespace records {
namespace {

// About a megabyte a read: a few hundred system calls for a file of a million records, and the
// block still stays in the processor's cache while its records are looked at.
constexpr size_t kBlockBytes = 4096 * kDataRecordLength;
constexpr size_t kWriteBytes = kBlockBytes;

// Pieces gathered at most before they are written, and bytes of records in place gathered
// before they are written. Records in place come in long runs (short ones are copied), so the
// pieces are few and large: one write each.
constexpr size_t kMaxPieces = 64;
constexpr size_t kPlacedBytes = 8 * kWriteBytes;

// Rounds up to count a short last record: 480 bytes give 2 records, 481 give (481 + 239) / 240 =
// 3.
int RecordsIn(long long size) {
  if (size <= 0) return 0;
  const long long n = (size + kDataRecordLength - 1) / kDataRecordLength;
  return n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n);
}

long long SizeOf(int fd) {
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

// A data file of the files' store: records at (n - 1) x 240 of the file itself.
class FileRecords : public StoredFile {
 public:
  static std::unique_ptr<FileRecords> Opened(const std::string& name, bool create) {
    auto file = RecordFile::Open(name, kDataRecordLength, create);
    if (!file) return nullptr;
    // A data file is mapped, and replaced by a rename: nothing but a regular file will do.
    struct stat st {};
    if (fstat(file->Descriptor(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    return std::unique_ptr<FileRecords>(new FileRecords(std::move(*file)));
  }

  const std::string& Name() const override { return file_.Name(); }
  int Descriptor() const override { return file_.Descriptor(); }
  long long Size() const override { return std::max(SizeOf(Descriptor()), 0LL); }
  int Count() const override { return RecordsIn(Size()); }

  std::optional<DataRecord> Read(int n) const override {
    if (!file_.IsOpen() || n < 1 || n > Count()) return std::nullopt;
    DataRecord rec;
    size_t got = 0;
    const off_t at = static_cast<off_t>(n - 1) * kDataRecordLength;
    if (!ReadFully(Descriptor(), rec.data(), rec.size(), at, &got) || got == 0) {
      return std::nullopt;
    }
    std::fill(rec.begin() + static_cast<long>(got), rec.end(), ' ');
    return rec;
  }

  bool Write(int n, RecordView rec) override {
    const int fd = Descriptor();
    const long long size = SizeOf(fd);
    if (size < 0) return false;
    const int count = RecordsIn(size);
    if (n < 1 || n > count + 1) return false;
    const long long at = static_cast<long long>(n - 1) * kDataRecordLength;

    // Appending after a short last record first completes that record with blanks.
    const long long writeAt = std::min(at, size);
    std::vector<uint8_t> out(static_cast<size_t>(at - writeAt), ' ');
    out.insert(out.end(), rec.begin(), rec.end());

    return file_.WriteAt(static_cast<off_t>(writeAt), out);
  }

  bool Reopen() override {
    auto again = RecordFile::Open(Name(), kDataRecordLength, false);
    if (!again) return false;
    file_ = std::move(*again);
    return true;
  }

  bool Refresh() override {
    // The name is opened rather than looked at: a network file system answers an open afresh,
    // where it may answer a look from what it remembers.
    FileIo& io = CurrentFileIo();
    const int fd = io.Open(Name(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    struct stat named {};
    struct stat held {};
    const bool same = fstat(fd, &named) == 0 && fstat(Descriptor(), &held) == 0 &&
                      named.st_dev == held.st_dev && named.st_ino == held.st_ino;
    io.Close(fd);
    return same || Reopen();
  }

  std::optional<DataFileImage> Snapshot() const override { return std::nullopt; }

 private:
  explicit FileRecords(RecordFile file) : file_(std::move(file)) {}
  RecordFile file_;
};

}  // namespace

DataFile::DataFile(std::unique_ptr<StoredFile> stored) : stored_(std::move(stored)) {}
DataFile::DataFile(DataFile&& other) noexcept = default;
DataFile& DataFile::operator=(DataFile&& other) noexcept = default;
DataFile::~DataFile() = default;

std::optional<DataFile> DataFile::Open(const std::string& name) {
  auto stored = StoreOf(name).Open(name, true);
  if (!stored) return std::nullopt;
  return DataFile(std::move(stored));
}

std::optional<DataFile> DataFile::OpenExisting(const std::string& name) {
  auto stored = StoreOf(name).Open(name, false);
  if (!stored) return std::nullopt;
  return DataFile(std::move(stored));
}

std::optional<DataFileImage> DataFileImage::Of(const DataFile& file) {
  if (file.Descriptor() < 0) return file.Stored().Snapshot();
  return Mapped(file.Descriptor(), file.Size(), static_cast<size_t>(file.Count()));
}

const std::string& DataFile::Name() const { return stored_->Name(); }
int DataFile::Descriptor() const { return stored_->Descriptor(); }
int DataFile::Count() const { return stored_->Count(); }
long long DataFile::Size() const { return stored_->Size(); }
std::optional<DataRecord> DataFile::Read(int n) const { return stored_->Read(n); }
bool DataFile::Write(int n, RecordView rec) { return stored_->Write(n, rec); }
bool DataFile::Reopen() { return stored_->Reopen(); }
bool DataFile::Refresh() { return stored_->Refresh(); }

DataFileReader::DataFileReader(const DataFile& file) : fd_(file.Descriptor()), size_(file.Size()) {
  if (fd_ < 0) {
    std::optional<DataFileImage> image = file.Stored().Snapshot();
    if (!image) {
      failed_ = true;
      size_ = 0;
      return;
    }
    snapshot_ = std::make_unique<DataFileImage>(std::move(*image));
    size_ = static_cast<long long>(snapshot_->Size() * kDataRecordLength);
    return;
  }
#ifdef POSIX_FADV_SEQUENTIAL
  posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

DataFileReader::~DataFileReader() = default;

// Steps past the current block, so it may be called only when that block is used up. kBlockBytes
// is a multiple of the record length, so each block starts at a record boundary and a partial
// record can stand only at the end of the data.
bool DataFileReader::Fill() {
  offset_ += static_cast<long long>(held_);
  used_ = 0;
  held_ = 0;
  if (fd_ < 0 || offset_ >= size_) return false;
  const size_t want = static_cast<size_t>(std::min<long long>(kBlockBytes, size_ - offset_));
  if (block_.size() < want) block_.resize(want);
  size_t got = 0;
  if (!ReadFully(fd_, block_.data(), want, static_cast<off_t>(offset_), &got)) {
    failed_ = true;
    return false;
  }
  held_ = got;
  // A file cut short under the reader ends where it now ends.
  if (got < want) size_ = offset_ + static_cast<long long>(got);
  return got > 0;
}

std::optional<RecordView> DataFileReader::Next() {
  if (snapshot_) {
    if (static_cast<size_t>(number_) >= snapshot_->Size()) return std::nullopt;
    return (*snapshot_)[static_cast<size_t>(number_++)];
  }
  if (used_ >= held_ && !Fill()) return std::nullopt;
  const size_t left = held_ - used_;
  ++number_;
  if (left >= kDataRecordLength) {
    const uint8_t* at = block_.data() + used_;
    used_ += kDataRecordLength;
    return RecordView(at, kDataRecordLength);
  }
  // The short last record of the file.
  std::memcpy(tail_.data(), block_.data() + used_, left);
  std::fill(tail_.begin() + static_cast<long>(left), tail_.end(), ' ');
  used_ = held_;
  return RecordView(tail_);
}

DataFileWriter::DataFileWriter(int fd, std::string name, bool ownsFile)
    : fd_(fd), name_(std::move(name)), ownsFile_(ownsFile), buffer_(kWriteBytes) {}

std::optional<DataFileWriter> DataFileWriter::Create(const std::string& name) {
  if (name.empty()) return std::nullopt;
  const int fd = CurrentFileIo().Open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return std::nullopt;
  return DataFileWriter(fd, name, true);
}

DataFileWriter::DataFileWriter(DataFileWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      ownsFile_(other.ownsFile_),
      buffer_(std::move(other.buffer_)),
      held_(std::exchange(other.held_, 0)),
      pending_(std::move(other.pending_)),
      openFrom_(std::exchange(other.openFrom_, 0)),
      placed_(std::exchange(other.placed_, 0)),
      written_(other.written_),
      failed_(other.failed_),
      ended_(other.ended_),
      short_(other.short_),
      expected_(other.expected_),
      flushedAtEnd_(other.flushedAtEnd_),
      sent_(other.sent_),
      kicked_(other.kicked_) {}

DataFileWriter::~DataFileWriter() {
  if (ownsFile_) Finish();
}

void DataFileWriter::Expect(size_t count) {
  if (fd_ < 0 || failed_ || count == 0) return;
  // Only where the file system can do it at once; nothing is emulated by writing.
  if (CurrentFileIo().Reserve(fd_, static_cast<off_t>(count * kDataRecordLength)) == 0) {
    expected_ = true;
  }
}

void DataFileWriter::Queue(const uint8_t* at, size_t bytes) {
  if (!pending_.empty() && pending_.back().first + pending_.back().second == at) {
    pending_.back().second += bytes;
  } else {
    pending_.emplace_back(at, bytes);
  }
}

// Must run before records in place are queued, so that bytes copied earlier stay ahead of them in
// the file.
void DataFileWriter::CloseBufferPiece() {
  if (held_ > openFrom_) Queue(buffer_.data() + openFrom_, held_ - openFrom_);
  openFrom_ = held_;
}

bool DataFileWriter::FlushBuffer() {
  if (failed_ || fd_ < 0) return false;
  CloseBufferPiece();
  for (const auto& [at, bytes] : pending_) {
    if (!failed_ && !AppendFully(fd_, at, bytes)) failed_ = true;
  }
  sent_ += static_cast<long long>(held_ + placed_);
  held_ = 0;
  openFrom_ = 0;
  placed_ = 0;
  pending_.clear();
  // Started every few megabytes, without waiting: the disk writes while the records come.
  constexpr long long kKickBytes = 8LL << 20;
  if (!failed_ && flushedAtEnd_ && sent_ - kicked_ >= kKickBytes) {
    CurrentFileIo().StartWriteOut(fd_, kicked_, sent_ - kicked_);
    kicked_ = sent_;
  }
  return !failed_;
}

bool DataFileWriter::Append(RecordView rec) {
  if (failed_ || fd_ < 0 || ended_) return false;
  std::memcpy(buffer_.data() + held_, rec.data(), kDataRecordLength);
  held_ += kDataRecordLength;
  ++written_;
  return held_ + kDataRecordLength <= kWriteBytes || FlushBuffer();
}

bool DataFileWriter::AppendInPlace(const uint8_t* records, size_t count) {
  if (failed_ || fd_ < 0 || ended_) return false;
  // A short run costs the system more as a piece of its own than as a copy.
  constexpr size_t kInPlaceFrom = 64 * 1024 / kDataRecordLength;
  while (count > 0 && count < kInPlaceFrom) {
    const size_t n = std::min(count, (kWriteBytes - held_) / kDataRecordLength);
    std::memcpy(buffer_.data() + held_, records, n * kDataRecordLength);
    held_ += n * kDataRecordLength;
    written_ += static_cast<int>(n);
    records += n * kDataRecordLength;
    count -= n;
    if (held_ + kDataRecordLength > kWriteBytes && !FlushBuffer()) return false;
  }
  if (count == 0) return true;
  CloseBufferPiece();
  Queue(records, count * kDataRecordLength);
  placed_ += count * kDataRecordLength;
  written_ += static_cast<int>(count);
  const bool full = placed_ >= kPlacedBytes || pending_.size() >= kMaxPieces;
  return !full || FlushBuffer();
}

bool DataFileWriter::AppendLast(ByteView bytes) {
  if (failed_ || fd_ < 0 || ended_ || bytes.empty() || bytes.size() > kDataRecordLength) {
    return false;
  }
  // The buffer always has room for a whole record.
  std::memcpy(buffer_.data() + held_, bytes.data(), bytes.size());
  held_ += bytes.size();
  ++written_;
  ended_ = true;
  short_ = kDataRecordLength - bytes.size();
  return held_ + kDataRecordLength <= kWriteBytes || FlushBuffer();
}

bool DataFileWriter::Complete() {
  if (fd_ < 0) return false;
  bool ok = FlushBuffer();
  if (ok && expected_) {
    ok = CurrentFileIo().Truncate(fd_, static_cast<off_t>(written_) * kDataRecordLength -
                                           static_cast<off_t>(short_)) == 0;
  }
  if (!ownsFile_) fd_ = -1;
  return ok;
}

bool DataFileWriter::Finish(bool sync) {
  if (fd_ < 0) return false;
  FileIo& io = CurrentFileIo();
  bool ok = Complete();
  if (ok && sync) ok = io.Sync(fd_) == 0;
  if (io.Close(std::exchange(fd_, -1)) != 0) ok = false;
  return ok;
}

void DataFileWriter::Discard() {
  FileIo& io = CurrentFileIo();
  if (fd_ >= 0) io.Close(std::exchange(fd_, -1));
  held_ = 0;
  openFrom_ = 0;
  placed_ = 0;
  pending_.clear();
  io.Unlink(name_);
}

// The files' replacement.
class FileContents : public StoredReplacement {
 public:
  explicit FileContents(FileReplacement file)
      : file_(std::move(file)), scratch_(file_.Descriptor(), file_.ScratchName(), false) {
    scratch_.flushedAtEnd_ = true;
  }

  void Expect(size_t count) override { scratch_.Expect(count); }
  bool Append(RecordView rec) override { return scratch_.Append(rec); }
  bool AppendInPlace(const uint8_t* records, size_t count) override {
    return scratch_.AppendInPlace(records, count);
  }
  bool AppendLast(ByteView bytes) override { return scratch_.AppendLast(bytes); }
  int Written() const override { return scratch_.Written(); }

  // Writes what is buffered, then FileReplacement::Commit.
  bool Commit() override {
    if (!scratch_.Complete()) {
      file_.Abandon();
      return false;
    }
    return file_.Commit();
  }

 private:
  FileReplacement file_;
  DataFileWriter scratch_;  // writes into file_'s scratch file
};

namespace {

std::unique_ptr<StoredReplacement> BeginFileReplacement(const std::string& name) {
  if (name.empty()) return nullptr;
  auto file = FileReplacement::Start(name, name + std::string(kScratchSuffix));
  if (!file) return nullptr;
  return std::make_unique<FileContents>(std::move(*file));
}

class FilesStore : public Store {
 public:
  std::unique_ptr<StoredFile> Open(const std::string& name, bool create) override {
    return FileRecords::Opened(name, create);
  }
  std::unique_ptr<StoredReplacement> Replace(const std::string& name) override {
    return BeginFileReplacement(name);
  }
  std::optional<Lock> TakeFile(const std::string& name, bool alone) override {
    return lock_file::TakeFile(name, alone);
  }
  std::optional<Lock> TakeFileEnd(const std::string& name) override {
    return lock_file::TakeFileEnd(name);
  }
  std::optional<Lock> TakeRecord(const std::string& name, int record) override {
    return lock_file::TakeRecord(name, record);
  }
  std::string Failure() const override { return ""; }
  bool InFiles() const override { return true; }
};

}  // namespace

Store& FileStore() {
  static FilesStore files;
  return files;
}

ContentsReplacement::ContentsReplacement(std::unique_ptr<StoredReplacement> stored)
    : stored_(std::move(stored)) {}
ContentsReplacement::ContentsReplacement(ContentsReplacement&& other) noexcept = default;
ContentsReplacement::~ContentsReplacement() = default;

std::optional<ContentsReplacement> ContentsReplacement::Begin(const std::string& name) {
  if (name.empty()) return std::nullopt;
  auto stored = StoreOf(name).Replace(name);
  if (!stored) return std::nullopt;
  return ContentsReplacement(std::move(stored));
}

void ContentsReplacement::Expect(size_t count) { stored_->Expect(count); }
bool ContentsReplacement::Append(RecordView rec) { return stored_->Append(rec); }
bool ContentsReplacement::AppendInPlace(const uint8_t* records, size_t count) {
  return stored_->AppendInPlace(records, count);
}
int ContentsReplacement::Written() const { return stored_->Written(); }
bool ContentsReplacement::Commit() { return stored_->Commit(); }

}  // namespace records
