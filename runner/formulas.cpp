#include "runner/formulas.h"

#include <cmath>
#include <cstdint>

#include "kit/fixed_point.h"
#include "records/field_kind.h"
#include "runner/field_forms.h"
#include "runner/screen_rules.h"

namespace runner {
namespace {

enum Operator { kNone = 0, kPlus = 1, kMinus = 2, kTimes = 3, kDivide = 4 };

double Quotient(double a, double b) { return b == 0 ? 0 : a / b; }

}  // namespace

double FormulaValue(FormulaMode mode, int op, bool ownFieldFirst, double a, double b) {
  if (mode == FormulaMode::kApply) {
    switch (op) {
      case kPlus: return a + b;
      case kMinus: return a - b;
      case kTimes: return a * b;
      case kDivide: return Quotient(a, b);
      // Without an operator the field is a copy of its first operand.
      default: return a;
    }
  }
  switch (op) {
    // The operand that is not the field itself is taken out: with total := total + x, a total of
    // 15 and an x of 5 give back 10.
    case kPlus: return ownFieldFirst ? a - b : b - a;
    case kMinus: return a + b;
    case kTimes: return ownFieldFirst ? Quotient(a, b) : Quotient(b, a);
    case kDivide: return a * b;
    default: return a;
  }
}

FormulaResults Recalculate(const records::ScreenDefinition& s,
                           const records::DataFileDefinition& def,
                           const records::FieldLayout& layout, FormulaMode mode,
                           records::DataRecord& rec) {
  FormulaResults results;
  const CalculationRange range = CalculationRangeOf(s);
  for (int pass = range.lowest; pass <= range.highest; ++pass) {
    for (int i = 1; i <= records::kMaxFields; ++i) {
      const size_t k = static_cast<size_t>(i - 1);
      const int op1 = s.operand1[k];
      const int op2 = s.operand2[k];
      if (op1 <= 0 || s.calculationOrder[k] != pass || def.field(i).kind != records::kNumberKind)
        continue;
      if (mode == FormulaMode::kTakeBack && i != op1 && i != op2) continue;
      const double a = records::NumberOfText(records::FieldView(rec, layout(op1)));
      const double b = records::NumberOfText(records::FieldView(rec, layout(op2)));
      const double result = FormulaValue(mode, s.operation[k], op1 == i, a, b);
      const records::FieldSlot& slot = def.field(i);
      // 0.49 toward the sign: a negative result is rounded as its positive counterpart is, so
      // an exact -18 stays -18.
      const double raw = result * static_cast<double>(kit::ScaleFactor(slot.decimals));
      const double scaled = std::trunc(raw + (raw < 0 ? -0.49 : 0.49));
      // Nine digits at most: what does not fit 32 bits cannot fit the field either.
      if (!std::isfinite(scaled) || std::fabs(scaled) > 2147483647.0 ||
          !NumberFitsField(static_cast<int64_t>(scaled), slot.size, slot.decimals)) {
        results.tooLarge.push_back(i);
        continue;
      }
      records::PutFieldText(
          rec, layout(i), NumberFieldText(static_cast<int64_t>(scaled), slot.size, slot.decimals));
      results.set.push_back(i);
    }
  }
  return results;
}

}  // namespace runner
