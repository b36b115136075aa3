#include "records/data_file_image.h"
#include "records/data_file.h"

#include <gtest/gtest.h>

#include "tests/records/in_temp_dir.h"

using namespace records;

namespace {

class DataFileImageTest : public InTempDir {};

// Each record has its own filler, fill + k, so a misplaced record shows; the first byte is skipped
// because it holds the length.
Bytes Records(int n, char fill) {
  Bytes b;
  for (int k = 0; k < n; ++k) {
    DataRecord rec = NewRecord();
    std::fill(rec.begin() + 1, rec.begin() + 1 + kDataTextLength, static_cast<uint8_t>(fill + k));
    b.insert(b.end(), rec.begin(), rec.end());
  }
  return b;
}

}  // namespace

TEST_F(DataFileImageTest, HoldsWhatTheReaderReadsForAFileCutAtAnyLength) {
  const Bytes whole = Records(40, 'A');  // more than two pages
  // Lengths 0 to 3 are tried singly; steps of 59 then cut the records at shifting places.
  for (size_t length = 0; length <= whole.size(); length += (length % 240 < 3 ? 1 : 59)) {
    SCOPED_TRACE(length);
    WriteBytes("D1000", Bytes(whole.begin(), whole.begin() + static_cast<long>(length)));
    auto file = DataFile::Open("D1000");
    ASSERT_TRUE(file.has_value());
    auto image = DataFileImage::Of(*file);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->Size(), static_cast<size_t>(file->Count()));
    DataFileReader reader(*file);
    for (size_t i = 0; i < image->Size(); ++i) {
      auto rec = reader.Next();
      ASSERT_TRUE(rec.has_value());
      ASSERT_TRUE(std::equal(rec->begin(), rec->end(), (*image)[i].begin())) << i;
    }
  }
}

TEST_F(DataFileImageTest, ChangesStayInTheImageAndAReplacedFileLeavesItWhole) {
  const Bytes before = Records(3, 'a');
  WriteBytes("D1000", before);
  auto file = DataFile::Open("D1000");
  auto image = DataFileImage::Of(*file);
  ASSERT_TRUE(image.has_value());
  DataRecord changed = NewRecord();
  PutFieldText(changed, {1, 3}, "NEW");
  image->Set(1, changed);
  EXPECT_EQ(image->Get(1), changed);
  EXPECT_EQ(ReadBytes("D1000"), before);

  auto replacement = ContentsReplacement::Begin("D1000");
  ASSERT_TRUE(replacement.has_value());
  ASSERT_TRUE(replacement->Append(changed));
  ASSERT_TRUE(replacement->Commit());
  EXPECT_EQ(image->Size(), 3u);
  // Records 0, 1 and 2 were filled with a, b and c, so ccc comes from the old third record.
  EXPECT_EQ(FieldText((*image)[2], {1, 3}), "ccc");
}
