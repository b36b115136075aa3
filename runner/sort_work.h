// SortWork: orders the work records by the text of one field, stably. Calling it twice, first
// with the minor and then with the major field, orders by two fields.
//
// The order is that of the old way of sorting, one pass over the remaining records per distinct
// key, but reached in O(n log n) at most (a radix sort on the key bytes):
//   1. First, in one sweep in the present order, the records whose key is <= the threshold,
//      which starts as a key of blanks and becomes each taken key in turn. In practice these are
//      the blank keys, in their present order; keys with bytes below blank take part too.
//   2. Then every other record, by ascending key text, equal keys in their present order. A date
//      key is compared as characters 7, 8, 3, 1, 2, 6, 4, 5 of "MM-DD-YY": year, month, day.
//   3. Records whose key is all FEh are not in the sorted order: they are left out of what a
//      screen, report or chart shows. They are not lost: they are kept aside, in their present
//      order, so that a sort written back to a data file puts them after the others.
// Keys above all FEh (bytes FFh) are sorted with the others, at the end: no record is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/pass.h"
#include "records/data_file_definition.h"
#include "records/data_record.h"

namespace runner {

struct SortKey {
  records::FieldSpan span;  // a key of width 0 (no field, a field of size 0) sorts nothing
  bool date = false;        // year first; only for a date field 8 wide
};

// The key of field n: its span, and the date order for a field of kind "D" that is 8 wide.
SortKey SortKeyOf(const records::DataFileDefinition& def, int field);

// The order of the work records: indices into them, never the records themselves.
struct WorkOrder {
  std::vector<uint32_t> shown;    // the records to show or print, in order
  std::vector<uint32_t> leftOut;  // records whose sort key was all FEh, in the order left out

  // Every record, in its present order.
  static WorkOrder Identity(size_t count);
  // shown and then leftOut: the order in which the records go back into a data file.
  std::vector<uint32_t> AllRecords() const;
};

// Reorders order.shown, indices into the records, by the key; records whose key is all FEh move
// from it to the end of order.leftOut. The sort is a stage of the pass, if any: false when the
// user cancelled it, and the order is of no use then.
bool SortWork(const records::RecordArray& records, const SortKey& key, WorkOrder& order,
              kit::Pass* pass = nullptr);

// The same as SortWork by the minor key and then by the major key, in one pass over the records
// where it can: the second pass would read the records at random, in the order the first left.
bool SortWork(const records::RecordArray& records, const SortKey& minor, const SortKey& major,
              WorkOrder& order, kit::Pass* pass = nullptr);

}  // namespace runner
