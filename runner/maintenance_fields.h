// The per-field rules of the file maintenance operations clear, add data to EOF and compress:
// which fields an operation works on, and what it does to one record.
//
// An item's settings v[1..100] name, per field of its data file: clear 1 = clear the field; add
// data to EOF the field of the "to" file that takes the field's value (0 none); compress 1 the
// greater text, 2 the smaller text, 3 add the next value, 4 subtract it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "records/data_file_definition.h"
#include "records/data_record.h"

namespace runner {

using FieldSettings = std::array<int16_t, records::kMaxFields>;

struct WorkingField {
  int field = 0;
  int setting = 0;  // v[field], above 0
  uint8_t kind = 0;
  int size = 0;
  int decimals = 0;
  records::FieldSpan span;    // in the item's data file
  records::FieldSpan target;  // add data to EOF: field v[field] in the "to" file
  int excess = 0;             // add data to EOF: how much wider the field is than its target
};

// The fields whose setting is above 0, in field order; the scan stops at the first field of kind
// "C" (the end of a definition's used fields). With a "to" file, each field's target and excess;
// a setting that is no field of the "to" file gives a target of width 0 (nothing is copied).
std::vector<WorkingField> WorkingFields(const records::DataFileDefinition& def,
                                        const FieldSettings& settings,
                                        const records::DataFileDefinition* to = nullptr);

// Clear: the fields with setting 1 become blanks. A record left all blanks is marked deleted
// (FEh in position 1), so that it is dropped; true then.
bool ClearFields(records::DataRecord& rec, const std::vector<WorkingField>& fields);

// Add data to EOF: the new record of the "to" file, 238 blanks with each field copied into its
// target: an alphanumeric field left-aligned (its right part cut when the target is narrower),
// any other right-aligned (its left part cut).
records::DataRecord MappedRecord(records::RecordView rec, const std::vector<WorkingField>& fields);

}  // namespace runner
