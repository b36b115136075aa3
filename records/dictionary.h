// The data dictionary FLORVEN in the current directory: one DataFileDefinition per record, in
// the order the definitions were made, and the file name table (entry k = the name of record k)
// kept in step with the file after every operation.
//
// A FLORVEN of more than 100 records is kept whole (the system never writes one, but nothing in
// it is lost): Count() is the number of records, whatever it is.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "records/data_file_definition.h"
#include "records/lstring.h"
#include "records/record_file.h"
#include "records/settings.h"

namespace records {

constexpr const char* kDictionaryFileName = "FLORVEN";

class Dictionary {
 public:
  // Number of records, 0..any.
  int Count() const { return static_cast<int>(names_.size()); }

  // The file name table: entry k - 1 holds the name of record k.
  const std::vector<LString<20>>& Names() const { return names_; }
  const LString<20>& Name(int k) const { return names_.at(static_cast<size_t>(k - 1)); }

  // Record k; nothing when k is not 1..Count() or the read fails.
  std::optional<DataFileDefinition> ReadDefinition(int k) const;

  // Writes record k in place, k = Count() + 1 appends; every other record stays as it is. The
  // name table follows. False when k is out of range or the write fails.
  bool WriteDefinition(int k, const DataFileDefinition& def);

  // Removes record k; later records move up one number. FLORVEN is rewritten atomically through
  // "WRK1", so on disk it is at every instant the old or the new complete file. The user's data
  // file is not touched. False (nothing changed) when k is out of range or the rewrite fails.
  bool DeleteDefinition(int k);

  // Record number of the definition with exactly this name (length, characters, case); 0 when
  // there is none.
  int FindFile(const LString<20>& name) const;

  // The file numbers of all definitions now in FLORVEN.
  std::vector<int> FileNumbersInUse() const;

  // Takes a new data file number (TakeFileNumber, stepping over the numbers in use) and saves
  // SLORVEN at once. Nothing when no number is free. A failed SLORVEN write is not reported: the
  // number is still safe, since numbers in use and existing data files are always stepped over.
  std::optional<int> NextFileNumber(SettingsRecord& settings) const;

 private:
  friend std::optional<Dictionary> OpenDictionary(const std::string& fileName);
  Dictionary(RecordFile file, std::string fileName);
  bool Reload();

  RecordFile file_;
  std::string fileName_;
  std::vector<LString<20>> names_;
};

// Opens FLORVEN (fileName, in the current directory by default), creating it empty when missing,
// and loads the name table from every record. Nothing when it can be neither opened nor created.
std::optional<Dictionary> OpenDictionary(const std::string& fileName = kDictionaryFileName);

}  // namespace records
