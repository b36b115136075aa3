// Writes data files of many records for the benchmark and for trying the runner on large files.
// A layout is a list of field kinds and sizes, as a definition holds them:
//   A20   alphanumeric, 20 characters
//   N7.2  numeric, 7 integer digits and 2 decimals (10 wide); N5 has no decimals
//   N9:4  numeric of 9 digits whose values have at most 4 digits (decimals included), so that
//         sums of many of them still fit the field
//   D     date "MM-DD-YY"
// Byte 239 of each record, which the system never reads, is a line end, so that line-based
// tools (sort, grep) can work on the very same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/data_file_definition.h"
#include "records/data_record.h"

namespace datagen {

// The definition of a layout given as words ("A20", "N7.2", "D"), fields named F1, F2, ...;
// nothing when a word is not a field or the fields are wider than a record.
std::optional<records::DataFileDefinition> ParseLayout(const std::vector<std::string>& words);

// The digits the values of each field may have (element n - 1 for field n; 0: as many as the
// field holds), from the same words.
std::vector<int> ValueDigits(const std::vector<std::string>& words);

// Makes records for a definition: alphanumeric fields take words from a pool (so that values
// repeat, as names do), numbers are spread over the field's range, dates are valid dates of
// the years 80 to 99 and 00 to 09. The same seed gives the same records.
class RecordMaker {
 public:
  RecordMaker(const records::DataFileDefinition& def, uint64_t seed,
              std::vector<int> valueDigits = {});
  records::DataRecord Next();

 private:
  records::DataFileDefinition def_;
  records::FieldLayout layout_;
  int fields_;
  uint64_t state_;
  std::vector<std::string> words_;
  std::vector<int> valueDigits_;
  uint64_t Random();
};

// Writes count records to the file `name` (replacing it). False when it cannot be written.
bool WriteDataFile(const std::string& name, const records::DataFileDefinition& def, int count,
                   uint64_t seed, const std::vector<int>& valueDigits = {});

}  // namespace datagen
