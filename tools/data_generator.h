// Writes data files of many records for the benchmark and for trying the runner on large files.
// A layout is a list of field kinds and sizes, as a definition holds them:
//   A20   alphanumeric, 20 characters
//   N7.2  numeric, 7 integer digits and 2 decimals (10 wide); N5 has no decimals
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

// Makes records for a definition: alphanumeric fields take words from a pool (so that values
// repeat, as names do), numbers are spread over the field's range, dates are valid dates of
// the years 80 to 99 and 00 to 09. The same seed gives the same records.
class RecordMaker {
 public:
  RecordMaker(const records::DataFileDefinition& def, uint64_t seed);
  records::DataRecord Next();

 private:
  records::DataFileDefinition def_;
  records::FieldLayout layout_;
  int fields_;
  uint64_t state_;
  std::vector<std::string> words_;
  uint64_t Random();
};

// Writes count records to the file `name` (replacing it). False when it cannot be written.
bool WriteDataFile(const std::string& name, const records::DataFileDefinition& def, int count,
                   uint64_t seed);

}  // namespace datagen
