// The formula engine as a table: each case a screen's formulas over a record's texts, one pass
// in one mode, and the texts afterwards.
#include "runner/formulas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace records;
using namespace runner;

namespace {

// A 5 (N 5), B 5 (N 5), C N 4.1 (6 wide), D N 3, E A 4: positions 1..5, 6..10, 11..16, 17..19,
// 20..23.
DataFileDefinition Numbers() {
  // Only C has decimals, and 4 + 1 + 1 makes it 6 wide. E is there as a target that cannot take a
  // computed value.
  DataFileDefinition def = NewDataFileDefinition();
  def.field(1) = {LString<15>::of("A"), 'N', 5, 0};
  def.field(2) = {LString<15>::of("B"), 'N', 5, 0};
  def.field(3) = {LString<15>::of("C"), 'N', 4, 1};
  def.field(4) = {LString<15>::of("D"), 'N', 3, 0};
  def.field(5) = {LString<15>::of("E"), 'A', 4, 0};
  return def;
}

// One formula: the field it fills, two operands given as field numbers, the operator between them
// (1 plus, 2 minus, 3 times, 4 divide, 0 copies the first operand) and the calculation order. So
// {4, 1, 2, 2, 0} is D := A - B.
struct F {
  int field, op1, opr, op2, order;
};

// Each field has room for one formula, at index field - 1, so a second entry for the same field
// would overwrite the first. A field number below 1 would wrap to a huge index.
ScreenDefinition WithFormulas(const std::vector<F>& formulas) {
  ScreenDefinition s = NewScreen();
  for (const F& f : formulas) {
    const size_t i = static_cast<size_t>(f.field - 1);
    s.operand1[i] = static_cast<uint8_t>(f.op1);
    s.operation[i] = static_cast<uint8_t>(f.opr);
    s.operand2[i] = static_cast<uint8_t>(f.op2);
    s.calculationOrder[i] = static_cast<uint8_t>(f.order);
  }
  return s;
}

// A record from the texts of A, B, C and D, each right-aligned in its field.
DataRecord Rec(const std::string& a, const std::string& b = "", const std::string& c = "",
               const std::string& d = "") {
  DataRecord rec = NewRecord();
  const FieldLayout layout = LayoutOf(Numbers());
  int n = 1;
  for (const std::string& text : {a, b, c, d}) {
    const FieldSpan span = layout(n++);
    PutFieldText(rec, span,
                 std::string(static_cast<size_t>(span.Width()) - text.size(), ' ') + text);
  }
  return rec;
}

// Reads all five fields as one text, so a case also fails when a formula touches a field it should
// have left alone.
std::string Text(const DataRecord& rec) { return FieldText(rec, {1, 23}); }

}  // namespace

// Applying evaluates the formulas as written; taking back undoes those that have their own field
// as an operand. With A = 20 and D = 100, D := D + A goes back to 100 - 20 = 80; with A = 4 and D
// = 80, D := D * A goes back to 80 / 4 = 20. A result is brought to the decimals of the field it
// fills: 256 / 100 gives 2.6 in C, while 5 / 2 gives 2 in D.
TEST(Formulas, ApplyAndTakeBack) {
  constexpr auto kApply = FormulaMode::kApply;
  constexpr auto kBack = FormulaMode::kTakeBack;
  // clang-format off
  struct Case {
    const char* name;
    std::vector<F> formulas;
    FormulaMode mode;
    DataRecord before;
    DataRecord after;
    std::vector<int> set;
    // Fields whose result did not fit and which therefore kept their text: 100 * 100 = 10000 is
    // wider than D's three characters, so D still holds 5.
    std::vector<int> tooLarge = {};
  } cases[] = {
      {"plus", {{4, 1, 1, 2, 0}}, kApply, Rec("12", "30"), Rec("12", "30", "", "42"), {4}},
      {"minus, negative", {{4, 1, 2, 2, 0}}, kApply, Rec("12", "30"), Rec("12", "30", "", "-18"),
       {4}},
      {"times into decimals", {{3, 1, 3, 2, 0}}, kApply, Rec("3", "7"), Rec("3", "7", "21.0"), {3}},
      {"divide", {{3, 1, 4, 2, 0}}, kApply, Rec("10", "4"), Rec("10", "4", "2.5"), {3}},
      {"divide by zero is 0", {{3, 1, 4, 2, 0}}, kApply, Rec("10", "0"), Rec("10", "0", "0.0"), {3}},
      {"no operator copies", {{4, 1, 0, 0, 0}}, kApply, Rec("7"), Rec("7", "", "", "7"), {4}},
      {"2.5 without decimals is 2", {{4, 1, 4, 2, 0}}, kApply, Rec("5", "2"), Rec("5", "2", "", "2"),
       {4}},
      {"2.54 in one decimal is 2.5", {{3, 1, 4, 2, 0}}, kApply, Rec("254", "100"),
       Rec("254", "100", "2.5"), {3}},
      {"2.56 in one decimal is 2.6", {{3, 1, 4, 2, 0}}, kApply, Rec("256", "100"),
       Rec("256", "100", "2.6"), {3}},
      {"-1.2 is -1, as 1.2 is 1; an exact -18 stays -18", {{4, 1, 4, 2, 0}}, kApply, Rec("-6", "5"),
       Rec("-6", "5", "", "-1"), {4}},
      {"a text that is no number is 0", {{4, 1, 1, 2, 0}}, kApply, Rec("1x2", "4"),
       Rec("1x2", "4", "", "4"), {4}},
      {"an alphanumeric field is never computed", {{5, 1, 1, 2, 0}}, kApply, Rec("1", "2"),
       Rec("1", "2"), {}},
      {"passes by calculation order", {{4, 3, 3, 3, 2}, {3, 1, 1, 2, 1}}, kApply, Rec("1", "2"),
       Rec("1", "2", "3.0", "9"), {3, 4}},
      {"too large leaves the field", {{4, 1, 3, 2, 0}}, kApply, Rec("100", "100", "", "5"),
       Rec("100", "100", "", "5"), {}, {4}},
      {"take back: itself plus another", {{4, 4, 1, 1, 0}}, kBack, Rec("20", "", "", "100"),
       Rec("20", "", "", "80"), {4}},
      {"take back: another plus itself", {{4, 1, 1, 4, 0}}, kBack, Rec("20", "", "", "100"),
       Rec("20", "", "", "80"), {4}},
      {"take back: itself minus another", {{4, 4, 2, 1, 0}}, kBack, Rec("20", "", "", "80"),
       Rec("20", "", "", "100"), {4}},
      {"take back: itself times another", {{4, 4, 3, 1, 0}}, kBack, Rec("4", "", "", "80"),
       Rec("4", "", "", "20"), {4}},
      {"take back: another times itself", {{4, 1, 3, 4, 0}}, kBack, Rec("4", "", "", "80"),
       Rec("4", "", "", "20"), {4}},
      {"take back: itself divided by another", {{4, 4, 4, 1, 0}}, kBack, Rec("4", "", "", "5"),
       Rec("4", "", "", "20"), {4}},
      {"take back leaves formulas without their own field", {{4, 1, 1, 2, 0}}, kBack,
       Rec("1", "2", "", "9"), Rec("1", "2", "", "9"), {}},
  };
  // clang-format on
  const DataFileDefinition def = Numbers();
  const FieldLayout layout = LayoutOf(def);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataRecord rec = c.before;
    const FormulaResults results = Recalculate(WithFormulas(c.formulas), def, layout, c.mode, rec);
    EXPECT_EQ(Text(rec), Text(c.after));
    EXPECT_EQ(results.set, c.set);
    EXPECT_EQ(results.tooLarge, c.tooLarge);
  }
}

// Taking back before a change and applying after it: a running total follows the other field.
TEST(Formulas, ARunningTotalFollowsTheOtherField) {
  const DataFileDefinition def = Numbers();
  const FieldLayout layout = LayoutOf(def);
  const ScreenDefinition s = WithFormulas({{4, 4, 1, 1, 0}});  // D := D + A
  DataRecord rec = Rec("20", "", "", "100");
  // D goes from 100 to 100 - 20 = 80 while A still holds the old 20. With A changed first, the new
  // 50 would be taken off instead and the old 20 would stay in the total.
  Recalculate(s, def, layout, FormulaMode::kTakeBack, rec);
  PutFieldText(rec, layout(1), "   50");
  // Adds the new A to what was left: 80 + 50 = 130.
  Recalculate(s, def, layout, FormulaMode::kApply, rec);
  EXPECT_EQ(FieldText(rec, layout(4)), "130");
}
