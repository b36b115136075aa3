// Saving, renaming and deleting a program changes several files: the program file, PLORVEN, an
// old program file that goes away, and the usage counts in FLORVEN, QLORVEN, RLORVEN and
// GLORVEN. A kill or a power cut between two of those writes would leave them disagreeing, and a
// usage count left too low lets the definitions designer delete a definition still in use. So a
// change is first written whole to a journal, committed by one rename, then applied, each step
// flushed to the disk, and only then is the journal removed; a journal found at the start of a
// program is applied again. Every step sets absolute contents and values, so applying a change
// twice is the same as applying it once.
//
// Journal "LVPROG.JNL" (written as "LVPROG.JN$", flushed, renamed): "LVJ1", then
//   u16 length + bytes   program file to write (empty: none)
//   u32 length + bytes   its contents
//   u16 length + bytes   program file to remove (empty: none)
//   u32 length + bytes   the whole new PLORVEN
//   u16 n, then n x { u16 length + bytes file name, u16 record length, u16 offset of the count,
//                     u32 record number, i16 new count }
//   "END!"
// all integers little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/bytes.h"
#include "records/scratch_files.h"  // kJournalScratchName

namespace records {

constexpr const char* kJournalName = "LVPROG.JNL";

// The usage count of one definition record, set to an absolute value.
struct UsageCountChange {
  std::string fileName;  // FLORVEN, QLORVEN, RLORVEN or GLORVEN
  int recordLength = 0;
  int countOffset = 0;
  int record = 0;  // 1-based
  int16_t count = 0;
  bool operator==(const UsageCountChange&) const = default;
};

struct ProgramChange {
  std::string writeName;  // the program file written anew ("" when none)
  Bytes programFile;
  std::string removeName;  // a program file that goes away ("" when none)
  Bytes programsFile;      // PLORVEN as it is afterwards
  std::vector<UsageCountChange> counts;
  bool operator==(const ProgramChange&) const = default;
};

Bytes EncodeJournal(const ProgramChange& change);
// Nothing when the bytes are not a whole journal.
std::optional<ProgramChange> DecodeJournal(ByteView bytes);

// Commits the change to the journal, applies it and removes the journal. False when it could
// not be committed (nothing changed) or not be applied (the journal stays, to be applied again at
// the next start).
bool CommitProgramChange(const ProgramChange& change);

// Applies a committed journal left by a run that did not finish, and removes it; an uncommitted
// one is thrown away. False when a committed journal exists and cannot be applied.
bool RecoverProgramChange();

// True while a committed journal waits to be applied: a change whose commit came back false
// stands all the same when this is true, and is finished by RecoverProgramChange (before the next
// change, or at the next start).
bool ProgramChangePending();

}  // namespace records
