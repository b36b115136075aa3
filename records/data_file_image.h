// A private image of a whole data file in memory: record i (from 0) is record i + 1 of the file,
// a short last record completed with blanks. Records can be changed in the image; the file never
// sees those changes.
//
// The image maps the file's pages instead of copying them, so taking an image of a file of a
// million records costs next to nothing and no memory until records are changed. The pages
// are read from the file as they are needed: the file must not be cut short by another program
// while its image is in use (the runner itself only ever replaces a data file by renaming a new
// one over it, which leaves the image's file whole).
#pragma once

#include <cstddef>
#include <optional>

#include "records/data_record.h"

namespace records {

class DataFile;

class DataFileImage {
 public:
  // The image of the file as it is now; nothing when it cannot be mapped (data_file.cpp).
  static std::optional<DataFileImage> Of(const DataFile& file);
  // The image of an open file of size bytes (count records), its pages mapped.
  static std::optional<DataFileImage> Mapped(int fd, long long size, size_t count);
  // Room for the image of count records, to be filled through Data() (it reads as zero bytes
  // until then, and takes memory only where it is filled): a snapshot of a store that has no
  // file to map.
  static std::optional<DataFileImage> Room(size_t count);

  DataFileImage(DataFileImage&& other) noexcept;
  DataFileImage& operator=(DataFileImage&& other) noexcept;
  DataFileImage(const DataFileImage&) = delete;
  DataFileImage& operator=(const DataFileImage&) = delete;
  ~DataFileImage();

  size_t Size() const { return count_; }
  RecordView operator[](size_t i) const { return Records()[i]; }
  RecordArray Records() const { return {data_, count_}; }
  uint8_t* Data() { return data_; }
  operator RecordArray() const { return Records(); }

  DataRecord Get(size_t i) const;
  void Set(size_t i, RecordView rec);

 private:
  DataFileImage(uint8_t* data, size_t mapped, size_t count)
      : data_(data), mapped_(mapped), count_(count) {}

  uint8_t* data_ = nullptr;
  size_t mapped_ = 0;  // bytes of address space held
  size_t count_ = 0;
};

}  // namespace records
