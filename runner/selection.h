// Record selection: up to three ranges ("from" and "to" texts per field) split a data file's
// records into the selected ones and the others. The rules live here apart from the screen that
// asks for the ranges: AskSelection runs the asking order through a callback, and SplitRecords is
// one pass over the file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/pass.h"
#include "records/data_file.h"
#include "records/data_file_definition.h"
#include "records/data_record.h"

namespace runner {

constexpr int kMaxCriteria = 3;
constexpr int kCriterionTextLength = 40;  // the "from" and "to" texts are LSTRING(40)

struct Criterion {
  int field = 0;
  records::FieldSpan span;  // where the field lies in a record
  std::string from;         // as entered, at most 40 characters
  std::string to;
  // A date field whose bounds are both dates: its records compare by date (kit::DateOrder),
  // and a field text that is no date lies outside the range. Otherwise by text.
  bool byDate = false;
  int fromDate = -1;
  int toDate = -1;
  bool operator==(const Criterion&) const = default;
};

struct Selection {
  // Set: every record that is not deleted is selected, whatever the criteria say (the criteria
  // are kept: a report prints them unless this is set).
  bool wholeFile = true;
  std::vector<Criterion> criteria;  // in asking order, at most three
  bool operator==(const Selection&) const = default;
};

// The whole file, no criteria.
inline Selection WholeFile() { return {}; }

// A criterion on field n of the definition; texts longer than 40 characters are cut.
Criterion MakeCriterion(const records::DataFileDefinition& def, int field, std::string from,
                        std::string to);

// The rule for one record that is not deleted: selected when the whole-file flag is set or when
// from <= text <= to holds for the field text of every criterion: by date on a date field
// (year, month, day; a text that is no date is outside), byte by byte on any other.
bool IsSelected(const Selection& selection, records::RecordView rec);

// How the asking of one range ended at the screen.
enum class RangeEnd {
  kBoth,             // "from" and "to" entered
  kWholeFileAtFrom,  // F7 at the "from" editor: the whole file, this range is not stored
  kWholeFileAtTo,    // F7 at the "to" editor: this range is stored, then the whole file
  kAbandoned,        // ESC at either editor
};

struct RangeAnswer {
  RangeEnd end = RangeEnd::kBoth;
  std::string from;  // the editors' texts (FormatFixed of the number for a numeric field)
  std::string to;
};

// Asks range r (1..3) on field `field`; the screen shows the field and runs the editors.
using AskRange = std::function<RangeAnswer(int r, int field)>;

// The asking of SelectRecords: for r = 1..count while fields[r - 1] > 0, ask range r; each asked
// range clears the whole-file flag; F7 sets it again and ends the asking. A count of 0 or less,
// or a first field of 0, asks nothing and takes the whole file. Nothing when the user abandoned
// (ESC): no file may change then.
std::optional<Selection> AskSelection(const records::DataFileDefinition& def, int count,
                                      const std::array<int, kMaxCriteria>& fields,
                                      const AskRange& ask);

struct SplitCounts {
  int selected = 0;
  int others = 0;
  int deleted = 0;  // skipped: in neither part
  bool ok = true;   // false when the file could not be read or a part not kept
};

// One pass over the file from record 1: each record that is not deleted goes to `selected` or to
// `others` by IsSelected, with its record number; deleted records go nowhere. Either sink may be
// null (that part is only counted).
SplitCounts SplitRecords(records::DataFileReader& reader, const Selection& selection,
                         records::RecordSink* selected, records::RecordSink* others);

// The same split over records in memory (an image of the data file): the indices of the
// selected records, in order; deleted records are in neither part. A cancelled pass ends it
// early: what it returns then is of no use.
std::vector<uint32_t> SelectedIndices(const records::RecordArray& records,
                                      const Selection& selection, kit::Pass* pass = nullptr);

}  // namespace runner
