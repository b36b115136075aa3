#include "runner/work_records.h"

#include <algorithm>

namespace runner {

records::DataRecord WorkRecords::Get(size_t i) const {
  records::DataRecord rec;
  const records::RecordView view = (*this)[i];
  std::copy(view.begin(), view.end(), rec.begin());
  return rec;
}

void WorkRecords::Set(size_t i, records::RecordView rec) {
  std::copy(rec.begin(), rec.end(), bytes_.begin() + static_cast<long>(i * records::kDataRecordLength));
}

}  // namespace runner
