// PLORVEN, the programs file: one 52-byte record per program, in the order the programs were
// added, holding its description and name as the text editor returns them (40 and 8 characters,
// blank-padded; a description never entered stays empty). Names are unique. The field list below
// is the layout.
#pragma once

#include <cstdint>
#include <optional>

#include "records/bytes.h"
#include "records/field_list.h"
#include "records/lstring.h"
#include "records/record_file.h"

namespace records {

constexpr int kProgramRecordLength = 52;
constexpr const char* kProgramsFileName = "PLORVEN";
constexpr const char* kProgramsScratchName = "PLORVEN.NEW";

struct ProgramRecord {
  LString<40> description;
  uint8_t pad41 = 0;
  LString<8> name;
  uint8_t pad51 = 0;

  bool operator==(const ProgramRecord&) const = default;
};

template <>
struct RecordLayout<ProgramRecord> {
  using R = ProgramRecord;
  static constexpr int kLength = kProgramRecordLength;
  static constexpr FieldSpec<R> kFields[] = {
      Field<&R::description>(0),
      Field<&R::pad41>(41),
      Field<&R::name>(42),
      Field<&R::pad51>(51),
  };
};
static_assert(CoversEveryByteOnce<ProgramRecord>());

// Field by field from bytes of any length (zero-padded, LSTRING lengths clamped).
inline ProgramRecord DecodeProgramRecord(ByteView bytes) {
  return DecodeRecord<ProgramRecord>(bytes);
}

// Exactly kProgramRecordLength bytes.
inline Bytes EncodeProgramRecord(const ProgramRecord& record) { return EncodeRecord(record); }

// PLORVEN in the current directory, every record of it (however many).
class ProgramsFile {
 public:
  int Count() const { return file_.Count(); }

  // Record n; nothing when n is not 1..Count() or the read fails.
  std::optional<ProgramRecord> Read(int n) const;

  // Writes record n in place, n = Count() + 1 appends; a failed write leaves the file as it was.
  bool Write(int n, const ProgramRecord& record);

  // Removes record n, later records moving up one number; streamed through "PLORVEN.NEW", so
  // PLORVEN on disk is at every instant the old or the new complete file. False (nothing
  // changed) when n is out of range or the rewrite fails.
  bool Delete(int n);

 private:
  friend std::optional<ProgramsFile> OpenProgramsFile();
  explicit ProgramsFile(RecordFile file) : file_(std::move(file)) {}

  RecordFile file_;
};

// Opens PLORVEN, creating it empty when missing. Nothing when it can be neither opened nor
// created.
std::optional<ProgramsFile> OpenProgramsFile();

}  // namespace records
