/*
 * Keeps records of fixed length side by side in anonymous mapped memory and hands them on in a
 * given order. Append grows the buffer through Reserve; the destructor and move assignment give it
 * back. They take the mapping's length from capacity_, so that field must change together with
 * data_.
 */
#include "runner/work_records.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace runner {
namespace {

constexpr size_t kRecord = records::kDataRecordLength;

void* MapPages(size_t bytes) {
  // mmap reports failure as MAP_FAILED, which is not null, while Reserve tests for null.
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  return p;
}

}  // namespace

WorkRecords::WorkRecords(WorkRecords&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

WorkRecords& WorkRecords::operator=(WorkRecords&& other) noexcept {
  if (this != &other) {
    // Unmapped before capacity_ is overwritten, as the length comes from it. Without the self
    // test, a move onto itself would keep a pointer to unmapped memory.
    if (data_ != nullptr) munmap(data_, capacity_ * kRecord);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

WorkRecords::~WorkRecords() {
  if (data_ != nullptr) munmap(data_, capacity_ * kRecord);
}

bool WorkRecords::Reserve(size_t count) {
  if (count <= capacity_) return true;
  const size_t bytes = count * kRecord;
  void* p = nullptr;
#ifdef MREMAP_MAYMOVE
  if (data_ != nullptr) {
    // The pages may move to another address without the records being copied. If this fails, the
    // old mapping is still whole and the copy below is tried.
    p = mremap(data_, capacity_ * kRecord, bytes, MREMAP_MAYMOVE);
    if (p == MAP_FAILED) {
      p = nullptr;
    }
  }
#endif
  if (p == nullptr) {
    p = MapPages(bytes);
    if (p == nullptr) return false;
    if (data_ != nullptr) {
      std::memcpy(p, data_, size_ * kRecord);
      munmap(data_, capacity_ * kRecord);
    }
  }
  data_ = static_cast<uint8_t*>(p);
  capacity_ = count;
  return true;
}

bool WorkRecords::Append(records::RecordView rec) {
  // Without an earlier Reserve the room goes 1024, 2048, 4096 records and so on, so few appends
  // remap.
  if (size_ == capacity_ && !Reserve(std::max<size_t>(1024, capacity_ * 2))) return false;
  std::memcpy(data_ + size_ * kRecord, rec.data(), kRecord);
  ++size_;
  return true;
}

records::DataRecord WorkRecords::Get(size_t i) const {
  records::DataRecord rec;
  std::memcpy(rec.data(), data_ + i * kRecord, kRecord);
  return rec;
}

void WorkRecords::Set(size_t i, records::RecordView rec) {
  std::memcpy(data_ + i * kRecord, rec.data(), kRecord);
}

bool PutRecords(const records::RecordArray& work, const std::vector<uint32_t>& order,
                records::RecordSink& sink) {
  // A sorted order visits the records at random: ask for the next ones early.
  constexpr size_t kAhead = 16;
  for (size_t k = 0; k < order.size(); ++k) {
    // The index is tested before an address is formed from it, as the order may hold indices past
    // the records; the loop passes over those too.
    if (k + kAhead < order.size() && order[k + kAhead] < work.Size()) {
      const uint8_t* ahead = work[order[k + kAhead]].data();
      for (size_t line = 0; line < kRecord; line += 64) __builtin_prefetch(ahead + line);
    }
    const uint32_t i = order[k];
    if (i >= work.Size()) continue;
    if (!records::IsDeleted(work[i]) && !sink.Put(0, work[i])) return false;
  }
  return true;
}

}  // namespace runner
