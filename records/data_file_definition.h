// A FLORVEN record: the definition of one data file, 1926 bytes.
//
//   offset  size  field
//        0     2  file number, 16-bit (1000..9898); names the data file "D" + number
//        2    21  file name, LSTRING(20)
//       23     1  reserved
//       24  1600  field names, 100 x LSTRING(15); field i at 8 + 16 i
//     1624   100  field kinds, one character each; field i at 1623 + i
//     1724   100  field sizes, unsigned byte;   field i at 1723 + i
//     1824   100  field decimals, unsigned byte; field i at 1823 + i
//     1924     2  usage count, 16-bit
//
// Kinds: 'A' alphanumeric (size 0..30), 'N' numeric (size + decimals <= 9), 'D' date (size 8).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/bytes.h"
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
  int16_t fileNumber = 0;
  LString<20> name;
  uint8_t reserved = 0;  // byte 23, carried through
  std::array<FieldSlot, kMaxFields> fields{};  // field i (1..100) at index i - 1
  int16_t usageCount = 0;

  // Field i, 1-based as everywhere in the system. i must be 1..100.
  FieldSlot& field(int i) { return fields[static_cast<size_t>(i - 1)]; }
  const FieldSlot& field(int i) const { return fields[static_cast<size_t>(i - 1)]; }

  bool operator==(const DataFileDefinition&) const = default;
};

// Field by field from bytes of any length (short input reads as zero-padded, LSTRING lengths
// above their size are taken as the size).
DataFileDefinition DecodeDataFileDefinition(ByteView bytes);

// Exactly kDataFileDefinitionLength bytes.
Bytes EncodeDataFileDefinition(const DataFileDefinition& def);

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
inline std::string DataFileName(const DataFileDefinition& def) {
  return DataFileName(def.fileNumber);
}

}  // namespace records
