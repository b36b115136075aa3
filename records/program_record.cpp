/*
 * Reads, writes and deletes program records by number through a RecordFile, converting between
 * ProgramRecord and its raw bytes on the way.
 */
#include "records/program_record.h"

#include <utility>

namespace records {

std::optional<ProgramRecord> ProgramsFile::Read(int n) const {
  auto record = file_.Read(n);
  if (!record) return std::nullopt;
  return DecodeProgramRecord(*record);
}

bool ProgramsFile::Write(int n, const ProgramRecord& record) {
  return file_.Write(n, EncodeProgramRecord(record));
}

bool ProgramsFile::Delete(int n) { return DeleteRecord(file_, n, kProgramsScratchName); }

std::optional<ProgramsFile> OpenProgramsFile() {
  // The last argument lets Open create the file when it is missing.
  auto file = RecordFile::Open(kProgramsFileName, kProgramRecordLength, true);
  if (!file) return std::nullopt;
  return ProgramsFile(std::move(*file));
}

}  // namespace records
