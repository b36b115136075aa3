// The rows of a data file's table in COPY's binary format, both ways: what a rewrite sends
// (COPY ... FROM STDIN) and what a snapshot reads (COPY ... TO STDOUT). A table's row is its
// record's number (integer) and its bytes (bytea, 1 to 240).
//
// The format: a signature and two words (flags, the length of a header extension) before the
// rows, a half-word of -1 after them; a row is its count of fields (a half-word), then each
// field's length (a word) and bytes; numbers most significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/bytes.h"
#include "records/data_file_image.h"

namespace records {

// The rows a rewrite sends, gathered a piece at a time: the header first, then each row, then
// the end.
class CopyWriter {
 public:
  CopyWriter();
  void Row(uint32_t number, ByteView record);
  void End();
  const uint8_t* Data() const { return bytes_.data(); }
  size_t Size() const { return bytes_.size(); }
  // What was gathered is on its way: the next piece starts empty.
  void Sent() { bytes_.clear(); }

 private:
  std::vector<uint8_t> bytes_;
};

// The rows of a snapshot, read as they come in pieces of any size, each record put into the
// image at its number (a short one completed with blanks). Anything that is not such rows
// (another signature, another row shape, a number beyond the image, a record of another length,
// bytes after the end) makes it bad: nothing more is read.
class CopyReader {
 public:
  explicit CopyReader(DataFileImage& image) : image_(image) {}

  // False once the data is bad.
  bool Take(const uint8_t* at, size_t bytes);
  // True when the data was whole: its header, rows and end, and nothing after.
  bool Whole() const { return !bad_ && ended_ && pending_.empty(); }
  // The rows read.
  size_t Rows() const { return rows_; }

 private:
  size_t Parse(const uint8_t* at, size_t bytes);

  DataFileImage& image_;
  std::vector<uint8_t> pending_;  // the start of a row (or the header) that came without its end
  bool headed_ = false;
  bool ended_ = false;
  bool bad_ = false;
  size_t rows_ = 0;
};

}  // namespace records
