// The fixed-length record file that every file of the system is: records numbered from 1, no
// header, record n at byte (n - 1) x length. A short last record counts as a record and reads
// padded with zero bytes. Errors come back as values (false / nothing), never as exceptions.
//
// Whole-file rewrites never truncate a file in place: the new contents go to a scratch file in
// the same directory, which is flushed to disk and renamed over the old file, so at every instant
// either the old or the new file is complete on disk.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "records/bytes.h"

namespace records {

// The scratch file of LVDEF's whole-file rewrites (FLORVEN and the definitions files).
constexpr const char* kWorkFileName = "WRK1";

class RecordFile {
 public:
  // Opens the file for reading and writing (for reading only when writing is not allowed).
  // When it is missing and create is true it is created empty. Nothing when it cannot be opened.
  static std::optional<RecordFile> Open(const std::string& name, int recordLength, bool create);

  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  const std::string& Name() const { return name_; }
  int RecordLength() const { return recordLength_; }
  bool IsOpen() const { return fd_ >= 0; }

  // Number of records now in the file (0 when closed or unreadable).
  int Count() const;

  // Record n (1-based), exactly RecordLength() bytes; nothing when n is not 1..Count().
  std::optional<Bytes> Read(int n) const;

  // Writes record n in place; n = Count() + 1 appends. Every other record stays as it is. The
  // record is cut or padded with zero bytes to RecordLength(). False when n is out of 1..Count()+1
  // or the write fails.
  bool Write(int n, ByteView record);

  // Record n as far as the file holds it: a short last record comes back short.
  std::optional<Bytes> ReadPresent(int n) const;

  // Reads records 1..Count(); nothing when a read fails.
  std::optional<std::vector<Bytes>> ReadAll() const;

  void Close();

 private:
  RecordFile(int fd, std::string name, int recordLength)
      : fd_(fd), name_(std::move(name)), recordLength_(recordLength) {}

  int fd_ = -1;
  std::string name_;
  int recordLength_ = 0;
};

// True when a file of this name exists (of whatever kind).
bool FileExists(const std::string& name);

// Makes `name` hold exactly `contents`, atomically: writes them to scratchName (in the same
// directory), flushes it, renames it over name and flushes the directory. The scratch file is gone
// afterwards, also after a failure, which leaves name as it was. A RecordFile still open on the old
// file keeps seeing the old contents: open it again afterwards.
bool WriteFileAtomically(const std::string& name, const std::string& scratchName,
                         ByteView contents);

// WriteFileAtomically of the records side by side, each cut or padded with zero bytes to
// recordLength.
bool ReplaceFile(const std::string& name, const std::string& scratchName, int recordLength,
                 const std::vector<Bytes>& records);

}  // namespace records
