// The runner's data record (records/data_record.h) under any definition: the input is a FLORVEN
// record (1926 bytes), a data record (240) and a text. Whatever sizes a definition holds, every
// field lies inside the record text, the fields follow one another, and writing a field changes
// nothing outside it. A field's text reads as a number only when it is one: a fixed-point value
// is the text without its points read as a 32-bit integer, a formula value a finite decimal.
// Texts compare byte by byte.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "records/data_file_definition.h"
#include "records/data_record.h"

namespace {

// FixedOfText as its promise reads: leading blanks, a sign, digits (the points taken out), and
// nothing else; 0 for anything else or beyond 32 bits.
int32_t Fixed(std::string_view text) {
  const size_t start = std::min(text.find_first_not_of(' '), text.size());
  std::string digits;
  bool negative = false;
  for (size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (i == start && (c == '+' || c == '-')) {
      negative = c == '-';
    } else if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c != '.') {
      return 0;
    }
  }
  if (digits.empty()) return 0;
  int64_t value = 0;
  const size_t first = std::min(digits.find_first_not_of('0'), digits.size());
  if (digits.size() - first > 10) return 0;
  std::from_chars(digits.data() + first, digits.data() + digits.size(), value);
  if (negative) value = -value;
  return value < INT32_MIN || value > INT32_MAX ? 0 : static_cast<int32_t>(value);
}

int Sign(int v) { return (v > 0) - (v < 0); }

void CheckText(std::string_view text) {
  FUZZ_CHECK(records::FixedOfText(text) == Fixed(text));
  const double number = records::NumberOfText(text);
  FUZZ_CHECK(std::isfinite(number));
  // Anything read as a number starts, after its blanks, with a sign or a digit.
  const size_t start = text.find_first_not_of(' ');
  if (number != 0) {
    FUZZ_CHECK(start != std::string_view::npos);
    const char c = text[start];
    FUZZ_CHECK(c == '+' || c == '-' || (c >= '0' && c <= '9'));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t defLength = records::kDataFileDefinitionLength;
  const records::DataFileDefinition def =
      records::DecodeDataFileDefinition(records::ByteView(data, std::min(size, defLength)));
  records::DataRecord rec = records::NewRecord();
  const size_t recAt = std::min(size, defLength);
  std::copy(data + recAt, data + std::min(size, recAt + rec.size()), rec.begin());
  const size_t textAt = std::min(size, recAt + rec.size());
  const std::string_view text(reinterpret_cast<const char*>(data) + textAt, size - textAt);

  const records::FieldLayout layout = records::LayoutOf(def);
  int next = 1;  // where the next field starts
  for (int n = 0; n <= records::kMaxFields + 1; ++n) {
    const records::FieldSpan span = records::FieldBounds(def, n);
    FUZZ_CHECK(span == layout(n));
    if (n < 1 || n > records::kMaxFields) {
      FUZZ_CHECK(span == records::FieldSpan{});
      continue;
    }
    FUZZ_CHECK(span.start == std::min(next, records::kDataTextLength + 1));
    FUZZ_CHECK(span.end <= records::kDataTextLength && span.Width() >= 0);
    FUZZ_CHECK(span.Width() <= records::FieldWidth(def, n));
    next += records::FieldWidth(def, n);

    const std::string_view view = records::FieldView(rec, span);
    FUZZ_CHECK(view.size() == static_cast<size_t>(span.Width()));
    if (!view.empty())
      FUZZ_CHECK(view.data() == reinterpret_cast<const char*>(rec.data()) + span.start);
    CheckText(view);

    records::DataRecord written = rec;
    records::PutFieldText(written, span, text);
    const size_t put = std::min(text.size(), view.size());
    for (int k = 0; k < records::kDataRecordLength; ++k) {
      const bool inside = k >= span.start && k < span.start + static_cast<int>(put);
      FUZZ_CHECK(inside ? written[static_cast<size_t>(k)] ==
                              static_cast<uint8_t>(text[static_cast<size_t>(k - span.start)])
                        : written[static_cast<size_t>(k)] == rec[static_cast<size_t>(k)]);
    }
  }
  CheckText(text);
  const std::string_view whole(reinterpret_cast<const char*>(rec.data()), rec.size());
  FUZZ_CHECK(Sign(records::CompareTexts(whole, text)) == Sign(whole.compare(text)));
  FUZZ_CHECK(Sign(records::CompareTexts(text, whole)) == -Sign(records::CompareTexts(whole, text)));
  records::MarkDeleted(rec);
  FUZZ_CHECK(records::IsDeleted(rec));
  return 0;
}
