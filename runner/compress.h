// Compress: groups of records become one record each.
//
// The records are walked in order; each record that no earlier one has taken leads a group, and
// takes every later record of its group: a record whose positions 0 up to the end of the first
// key field and whose second key field's positions are the same as the leader's (with no second
// key field position 0, the length byte, stands in for it). For each field with a setting the
// leader's field then becomes the greater text (1), the smaller text (2), the sum (3) or the
// difference (4) of its own and the taken record's, one taken record after another; the taken
// records are dropped.
//
// This is the old way's result, one pass over the rest of the file per leader, reached with
// tables of the groups by their keys' hashes. Where a compressed field lies within the key
// positions, a leader's key changes as it takes records, and later records are compared with its
// new key; the table follows the leaders' keys then, so the result is the same there too.
//
// Sums are 64-bit; a sum that does not fit its field (its text would be wider) refuses the whole
// compress rather than cut the text.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/pass.h"
#include "records/data_file_definition.h"
#include "records/data_record.h"
#include "records/program_item.h"
#include "runner/maintenance_fields.h"

namespace runner {

// Compress operations of the settings.
using records::kAddNext;
using records::kGreater;
using records::kSmaller;
using records::kSubtractNext;

struct CompressKey {
  records::FieldSpan first;   // positions 0 .. first.end
  records::FieldSpan second;  // its positions, or 0..0 with no second field
};

// The key of the item's two grouping fields (0 = none).
CompressKey CompressKeyOf(const records::DataFileDefinition& def, int first, int second);

constexpr uint32_t kUnchanged = UINT32_MAX;

struct CompressOutcome {
  std::vector<uint32_t> kept;       // the records that remain, in order: the leaders
  std::vector<uint32_t> changedAt;  // per kept record: the number of its texts, or none
  // A leader that took records differs from its record in the fields with an operation only:
  // their spans, and per such leader the texts they now hold, side by side in that order
  // (textWidth bytes a leader). A few bytes a group where a whole record would be 240.
  std::vector<records::FieldSpan> spans;
  size_t textWidth = 0;
  std::vector<uint8_t> texts;
  size_t dropped = 0;      // records taken into a leader (or deleted by what they took)
  int tooSmall = 0;        // a field whose sum did not fit it: nothing came out then
  bool cancelled = false;  // the user cancelled the pass: nothing came out

  // Record k of the result: the leader kept[k] as it is now.
  records::DataRecord At(const records::RecordArray& records, size_t k) const;
};

// Compresses the records of `order` (indices into the records, none of them deleted). The
// records are only read: the leaders' new versions come back in the outcome. It is a stage of
// the pass, if any.
CompressOutcome Compress(const records::RecordArray& records, const std::vector<uint32_t>& order,
                         const CompressKey& key, const std::vector<WorkingField>& fields,
                         kit::Pass* pass = nullptr);

// True when FormatFixed(value, size, decimals) fits a field of that size and decimals.
bool FitsField(int64_t value, int size, int decimals);

}  // namespace runner
