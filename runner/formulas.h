// The formula engine of the screen items. A formula field is a numeric field i with operand 1
// above 0: field i := field op1 (operator) field op2, the operator none, +, -, * or /. The passes
// go from the lowest to the highest calculation order, and within a pass over the fields 1..100
// whose order is the pass's.
//
// Before a numeric field is changed the formulas are taken back (only those that name their own
// field as an operand: a running total), and applied after it, so that a field defined as itself
// plus another field loses the other field's old value and gains its new one.
//
// The arithmetic is in double precision. A result becomes the field's fixed-point value as
// value x 10^decimals + 0.49, truncated toward zero (2.5 in a field without decimals is 2, 2.56
// in one with a decimal is 2.6), written as the field's stored text; a negative result takes 0.49
// off instead, so that it rounds as its positive counterpart does (-1.2 is -1, and an exact -18
// stays -18, where adding 0.49 would make it -17). A division by 0 gives 0. A result that the field
// cannot hold (more integer digits than it has) leaves the field as it was: the caller tells the
// user, so a total is never cut to its last digits unseen.
#pragma once

#include <vector>

#include "records/data_file_definition.h"
#include "records/data_record.h"
#include "records/screen_definition.h"

namespace runner {

enum class FormulaMode { kTakeBack, kApply };

struct FormulaResults {
  std::vector<int> set;       // fields given a new text, in the order computed
  std::vector<int> tooLarge;  // fields whose result did not fit, left as they were
};

FormulaResults Recalculate(const records::ScreenDefinition& screen,
                           const records::DataFileDefinition& def,
                           const records::FieldLayout& layout, FormulaMode mode,
                           records::DataRecord& rec);

// One formula on its operands A and B: the result, before it is scaled.
double FormulaValue(FormulaMode mode, int op, bool ownFieldFirst, double a, double b);

}  // namespace runner
