// A field's text and the value it stands for outside the system, both ways.
#include "driver/field_values.h"

#include <gtest/gtest.h>

#include "kit/dates.h"

namespace {

using driver::DateForm;
using driver::FieldValue;

// Checks how a field's fixed-width text turns into its outside value and back. Tables of cases
// feed ValueOfField on the way out and FieldTextOfValue on the way in, with Slot building the
// field description and Width giving the length of its text. An import row names either the text
// it must give or a piece of the problem, and leaves the other null. The last test joins both
// ways, which works only if they place two-digit years in the same century.
records::FieldSlot Slot(char kind, int size, int decimals = 0) {
  records::FieldSlot f;
  f.kind = static_cast<uint8_t>(kind);
  f.size = static_cast<uint8_t>(size);
  f.decimals = static_cast<uint8_t>(decimals);
  return f;
}

// With decimals, size counts just the digits before the point, so the point and the decimals come
// on top: size 5 with 2 decimals gives 5 + 2 + 1 = 8, the length of "99999.99". A minus sign has
// no column of its own.
int Width(const records::FieldSlot& f) { return f.decimals ? f.size + f.decimals + 1 : f.size; }

TEST(FieldValues, ExportedAsWhatTheyStandFor) {
  using T = FieldValue::Type;
  struct Case {
    records::FieldSlot slot;
    const char* text;
    T type;
    const char* value;
    // The number without its point, scaled by the field's decimals: 12.50 is 1250 and -0.05 is -5.
    // Compared for the two numeric types only.
    int64_t fixed;
  };
  const Case cases[] = {
      {Slot('N', 5, 2), "   12.50", T::kReal, "12.50", 1250},
      {Slot('N', 5, 2), "   -0.05", T::kReal, "-0.05", -5},
      {Slot('N', 4), "  42", T::kInteger, "42", 42},
      {Slot('N', 4), "    ", T::kNull, "", 0},
      {Slot('N', 4), " 4 2", T::kText, "4 2", 0},  // not what the field writes: as it is
      {Slot('N', 5, 2), "   12.5 ", T::kText, "12.5", 0},
      {Slot('D', 8), "03-05-87", T::kText, "1987-03-05", 0},
      {Slot('D', 8), "02-29-00", T::kText, "2000-02-29", 0},  // 00 is a leap year, as 2000 is
      {Slot('D', 8), "12-31-68", T::kText, "2068-12-31", 0},
      {Slot('D', 8), "01-01-69", T::kText, "1969-01-01", 0},
      {Slot('D', 8), "02-30-87", T::kText, "02-30-87", 0},  // no real date: as it is
      {Slot('D', 8), "        ", T::kNull, "", 0},
      {Slot('A', 10), "  two     ", T::kText, "  two", 0},  // leading blanks are the user's
      {Slot('A', 3), "   ", T::kNull, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const FieldValue v = driver::ValueOfField(c.slot, c.text, DateForm::kIso);
    EXPECT_EQ(v.type, c.type);
    EXPECT_EQ(v.text, c.value);
    if (c.type == T::kReal || c.type == T::kInteger) {
      EXPECT_EQ(v.fixed, c.fixed);
    }
  }
  EXPECT_EQ(driver::ValueOfField(Slot('D', 8), "03-05-87", DateForm::kStored).text, "03-05-87");
}

TEST(FieldValues, ImportedValuesAreCheckedAgainstTheirField) {
  struct Case {
    records::FieldSlot slot;
    DateForm form;
    const char* value;
    const char* text;     // the field text, when it fits
    const char* problem;  // a piece of the problem, when it does not
  };
  const DateForm iso = DateForm::kIso, stored = DateForm::kStored;
  // The year limits follow from the two stored digits: 69 to 99 stand for 1969 to 1999, 00 to 68
  // for 2000 to 2068. 2100-01-01 would be stored as 01-01-00 and come back as 2000, so it must be
  // refused.
  const Case cases[] = {
      {Slot('N', 5, 2), iso, "12.5", "   12.50", nullptr},
      {Slot('N', 5, 2), iso, " -3 ", "   -3.00", nullptr},
      {Slot('N', 5, 2), iso, "+.75", "    0.75", nullptr},
      {Slot('N', 5, 2), iso, "7.500", "    7.50", nullptr},  // trailing zeros lose nothing
      {Slot('N', 5, 2), iso, "99999.99", "99999.99", nullptr},
      {Slot('N', 4), iso, "0042", "  42", nullptr},
      {Slot('N', 4), iso, "", "    ", nullptr},
      {Slot('N', 4), iso, "12345", nullptr, "too wide for the field: at most 4 digits"},
      {Slot('N', 4), iso, "-1234", nullptr, "the minus sign included"},
      {Slot('N', 9), iso, "9999999999", nullptr, "too wide"},
      {Slot('N', 5, 2), iso, "1.255", nullptr, "more than the field's 2 decimals"},
      {Slot('N', 4), iso, "1.5", nullptr, "more than the field's 0 decimals"},
      {Slot('N', 4), iso, "12a", nullptr, "is not a number"},
      {Slot('N', 4), iso, "1,000", nullptr, "is not a number"},
      {Slot('N', 4), iso, "-", nullptr, "is not a number"},
      {Slot('D', 8), iso, "2025-02-28", "02-28-25", nullptr},
      {Slot('D', 8), iso, "2000-02-29", "02-29-00", nullptr},
      {Slot('D', 8), iso, "1969-01-01", "01-01-69", nullptr},
      {Slot('D', 8), iso, "", "        ", nullptr},
      {Slot('D', 8), iso, "2025-02-30", nullptr, "is not a real date"},
      {Slot('D', 8), iso, "2025-13-01", nullptr, "is not a real date"},
      {Slot('D', 8), iso, "2100-01-01", nullptr, "outside 1969..2068"},
      {Slot('D', 8), iso, "1968-12-31", nullptr, "outside 1969..2068"},
      {Slot('D', 8), iso, "2025-1-5", nullptr, "is not a date YYYY-MM-DD"},
      {Slot('D', 8), iso, "03-05-87", nullptr, "--stored-dates takes MM-DD-YY"},
      {Slot('D', 8), stored, "03-05-87", "03-05-87", nullptr},
      {Slot('D', 8), stored, "02-29-87", nullptr, "is not a real date"},
      {Slot('D', 8), stored, "1987-03-05", nullptr, "is not a date MM-DD-YY"},
      {Slot('A', 6), iso, "Ropes", "Ropes ", nullptr},
      {Slot('A', 6), iso, "Rope6   ", "Rope6 ", nullptr},  // blanks after it do not count
      {Slot('A', 6), iso, "Ropes, 50", nullptr, "longer than the field's 6 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const driver::ImportedText t = driver::FieldTextOfValue(c.slot, Width(c.slot), c.value, c.form);
    // A null text marks a row that must be refused; its problem is searched for a piece, so the
    // wording around that piece is free to change.
    if (c.text) {
      EXPECT_EQ(t.problem, "");
      EXPECT_EQ(t.text, c.text);
    } else {
      EXPECT_NE(t.problem.find(c.problem), std::string::npos) << t.problem;
      // The value is named in the problem, so the user can find it.
      EXPECT_NE(t.problem.find(std::string("\"") + c.value + "\""), std::string::npos) << t.problem;
    }
  }
}

// Every date the system can hold leaves as one ISO date and comes back as itself.
TEST(FieldValues, EveryStoredDateMakesTheRoundTrip) {
  const records::FieldSlot date = Slot('D', 8);
  std::string d = "01-01-00";
  // Bounds the walk in case AddDays never returns to the start: a hundred years hold at most 36525
  // days, below the 36600 steps allowed.
  for (int n = 0; n < 100 * 366; ++n) {
    const FieldValue v = driver::ValueOfField(date, d, DateForm::kIso);
    const driver::ImportedText back = driver::FieldTextOfValue(date, 8, v.text, DateForm::kIso);
    ASSERT_EQ(back.text, d) << v.text << " " << back.problem;
    const std::string next = kit::AddDays(d, 1);
    // Two-digit years run in a circle: 12-31-99 is followed by 01-01-00, where the walk began, so
    // going on would only repeat dates.
    if (next == "01-01-00") break;
    d = next;
  }
}

}  // namespace
