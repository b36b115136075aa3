// What a store (store.h) gives of one data file: the operations that DataFile, DataFileReader,
// DataFileImage and ContentsReplacement (data_file.h) stand on, whether the records are in a file
// or in a database.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/bytes.h"
#include "records/data_file_image.h"
#include "records/data_record.h"

namespace records {

// Takes records one at a time; the passes of the runner write into one of these, whether it
// keeps records in memory, writes them to a file or only counts them.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  // Record `number` of the file being read (0 when it does not come from a numbered file).
  // False when the record cannot be kept: the pass stops and reports the failure.
  virtual bool Put(int number, RecordView rec) = 0;
};

// One data file's records as its store keeps them.
class StoredFile {
 public:
  virtual ~StoredFile() = default;
  virtual const std::string& Name() const = 0;
  // The open file, for readers that map or read it directly; -1 where there is no file.
  virtual int Descriptor() const = 0;
  virtual int Count() const = 0;
  virtual long long Size() const = 0;
  virtual std::optional<DataRecord> Read(int n) const = 0;
  virtual bool Write(int n, RecordView rec) = 0;
  virtual bool Reopen() = 0;
  virtual bool Refresh() = 0;
  // The whole file as one snapshot in memory of the image's own; for a store without a file to
  // map (DataFileImage::Of maps a file itself).
  virtual std::optional<DataFileImage> Snapshot() const = 0;
  // The number of the first record whose bytes from `offset` are `text`, 0 when none is; nothing
  // when the records cannot be read. For a store that looks for it where the records are (a
  // database): the runner scans a file's image itself.
  virtual std::optional<int> FirstWith(size_t offset, std::string_view text) const {
    (void)offset;
    (void)text;
    return std::nullopt;
  }
};

// A new version of a whole data file, in place at once by Commit(), or not at all.
class StoredReplacement : public RecordSink {
 public:
  virtual void Expect(size_t count) = 0;
  virtual bool Append(RecordView rec) = 0;
  bool Put(int, RecordView rec) override { return Append(rec); }
  // The records must stay where they lie until Commit().
  virtual bool AppendInPlace(const uint8_t* records, size_t count) = 0;
  // The last record as the file to be copied holds it: 1 to 240 bytes, a short last record
  // kept short, so that a copy from one store to the other keeps every byte and no more. Nothing
  // can be appended after it.
  virtual bool AppendLast(ByteView bytes) = 0;
  virtual int Written() const = 0;
  virtual bool Commit() = 0;
};

}  // namespace records
