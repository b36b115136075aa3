// The runner's work file WK1 held in memory as a copy: data records side by side in one buffer,
// numbered from 0 here. Selections append to it, screens and maintenance rewrite records in
// place, and sorting orders indices into it (the records themselves never move). For a large
// selection, an image of the data file (records/data_file_image.h) with the order of the
// selected records does the same work without the copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/data_file.h"
#include "records/data_record.h"

namespace runner {

class WorkRecords : public records::RecordSink {
 public:
  WorkRecords() = default;
  WorkRecords(WorkRecords&& other) noexcept;
  WorkRecords& operator=(WorkRecords&& other) noexcept;
  WorkRecords(const WorkRecords&) = delete;
  WorkRecords& operator=(const WorkRecords&) = delete;
  ~WorkRecords() override;

  // Room for count records without moving the buffer again; false when there is no memory.
  bool Reserve(size_t count);
  size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  void Clear() { size_ = 0; }

  // Record i (0..Size()-1); the view is valid until the next Append.
  records::RecordView operator[](size_t i) const {
    return records::RecordView(data_ + i * records::kDataRecordLength, records::kDataRecordLength);
  }
  records::RecordArray Records() const { return {data_, size_}; }
  operator records::RecordArray() const { return Records(); }
  records::DataRecord Get(size_t i) const;
  void Set(size_t i, records::RecordView rec);
  // False when there is no memory for it.
  bool Append(records::RecordView rec);

  bool Put(int, records::RecordView rec) override { return Append(rec); }

 private:
  // A work file of a large data file is hundreds of megabytes: the buffer is mapped memory that
  // grows without copying where the system allows.
  uint8_t* data_ = nullptr;
  size_t size_ = 0;      // records held
  size_t capacity_ = 0;  // records that fit
};

// Hands every record of the order that is not deleted to the sink, in order (the records that go
// back into a data file at the end of an item). False when the sink refused one.
bool PutRecords(const records::RecordArray& records, const std::vector<uint32_t>& order,
                records::RecordSink& sink);

}  // namespace runner
