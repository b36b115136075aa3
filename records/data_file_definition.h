// A FLORVEN record: the definition of one data file, 1926 bytes. The field list below is the
// layout. The file number names the data file "D" + number.
//
// Kinds: 'A' alphanumeric (size 0..30), 'N' numeric (size + decimals <= 9), 'D' date (size 8).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "records/bytes.h"
#include "records/field_list.h"
#include "records/lstring.h"

namespace records {

constexpr int kDataFileDefinitionLength = 1926;
constexpr int kMaxFields = 100;
constexpr int kMaxRecordWidth = 238;  // the text area of a data record
constexpr int kMaxDefinitions = 100;
constexpr uint8_t kNewFieldKind = 'C';      // the kind of every slot of a new definition
constexpr uint8_t kRemovedFieldKind = ' ';  // the kind of a slot emptied by removing a field

struct FieldSlot {
  LString<15> name;
  uint8_t kind = 0;
  uint8_t size = 0;
  uint8_t decimals = 0;
  bool operator==(const FieldSlot&) const = default;
};

struct DataFileDefinition {
  int16_t fileNumber = 0;  // 1000..9898
  LString<20> name;
  uint8_t reserved = 0;                        // carried through
  std::array<FieldSlot, kMaxFields> fields{};  // field i (1..100) at index i - 1
  int16_t usageCount = 0;

  // Field i, 1-based as everywhere in the system. i must be 1..100.
  FieldSlot& field(int i) { return fields[static_cast<size_t>(i - 1)]; }
  const FieldSlot& field(int i) const { return fields[static_cast<size_t>(i - 1)]; }

  bool operator==(const DataFileDefinition&) const = default;
};

// The names, kinds, sizes and decimals of the 100 slots lie in four arrays, slot i at index i - 1
// of each.
template <>
struct RecordLayout<DataFileDefinition> {
  using R = DataFileDefinition;
  using S = FieldSlot;
  static constexpr int kLength = kDataFileDefinitionLength;
  static constexpr FieldSpec<R> kFields[] = {
      Field<&R::fileNumber>(0),
      Field<&R::name>(2),
      Field<&R::reserved>(23),
      EachField<&R::fields, &S::name>(24, 16),   // field i at 8 + 16 i
      EachField<&R::fields, &S::kind>(1624, 1),  // field i at 1623 + i
      EachField<&R::fields, &S::size>(1724, 1),
      EachField<&R::fields, &S::decimals>(1824, 1),
      Field<&R::usageCount>(1924),
  };
};
static_assert(CoversEveryByteOnce<DataFileDefinition>());

// Field by field from bytes of any length (short input reads as zero-padded, LSTRING lengths
// above their size are taken as the size).
inline DataFileDefinition DecodeDataFileDefinition(ByteView bytes) {
  return DecodeRecord<DataFileDefinition>(bytes);
}

// Exactly kDataFileDefinitionLength bytes.
inline Bytes EncodeDataFileDefinition(const DataFileDefinition& def) { return EncodeRecord(def); }

// A new definition: file number 0 (the caller takes one), empty name, usage count 0, every slot
// with an empty name, kind 'C', size 0, decimals 0.
DataFileDefinition NewDataFileDefinition();

// The slot a removed field leaves: empty name, kind ' ', size 0, decimals 0.
FieldSlot RemovedFieldSlot();

// Width of field i in a data record: size + decimals + 1 (the point) when decimals > 0, else
// size. Taken from the stored size and decimals whatever the kind (a date field is stored with
// size 8). 0 for i outside 1..100.
int FieldWidth(const DataFileDefinition& def, int i);

// Sum of the widths of all 100 slots, named or not: the layout of the data records.
int RecordWidth(const DataFileDefinition& def);

// Number of leading named slots; the designers offer fields 1..FieldCount only. A slot is named
// when its name's length is above 0; the editor stores a blank name as empty, and a name of only
// blanks written by anyone else still counts as named, so no field after it disappears from view.
int FieldCount(const DataFileDefinition& def);

// The user's data file of a definition: "D" + the number in 4 digits, no extension.
std::string DataFileName(int fileNumber);
// The number of data file "D" + number (or a path ending in one); nothing for any other name.
std::optional<int> DataFileNumber(const std::string& name);
inline std::string DataFileName(const DataFileDefinition& def) {
  return DataFileName(def.fileNumber);
}

}  // namespace records
