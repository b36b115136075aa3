// The screen of SelectRecords: the questions that ask for up to three value ranges, each a
// "from" and a "to" text of one field, over the work area of the item's screen:
//
//   row 7, col 9        "Data entered by :" (when the first field is above 0)
//   row y = 3r + 5      the field's name at col 10, "from : " at col 25, the editor at col 32
//   row y + 1           "  to : " at col 25, the editor at col 32
//   row 21, col 30      "F7 - whole file" while a range is asked; blanked afterwards
//
// F7 at a "from" editor takes the whole file at once; at a "to" editor it keeps that range and
// then takes the whole file. ESC at either editor abandons the selection.
#pragma once

#include <array>
#include <optional>

#include "records/data_file_definition.h"
#include "runner/selection.h"

namespace runner {

extern const char kDataEnteredBy[];  // "Data entered by :"

// Asks the ranges of SelectRecords(count, fields) on the screen (the asking order of
// AskSelection). Nothing when the user abandoned with ESC: no file may change then.
std::optional<Selection> AskSelectionOnScreen(const records::DataFileDefinition& def, int count,
                                              const std::array<int, kMaxCriteria>& fields);

// Range r (1..3) on field `field`: the AskRange that AskSelectionOnScreen asks with. A field of
// a kind other than "A", "N" and "D" (or no field of the definition) asks nothing and gives two
// empty texts.
RangeAnswer AskRangeOnScreen(const records::DataFileDefinition& def, int r, int field);

}  // namespace runner
