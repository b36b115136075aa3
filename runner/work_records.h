// The runner's work file WK1 held in memory: data records side by side in one buffer, numbered
// from 0 here. Selections append to it, screens and maintenance rewrite records in place, and
// sorting orders indices into it (the records themselves never move).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/data_file.h"
#include "records/data_record.h"

namespace runner {

class WorkRecords : public records::RecordSink {
 public:
  void Reserve(size_t count) { bytes_.reserve(count * records::kDataRecordLength); }
  size_t Size() const { return bytes_.size() / records::kDataRecordLength; }
  bool Empty() const { return bytes_.empty(); }
  void Clear() { bytes_.clear(); }

  // Record i (0..Size()-1); the view is valid until the next Append.
  records::RecordView operator[](size_t i) const {
    return records::RecordView(bytes_.data() + i * records::kDataRecordLength,
                               records::kDataRecordLength);
  }
  records::DataRecord Get(size_t i) const;
  void Set(size_t i, records::RecordView rec);
  void Append(records::RecordView rec) { bytes_.insert(bytes_.end(), rec.begin(), rec.end()); }

  bool Put(int, records::RecordView rec) override {
    Append(rec);
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace runner
