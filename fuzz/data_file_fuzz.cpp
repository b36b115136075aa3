// A user's data file, as the runner's record store reads it (records/data_file.h): any file reads
// as records of 240 bytes, the short last one completed with blanks, the same by number as by the
// sequential reader, and each record holds exactly the file's bytes where it has them.
#include <algorithm>
#include <cstring>

#include "fuzz/fuzz_check.h"
#include "fuzz/temp_file.h"
#include "records/data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& name = InputFile(data, size);
  const auto file = records::DataFile::OpenExisting(name);
  FUZZ_CHECK(file.has_value());
  const size_t length = records::kDataRecordLength;
  FUZZ_CHECK(static_cast<size_t>(file->Count()) == (size + length - 1) / length);
  records::DataFileReader reader(*file);
  for (int n = 1; n <= file->Count(); ++n) {
    const auto byNumber = file->Read(n);
    const auto next = reader.Next();
    FUZZ_CHECK(byNumber && next && reader.Number() == n);
    FUZZ_CHECK(std::equal(byNumber->begin(), byNumber->end(), next->begin()));
    const size_t at = static_cast<size_t>(n - 1) * length;
    const size_t present = std::min(length, size - at);
    FUZZ_CHECK(std::memcmp(byNumber->data(), data + at, present) == 0);
    for (size_t i = present; i < length; ++i) FUZZ_CHECK((*byNumber)[i] == ' ');
  }
  FUZZ_CHECK(!reader.Next() && !reader.Failed());
  FUZZ_CHECK(!file->Read(file->Count() + 1) && !file->Read(0));
  return 0;
}
