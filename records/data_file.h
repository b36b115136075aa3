// A user's data file "D" + number: 240-byte records numbered from 1, no header (the record is
// described in data_record.h). The same layout serves the runner's scratch files.
//
// A file whose length is not a multiple of 240 has a short last record. It counts as a record
// and reads completed with blanks; rewriting or appending writes those blanks to disk, and a
// whole-file replace writes it whole, so its bytes are never lost.
//
// Safety: a failed in-place write or append leaves the file exactly as it was (the old bytes
// are written back, an append is cut back), and each write is flushed to disk before it counts
// as done. A new version of the whole file is written through ContentsReplacement: records are
// streamed to a scratch file beside the data file, which is flushed and renamed over it, so the
// old or the new contents are on disk, complete, at every instant.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "records/data_record.h"
#include "records/record_file.h"
#include "records/stored_file.h"

namespace records {

class DataFile {
 public:
  // Opens the file for reading and writing (reading only when writing is not allowed); a
  // missing file is created empty first. Nothing when it can be neither opened nor created.
  // The records are where the directory's store keeps them (store.h).
  static std::optional<DataFile> Open(const std::string& name);
  // Opens an existing file only; nothing when it is missing.
  static std::optional<DataFile> OpenExisting(const std::string& name);

  explicit DataFile(std::unique_ptr<StoredFile> stored);
  DataFile(DataFile&& other) noexcept;
  DataFile& operator=(DataFile&& other) noexcept;
  ~DataFile();

  const std::string& Name() const;
  // The open file; -1 when the store keeps the records elsewhere (a database).
  int Descriptor() const;

  // Records in the file, deleted ones and a short last record included.
  int Count() const;
  // Bytes in the file.
  long long Size() const;

  // Record n (1..Count()); nothing for any other n or when the read fails.
  std::optional<DataRecord> Read(int n) const;

  // Writes record n in place; n = Count() + 1 appends. Every other record stays as it is. The
  // write is flushed to disk (committed, in a database) before it returns true; on false the
  // file is as it was.
  bool Write(int n, RecordView rec);

  // Opens the file again by its name: after its contents were replaced, this object still reads
  // the old contents until it is reopened.
  bool Reopen();
  // Makes sure the open file is still the one its name leads to, reopening it when another run
  // replaced it meanwhile (by a rename, which leaves this object on the old file), so that
  // nothing is read from or written into a file that is no longer the data file. Asked under
  // the file's lock (locks.h), which keeps it so. False when the file can no longer be
  // opened.
  bool Refresh();

  const StoredFile& Stored() const { return *stored_; }

 private:
  std::unique_ptr<StoredFile> stored_;
};

// Sequential reading from record 1 to the end, a large block at a time, so a pass over a big
// file takes a few hundred reads, not one per record. The records are taken as the file is when
// the reader is made; a record that the reader hands out stays valid until the next call.
class DataFileReader {
 public:
  explicit DataFileReader(const DataFile& file);
  ~DataFileReader();
  DataFileReader(const DataFileReader&) = delete;
  DataFileReader& operator=(const DataFileReader&) = delete;

  // The next record, or nothing at the end or after a failed read (Failed() tells them apart).
  std::optional<RecordView> Next();
  // Number of the record that Next() gave last (0 before the first).
  int Number() const { return number_; }
  bool Failed() const { return failed_; }

 private:
  bool Fill();

  // A store without a file to read (a database) is read from a snapshot of it.
  std::unique_ptr<DataFileImage> snapshot_;
  int fd_;
  long long size_;        // bytes to read, fixed when the reader is made
  long long offset_ = 0;  // file offset of the block in the buffer
  std::vector<uint8_t> block_;
  size_t used_ = 0;    // bytes of the block handed out
  size_t held_ = 0;    // bytes in the block
  DataRecord tail_{};  // the short last record, completed with blanks
  int number_ = 0;
  bool failed_ = false;
};

// Writes a file of records from its start, sequentially and buffered: the scratch files WK0 and
// WK2, and the new contents of a replacement. Create() empties the file.
class DataFileWriter : public RecordSink {
 public:
  static std::optional<DataFileWriter> Create(const std::string& name);

  DataFileWriter(DataFileWriter&& other) noexcept;
  DataFileWriter& operator=(DataFileWriter&&) = delete;
  DataFileWriter(const DataFileWriter&) = delete;
  DataFileWriter& operator=(const DataFileWriter&) = delete;
  ~DataFileWriter() override;  // writes what is buffered

  // About count records are coming: their room on disk is taken at once, which writes a large
  // file faster. What is not used is given back by Finish().
  void Expect(size_t count);

  bool Append(RecordView rec);
  bool Put(int, RecordView rec) override { return Append(rec); }
  // Appends count records lying side by side at `records` without copying them: they are
  // written from where they lie, so they must stay there, unchanged, until the writer is
  // finished (the records of an image of a file, say). The order with Append is kept.
  bool AppendInPlace(const uint8_t* records, size_t count);
  // StoredReplacement::AppendLast: 1 to 240 bytes, written as they are; nothing follows them.
  bool AppendLast(ByteView bytes);
  int Written() const { return written_; }
  const std::string& Name() const { return name_; }

  // Writes what is buffered; with sync, flushes the file to disk as well. Then closes it.
  bool Finish(bool sync = false);
  // Closes the file and removes it.
  void Discard();

 private:
  // A writer of a file that someone else holds (a replacement's scratch file) leaves opening,
  // flushing, closing and removing it to them.
  DataFileWriter(int fd, std::string name, bool ownsFile);
  // Writes what is buffered and gives back the room taken beyond it. The file stays open; a
  // writer that does not own it lets go of it.
  bool Complete();
  void Queue(const uint8_t* at, size_t bytes);
  void CloseBufferPiece();
  bool FlushBuffer();

  int fd_ = -1;
  std::string name_;
  bool ownsFile_ = true;
  std::vector<uint8_t> buffer_;  // kWriteBytes long; the first held_ bytes are to be written
  size_t held_ = 0;
  // What the next write takes, in order: pieces of the buffer and records in place; the
  // buffer's last piece, from openFrom_ to held_, is added when something else follows it.
  std::vector<std::pair<const uint8_t*, size_t>> pending_;
  size_t openFrom_ = 0;
  size_t placed_ = 0;  // bytes of records in place among them
  int written_ = 0;
  bool failed_ = false;
  bool ended_ = false;     // the last record is written
  size_t short_ = 0;       // bytes that the last record lacks of a whole one
  bool expected_ = false;  // room was taken beyond what is written
  // A file that is flushed to disk at its end has its pages sent to the disk as it goes, so
  // that the flush at the end waits for little.
  bool flushedAtEnd_ = false;
  long long sent_ = 0;    // bytes written so far
  long long kicked_ = 0;  // bytes whose writing out has been started

  friend class FileContents;
};

// A new version of a whole file, put in place by Commit() or not at all. In files, records are
// streamed into the scratch file of a FileReplacement in the same directory (name + ".NEW"),
// which Commit() renames over the file; in a database, into one transaction. Nothing changes
// for the file until Commit() succeeds; a replacement dropped without Commit() (or whose
// Commit() failed) leaves nothing of itself.
class ContentsReplacement : public RecordSink {
 public:
  static std::optional<ContentsReplacement> Begin(const std::string& name);

  explicit ContentsReplacement(std::unique_ptr<StoredReplacement> stored);
  ContentsReplacement(ContentsReplacement&& other) noexcept;
  ContentsReplacement& operator=(ContentsReplacement&&) = delete;
  ContentsReplacement(const ContentsReplacement&) = delete;
  ContentsReplacement& operator=(const ContentsReplacement&) = delete;
  ~ContentsReplacement() override;

  void Expect(size_t count);
  // Appends a record to the new contents.
  bool Append(RecordView rec);
  bool Put(int, RecordView rec) override { return Append(rec); }
  // DataFileWriter::AppendInPlace: the records must stay where they lie until Commit().
  bool AppendInPlace(const uint8_t* records, size_t count);
  int Written() const;

  // Puts the new contents in place; in files, the file keeps its permissions.
  bool Commit();

  // name + ".NEW" (through a link, beside the file it leads to).
  static std::string ScratchName(const std::string& name) {
    return ReplacementScratchName(name, name + std::string(kScratchSuffix));
  }

 private:
  std::unique_ptr<StoredReplacement> stored_;
};

}  // namespace records
