// The rules a user's data file is held to: a whole number of 240-byte records, and each live
// record's fields in the text their kinds write. `lorven check` tells what breaks them; an
// export, which still writes such records as they are held, warns of the same findings.
#pragma once

#include <string>
#include <vector>

#include "driver/field_values.h"
#include "records/data_file_definition.h"
#include "records/data_record.h"

namespace driver {

class DataFileFindings {
 public:
  explicit DataFileFindings(const records::DataFileDefinition& def);

  // The file's length in bytes: a finding when its last record is cut short.
  void Length(long long bytes);
  // Record `number` of the file as read (a short last record completed with blanks); a deleted
  // record is not judged.
  void Record(int number, records::RecordView rec);
  // A finding of another kind ("cannot be read"), after the label, in its place among the others.
  void Add(const std::string& what);

  bool Any() const { return !lines_.empty(); }
  // What was found, a line each: of a file damaged throughout, the first few records and the
  // count of them all.
  std::vector<std::string> Lines() const;

 private:
  std::string label_;
  std::vector<ExportField> fields_;
  std::vector<std::string> lines_;
  int wrong_ = 0;  // records that do not fit
};

}  // namespace driver
