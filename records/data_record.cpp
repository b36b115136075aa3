#include "records/data_record.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "records/text.h"

namespace records {
namespace {}  // namespace

FieldSpan FieldBounds(const DataFileDefinition& def, int n) {
  if (n < 1 || n > kMaxFields) return {};
  int start = 1;
  for (int i = 1; i < n; ++i) start += FieldWidth(def, i);
  int end = start + FieldWidth(def, n) - 1;
  // A field that lies (partly) beyond the record text keeps only what the text holds.
  if (start > kDataTextLength + 1) start = kDataTextLength + 1;
  // With a text of 238 bytes, a field computed as 235 to 244 becomes 235 to 238, and one starting
  // at 250 becomes 239 to 238, which is empty.
  if (end > kDataTextLength) end = kDataTextLength;
  if (end < start - 1) end = start - 1;
  return {start, end};
}

FieldLayout LayoutOf(const DataFileDefinition& def) {
  FieldLayout layout;
  for (int n = 1; n <= kMaxFields; ++n) layout.spans[static_cast<size_t>(n)] = FieldBounds(def, n);
  return layout;
}

DataRecord NewRecord() {
  DataRecord rec;
  rec.fill(' ');
  rec[0] = kDataTextLength;
  return rec;
}

// Longer text is cut to the field; shorter text leaves the rest of the field as it was.
void PutFieldText(DataRecord& rec, FieldSpan span, std::string_view text) {
  const size_t n = std::min(text.size(), static_cast<size_t>(span.Width()));
  if (n > 0) std::memcpy(rec.data() + span.start, text.data(), n);
}

void MarkDeleted(DataRecord& rec) {
  std::fill(rec.begin() + 1, rec.begin() + 1 + kDataTextLength, kDeletedByte);
}

// Everything after the leading blanks must form one number: "12.5" gives 12.5, but "12.", ".5" and
// "12 " give 0. strtod alone would accept a valid beginning and ignore the rest.
double NumberOfText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const size_t begin = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t digitsAt = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == digitsAt) return 0;
  if (i < text.size() && text[i] == '.') {
    const size_t fractionAt = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == fractionAt) return 0;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t exponentAt = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == exponentAt) return 0;
  }
  if (i != text.size()) return 0;
  // The text is checked; strtod reads it from a terminated copy (at most a record long).
  const std::string number(text.substr(begin));
  const double value = std::strtod(number.c_str(), nullptr);
  return std::isfinite(value) ? value : 0;
}

// Points are skipped, so "12.50" gives 1250 while "12.5" gives 125: the scale follows the digits
// present.
int32_t FixedOfText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  bool digits = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') continue;
    if (!IsDigit(c)) return 0;
    digits = true;
    value = value * 10 + (c - '0');
    // Lets 2^31 itself through, since with a minus sign it is INT32_MIN; without one the range
    // check below gives 0. Leaving early keeps long texts from overflowing value.
    if (value > int64_t{1} << 31) return 0;
  }
  if (!digits) return 0;
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace records
