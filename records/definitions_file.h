// The definitions files of the report, screen and chart designers (RLORVEN, QLORVEN, GLORVEN),
// handled alike through a kind descriptor: each record holds a name (LSTRING(20)), a data file
// name (LSTRING(20)) and a usage count (16-bit) at offsets fixed by its kind.
//
// The designer lists at most the first 100 records. Records beyond them (the system never writes
// such a file) are never shown but are kept: the final rewrite puts them back after the listed
// definitions, and new records are appended after the real end of the file, never over them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "records/bytes.h"
#include "records/lstring.h"
#include "records/record_file.h"

namespace records {

// The offsets come from the kind's field list (report_definition.h, screen_definition.h,
// chart_definition.h).
struct DefinitionKind {
  const char* fileName;
  int recordLength;
  int nameOffset;
  int dataFileNameOffset;
  int usageCountOffset;
};

extern const DefinitionKind kReportKind;  // RLORVEN, 898 bytes, name at 2
extern const DefinitionKind kScreenKind;  // QLORVEN, 670 bytes, name at 0
extern const DefinitionKind kChartKind;   // GLORVEN, 92 bytes, name at 0

// The kind that LVDEF's parameter selects: 1 reports, 2 screens, 3 charts; nullptr otherwise.
const DefinitionKind* KindForParameter(int par1);

// The three common fields of a record of the kind (the record may be of any length; missing
// bytes read as zero).
LString<20> RecordName(const DefinitionKind& kind, ByteView record);
LString<20> RecordDataFileName(const DefinitionKind& kind, ByteView record);
int16_t RecordUsageCount(const DefinitionKind& kind, ByteView record);
// Set one of the three in a record of the kind (padded to the kind's length first when short);
// every other byte stays as it is.
void SetRecordName(const DefinitionKind& kind, Bytes& record, const LString<20>& name);
void SetRecordDataFileName(const DefinitionKind& kind, Bytes& record, const LString<20>& name);
void SetRecordUsageCount(const DefinitionKind& kind, Bytes& record, int16_t count);

// One position of the definition list: its name and the record it stands for.
struct ListEntry {
  LString<20> name;
  int recordNumber = 0;
};

class DefinitionsFile {
 public:
  const DefinitionKind& Kind() const { return *kind_; }

  // Records now in the file (new ones included; can exceed the list).
  int Count() const { return file_.Count(); }

  // Record n, exactly the kind's length; nothing when n is not 1..Count().
  std::optional<Bytes> Read(int n) const { return file_.Read(n); }

  // Writes record n in place; n = Count() + 1 appends. False when out of range or on failure.
  bool Write(int n, ByteView record) { return file_.Write(n, record); }

  // Appends a record after the last one; its record number, or nothing on failure.
  std::optional<int> Append(ByteView record);

  // The definition list as the designer starts with it: position k = name and number of record
  // k, for the first 100 records at most. A record that cannot be read ends the list there; it
  // and the records after it are then kept by the rewrite like those beyond the first 100.
  std::vector<ListEntry> LoadList();

  // The final rewrite: the file then holds exactly the listed records, in list order, each with
  // its list name set, followed by the records the list never offered (those beyond the first
  // 100, or from a record that could not be read at the load) that were in the file when it was
  // opened. Written atomically through "WRK1", streaming record by record (the file on disk is
  // at every instant the old or the new one). False, with the file unchanged, when any record
  // to be written cannot be read or the rewrite fails: no record is ever dropped unseen.
  bool Rewrite(const std::vector<ListEntry>& list);

 private:
  friend std::optional<DefinitionsFile> OpenDefinitionsFile(const DefinitionKind& kind);
  DefinitionsFile(const DefinitionKind& kind, RecordFile file);

  const DefinitionKind* kind_;
  RecordFile file_;
  // Records of the file as opened that the list never offered: numbers tailFirst_..tailLast_
  // (none when first > last).
  int tailFirst_ = 1;
  int tailLast_ = 0;
};

// Opens the kind's file in the current directory, creating it empty when missing. Nothing when
// it can be neither opened nor created.
std::optional<DefinitionsFile> OpenDefinitionsFile(const DefinitionKind& kind);

}  // namespace records
