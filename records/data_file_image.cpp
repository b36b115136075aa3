#include "records/data_file_image.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "records/file_io.h"

namespace records {
namespace {

// An image this large (some 280,000 records) is let go of by a thread of its own; a smaller one
// costs less than starting a thread. Letting go of the image of a file that was replaced frees
// the old file's pages as well, a few hundredths of a second a million records, which the
// program would otherwise wait for before its next screen. Nothing is lost: the image is a
// private copy, never written back, and the file's new contents are on the disk by then.
constexpr size_t kFreedAsideFrom = size_t{64} << 20;

void Unmap(uint8_t* data, size_t mapped) {
  if (data == nullptr) return;
  if (mapped >= kFreedAsideFrom) {
    try {
      std::thread([data, mapped] { munmap(data, mapped); }).detach();
      return;
    } catch (const std::system_error&) {
      // No thread to be had: here, then.
    }
  }
  munmap(data, mapped);
}

}  // namespace

std::optional<DataFileImage> DataFileImage::Mapped(int fd, long long size, size_t count) {
  if (fd < 0 || size < 0) return std::nullopt;
  if (count == 0) return DataFileImage(nullptr, 0, 0);
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t bytes = count * kDataRecordLength;
  const size_t fileBytes = static_cast<size_t>(size);
  const size_t filePages = (fileBytes + page - 1) / page * page;
  // Address space for whole records; a short last record may reach past the file's last page,
  // so the file's pages are laid over plain memory of that size.
  const size_t mapped = std::max(filePages, (bytes + page - 1) / page * page);
  void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return std::nullopt;
  if (CurrentFileIo().MapCopy(area, fileBytes, fd) == nullptr) {
    munmap(area, mapped);
    return std::nullopt;
  }
  auto* data = static_cast<uint8_t*>(area);
  // The short last record reads completed with blanks, as the file's readers give it.
  if (bytes > fileBytes) std::memset(data + fileBytes, ' ', bytes - fileBytes);
  return DataFileImage(data, mapped, count);
}

std::optional<DataFileImage> DataFileImage::Room(size_t count) {
  if (count == 0) return DataFileImage(nullptr, 0, 0);
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t mapped = (count * kDataRecordLength + page - 1) / page * page;
  void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return std::nullopt;
  return DataFileImage(static_cast<uint8_t*>(area), mapped, count);
}

DataFileImage::DataFileImage(DataFileImage&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      mapped_(std::exchange(other.mapped_, 0)),
      count_(std::exchange(other.count_, 0)) {}

DataFileImage& DataFileImage::operator=(DataFileImage&& other) noexcept {
  if (this != &other) {
    Unmap(data_, mapped_);
    data_ = std::exchange(other.data_, nullptr);
    mapped_ = std::exchange(other.mapped_, 0);
    count_ = std::exchange(other.count_, 0);
  }
  return *this;
}

DataFileImage::~DataFileImage() { Unmap(data_, mapped_); }

DataRecord DataFileImage::Get(size_t i) const {
  DataRecord rec;
  std::memcpy(rec.data(), data_ + i * kDataRecordLength, kDataRecordLength);
  return rec;
}

void DataFileImage::Set(size_t i, RecordView rec) {
  std::memcpy(data_ + i * kDataRecordLength, rec.data(), kDataRecordLength);
}

}  // namespace records
