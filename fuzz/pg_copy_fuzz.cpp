// The rows of a data file's table as a snapshot reads them from the server (records/pg_copy.h):
// any bytes, cut into pieces anywhere, are read without a fault and never put outside the image;
// rows read whole are the rows sent, however the pieces fall; and what is not a whole copy is
// never taken for one.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "records/pg_copy.h"

namespace {

// The input's first byte sizes the image (0..15 records), its second cuts the pieces.
struct Cut {
  size_t records;
  unsigned seed;
};

bool Read(records::DataFileImage& image, const uint8_t* data, size_t size, unsigned seed) {
  records::CopyReader reader(image);
  size_t at = 0;
  while (at < size) {
    seed = seed * 1103515245u + 12345u;
    const size_t piece = std::min(size - at, size_t{1} + (seed >> 16) % 300);
    if (!reader.Take(data + at, piece)) return false;
    at += piece;
  }
  return reader.Whole();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const Cut cut{data[0] % 16u, data[1]};
  data += 2;
  size -= 2;

  // The bytes as they come.
  std::optional<records::DataFileImage> image = records::DataFileImage::Room(cut.records);
  FUZZ_CHECK(image.has_value());
  const bool whole = Read(*image, data, size, cut.seed);
  FUZZ_CHECK(!whole || (size >= 2 && data[size - 2] == 0xFF && data[size - 1] == 0xFF));

  // The bytes as the rows of a copy: record k of the image the k-th run of up to 240 of them.
  records::CopyWriter writer;
  std::vector<std::vector<uint8_t>> sent;
  for (size_t at = 0, k = 0; at < size && k < cut.records; ++k) {
    const size_t n = std::min<size_t>(size - at, 1 + data[at] % 240u);
    sent.emplace_back(data + at, data + at + n);
    at += n;
  }
  for (size_t k = 0; k < sent.size(); ++k) {
    writer.Row(static_cast<uint32_t>(k + 1), records::ByteView(sent[k].data(), sent[k].size()));
  }
  writer.End();
  std::optional<records::DataFileImage> back = records::DataFileImage::Room(cut.records);
  FUZZ_CHECK(back.has_value());
  FUZZ_CHECK(Read(*back, writer.Data(), writer.Size(), cut.seed));
  for (size_t k = 0; k < sent.size(); ++k) {
    const records::RecordView rec = (*back)[k];
    const size_t n = sent[k].size();
    FUZZ_CHECK(std::memcmp(rec.data(), sent[k].data(), n) == 0);
    for (size_t i = n; i < records::kDataRecordLength; ++i) FUZZ_CHECK(rec[i] == ' ');
  }
  return 0;
}
