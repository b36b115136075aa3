#include "driver/field_values.h"

#include <cstdint>

#include "kit/dates.h"
#include "kit/fixed_point.h"
#include "records/field_kind.h"
#include "records/text.h"
#include "records/text_encoding.h"

namespace driver {
namespace {

using records::IsBlank;
using records::IsDigit;
using records::TrimBlanks;
using records::TrimTrailingBlanks;

int DigitsAt(std::string_view t, size_t at) { return (t[at] - '0') * 10 + (t[at + 1] - '0'); }

struct Date {
  int year = 0;  // four digits
  int month = 0;
  int day = 0;
};

// Within 1969..2068 every year divisible by 4 is a leap year, as the system counts them.
bool RealDay(int month, int day, int year) {
  return month >= 1 && month <= 12 && day >= 1 && day <= kit::MonthLength(month, year);
}

std::optional<Date> StoredDate(std::string_view t) {
  if (!kit::IsRealDate(t)) return std::nullopt;
  return Date{records::FourDigitYear(DigitsAt(t, 6)), DigitsAt(t, 0), DigitsAt(t, 3)};
}

std::string IsoText(const Date& d) {
  return std::to_string(d.year) + "-" + kit::TwoDigits(d.month) + "-" + kit::TwoDigits(d.day);
}

std::string StoredText(const Date& d) { return kit::MakeDate(d.month, d.day, d.year % 100); }

// The value of a text that FormatFixed wrote for the field, and only of such a text.
std::optional<int64_t> WrittenNumber(std::string_view t, int size, int decimals) {
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  bool negative = false;
  if (i < t.size() && t[i] == '-') negative = true, ++i;
  int64_t v = 0;
  int digits = 0;
  for (; i < t.size() && t[i] != '.'; ++i) {
    if (!IsDigit(t[i]) || ++digits > 18) return std::nullopt;
    v = v * 10 + (t[i] - '0');
  }
  if (decimals > 0) {
    if (i >= t.size() || t[i] != '.') return std::nullopt;
    ++i;
    for (int k = 0; k < decimals; ++k, ++i) {
      if (i >= t.size() || !IsDigit(t[i])) return std::nullopt;
      v = v * 10 + (t[i] - '0');
    }
  }
  // Only digits before the point were counted, so a text such as .50 is refused here.
  if (i != t.size() || digits == 0) return std::nullopt;
  if (negative) v = -v;
  // Writing the number again and comparing catches what the scan lets through, such as leading
  // zeros or a wrong width: 012 reads as 12, which is not written that way.
  if (kit::FormatFixed(v, size, decimals) != t) return std::nullopt;
  return v;
}

std::string Quoted(std::string_view value) { return "\"" + records::Utf8OfCp437(value) + "\""; }

ImportedText Problem(std::string text) { return {{}, std::move(text)}; }

ImportedText NumberText(const records::FieldSlot& slot, int width, std::string_view raw) {
  const std::string_view t = TrimBlanks(raw);
  const int decimals = slot.decimals;
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  int64_t integer = 0;
  int integerDigits = 0;
  bool anyDigit = false;
  for (; i < t.size() && IsDigit(t[i]); ++i) {
    anyDigit = true;
    // Leading zeros do not count, so 000123 has three digits; the limit of nine keeps the integer
    // part below 10^9.
    if (integerDigits > 0 || t[i] != '0') ++integerDigits;
    if (integerDigits > 9)
      return Problem(Quoted(raw) + " is too wide for the field: at most " +
                     std::to_string(slot.size) + " digits before the point");
    integer = integer * 10 + (t[i] - '0');
  }
  int64_t fraction = 0;
  int fractionDigits = 0;
  if (i < t.size() && t[i] == '.') {
    for (++i; i < t.size() && IsDigit(t[i]); ++i) {
      anyDigit = true;
      // Digits past the field's decimals may only be zeros: with two decimals 1.500 is taken as
      // 1.50, and 1.505 is refused instead of rounded.
      if (fractionDigits < decimals) {
        fraction = fraction * 10 + (t[i] - '0');
        ++fractionDigits;
      } else if (t[i] != '0') {
        return Problem(Quoted(raw) + " has more than the field's " + std::to_string(decimals) +
                       " decimals");
      }
    }
  }
  // Either side of the point may be empty, but not both: 5. and .5 pass this test, a lone point or
  // sign does not.
  if (i != t.size() || !anyDigit) return Problem(Quoted(raw) + " is not a number");
  // Missing decimals are filled up: 12.5 with two decimals has fraction 5, which becomes 50, and
  // the value is 12 * 100 + 50 = 1250.
  for (; fractionDigits < decimals; ++fractionDigits) fraction *= 10;
  int64_t value = integer * kit::ScaleFactor(decimals) + fraction;
  if (negative) value = -value;
  std::string text = kit::FormatFixed(value, slot.size, decimals);
  // The system keeps a fixed-point value in 32 bits; a field holds at most 9 digits anyway.
  if (static_cast<int>(text.size()) > width || value > INT32_MAX || value < INT32_MIN) {
    return Problem(Quoted(raw) + " is too wide for the field: at most " +
                   std::to_string(slot.size) + " digits before the point" +
                   (negative ? ", the minus sign included" : ""));
  }
  return {std::move(text), {}};
}

ImportedText DateText(std::string_view raw, DateForm form) {
  const std::string_view t = TrimBlanks(raw);
  if (form == DateForm::kStored) {
    const auto d = StoredDate(t);
    if (d) return {std::string(t), {}};
    if (t.size() == 8 && t[2] == '-' && t[5] == '-')
      return Problem(Quoted(raw) + " is not a real date");
    return Problem(Quoted(raw) + " is not a date MM-DD-YY");
  }
  const bool shaped = t.size() == 10 && t[4] == '-' && t[7] == '-' && IsDigit(t[0]) &&
                      IsDigit(t[1]) && IsDigit(t[2]) && IsDigit(t[3]) && IsDigit(t[5]) &&
                      IsDigit(t[6]) && IsDigit(t[8]) && IsDigit(t[9]);
  if (!shaped) {
    if (StoredDate(t)) {
      return Problem(Quoted(raw) + " is not a date YYYY-MM-DD (--stored-dates takes MM-DD-YY)");
    }
    return Problem(Quoted(raw) + " is not a date YYYY-MM-DD");
  }
  const Date d{DigitsAt(t, 0) * 100 + DigitsAt(t, 2), DigitsAt(t, 5), DigitsAt(t, 8)};
  if (!RealDay(d.month, d.day, d.year)) return Problem(Quoted(raw) + " is not a real date");
  if (d.year < 1900 + records::kFirstCenturyYear ||
      d.year > 2000 + records::kFirstCenturyYear - 1) {
    return Problem(Quoted(raw) + " is outside 1969..2068, the years a two-digit year stands for");
  }
  return {StoredText(d), {}};
}

}  // namespace

bool IsStoredDate(std::string_view text) { return StoredDate(text).has_value(); }

FieldValue ValueOfField(const records::FieldSlot& slot, std::string_view text, DateForm form) {
  using records::ColumnType;
  FieldValue v;
  if (IsBlank(text)) return v;
  const ColumnType type = records::ColumnTypeOf(slot);
  if (type == ColumnType::kInteger || type == ColumnType::kDecimal) {
    if (const auto n = WrittenNumber(text, slot.size, slot.decimals)) {
      v.type = type == ColumnType::kDecimal ? FieldValue::Type::kReal : FieldValue::Type::kInteger;
      v.fixed = *n;
      v.text = std::string(TrimBlanks(kit::FormatFixed(*n, 0, slot.decimals)));
      return v;
    }
  } else if (type == ColumnType::kDate) {
    if (const auto d = StoredDate(text)) {
      v.type = FieldValue::Type::kText;
      v.text = form == DateForm::kIso ? IsoText(*d) : StoredText(*d);
      return v;
    }
  }
  v.type = FieldValue::Type::kText;
  v.text = std::string(type == ColumnType::kText ? TrimTrailingBlanks(text) : TrimBlanks(text));
  return v;
}

ImportedText FieldTextOfValue(const records::FieldSlot& slot, int width, std::string_view value,
                              DateForm form) {
  if (IsBlank(value)) return {std::string(static_cast<size_t>(width), ' '), {}};
  if (slot.kind == records::kNumberKind) return NumberText(slot, width, value);
  if (slot.kind == records::kDateKind) return DateText(value, form);
  const std::string_view t = TrimTrailingBlanks(value);
  if (static_cast<int>(t.size()) > width) {
    return Problem(Quoted(value) + " is longer than the field's " + std::to_string(width) +
                   " characters");
  }
  std::string text(t);
  text.resize(static_cast<size_t>(width), ' ');
  return {std::move(text), {}};
}

std::string FieldTextProblem(const records::FieldSlot& slot, std::string_view text) {
  if (IsBlank(text)) return {};
  if (slot.kind == records::kNumberKind && !WrittenNumber(text, slot.size, slot.decimals)) {
    return Quoted(text) + " is not a number as the field writes it";
  }
  if (slot.kind == records::kDateKind && !StoredDate(text))
    return Quoted(text) + " is not a real date MM-DD-YY";
  return {};
}

}  // namespace driver
