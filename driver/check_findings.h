// What the parts of `lorven check` share: the directory's definition files as read, and the
// list the problems go to.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "records/bytes.h"
#include "records/data_file_definition.h"
#include "records/definitions_file.h"
#include "records/lstring.h"

namespace driver {

using Findings = std::vector<std::string>;

// A whole file; nothing when it is missing. A file that exists but cannot be read is a finding.
struct WholeFile {
  bool exists = false;
  bool readable = false;
  records::Bytes bytes;
};
WholeFile ReadWhole(const std::string& name, Findings& findings);

// The records of a file of fixed-length records, a short last record left out (it is a finding
// of its own).
std::vector<records::Bytes> RecordsOf(const WholeFile& file, int recordLength);

// The definition files as they are on disk.
struct DefinitionFiles {
  WholeFile florven, qlorven, rlorven, glorven;
  std::vector<records::DataFileDefinition> files;
  std::vector<records::Bytes> screens, reports, charts;
};
DefinitionFiles ReadDefinitionFiles(Findings& findings);

// The name of a definition for a message: without trailing blanks, UTF-8.
std::string Shown(const records::LString<20>& name);
std::string Shown(const records::LString<15>& name);

// "FLORVEN record 2 (CLIENTS)".
std::string RecordLabel(const char* file, int record, const records::LString<20>& name);

void CheckRecordLengths(Findings& findings);
// Scratch files that a kill or a power cut left in the directory.
void CheckScratchFiles(Findings& findings);
void CheckDefinitions(const DefinitionFiles& d, Findings& findings);
void CheckDataFiles(const DefinitionFiles& d, Findings& findings);

// The programs, their program files and the usage counts.
void CheckPrograms(const DefinitionFiles& d, Findings& findings);

// Finishes a program change cut short and sets every usage count to the number of saved
// programs that use the definition, telling each change in repairs; what keeps it from doing so
// goes to findings.
void RepairUsageCounts(Findings& repairs, Findings& findings);

}  // namespace driver
