// A record of a user's data file, 240 bytes:
//
//   byte      0  length byte of the record text (238 in every record the runner makes)
//   bytes 1..238  the record text, positions 1..238: the fields side by side, as fixed-width text
//   byte    239  not used (a new record holds a blank there)
//
// Byte k of the record is position k, so a field's start and end index the bytes directly. A
// record is deleted when position 1 holds FEh; deleting one fills all 238 positions with FEh.
//
// The fields lie in definition order from position 1, each as wide as FieldWidth of its
// definition slot. Texts compare byte by byte (a shorter text that is a prefix of a longer one is
// the smaller), so right-aligned numbers of one field compare in numeric order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "records/data_file_definition.h"

namespace records {

constexpr int kDataRecordLength = 240;
constexpr int kDataTextLength = 238;  // positions 1..238
constexpr uint8_t kDeletedByte = 0xFE;

using DataRecord = std::array<uint8_t, kDataRecordLength>;
// A record read in place, for example inside a block of a file being read.
using RecordView = std::span<const uint8_t, kDataRecordLength>;

// Records side by side in memory (a work file, an image of a data file), read only; record i
// counts from 0.
struct RecordArray {
  const uint8_t* data = nullptr;
  size_t count = 0;
  size_t Size() const { return count; }
  RecordView operator[](size_t i) const {
    return RecordView(data + i * kDataRecordLength, kDataRecordLength);
  }
  // Asks for record i's bytes ahead of their use (nothing beyond the records): a pass in a
  // sorted order reads the records at random, each one a wait for memory otherwise. Always
  // inlined: GCC takes a function that only prefetches for one without effect and drops its calls.
  [[gnu::always_inline]] void Prefetch(size_t i) const {
    if (i >= count) return;
    const uint8_t* rec = data + i * kDataRecordLength;
    static_assert(kDataRecordLength <= 4 * 64);
    __builtin_prefetch(rec);
    __builtin_prefetch(rec + 64);
    __builtin_prefetch(rec + 128);
    __builtin_prefetch(rec + 192);
    __builtin_prefetch(rec + kDataRecordLength - 1);
  }
  // The same for the record's first `bytes` bytes only, all a pass reads of it (its fields up
  // to the last it looks at): the fewer the lines asked for, the more records are on their way.
  [[gnu::always_inline]] void Prefetch(size_t i, size_t bytes) const {
    if (i >= count || bytes == 0) return;
    const uint8_t* rec = data + i * kDataRecordLength;
    for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(rec + at);
    __builtin_prefetch(rec + bytes - 1);
  }
};

// Where a field lies in the record text: positions start..end. A field of width 0 has
// end = start - 1; "no field" (a field number outside 1..100) is 0, 0.
struct FieldSpan {
  int start = 0;
  int end = 0;
  int Width() const { return start >= 1 && end >= start ? end - start + 1 : 0; }
  bool operator==(const FieldSpan&) const = default;
};

// The start and end of field n of the definition, in one call. Positions beyond 238 (a damaged
// definition wider than the record) are cut off, so a span never leaves the record text.
FieldSpan FieldBounds(const DataFileDefinition& def, int n);

// Every field's span at once, for passes over many records.
struct FieldLayout {
  std::array<FieldSpan, kMaxFields + 1> spans{};  // spans[n] for n = 1..100; spans[0] is 0, 0
  FieldSpan operator()(int n) const {
    return n >= 1 && n <= kMaxFields ? spans[static_cast<size_t>(n)] : FieldSpan{};
  }
};
FieldLayout LayoutOf(const DataFileDefinition& def);

// Length byte 238, every position a blank.
DataRecord NewRecord();

// The field's positions as text; empty for no field. The view points into the record. Inline:
// the passes over every record of a file take a field or two of each.
inline std::string_view FieldView(RecordView rec, FieldSpan span) {
  const int width = span.Width();
  if (width == 0) return {};
  return {reinterpret_cast<const char*>(rec.data()) + span.start, static_cast<size_t>(width)};
}
inline std::string FieldText(RecordView rec, FieldSpan span) {
  return std::string(FieldView(rec, span));
}

// Character k of the text goes to position start + k - 1. Only the field's positions are
// written: a longer text is cut at the field's end, and a shorter one leaves the positions after
// it as they were (the editors always hand over the whole width).
void PutFieldText(DataRecord& rec, FieldSpan span, std::string_view text);

void MarkDeleted(DataRecord& rec);  // positions 1..238 := FEh
inline bool IsDeleted(RecordView rec) { return rec[1] == kDeletedByte; }

// Byte-by-byte comparison of two texts: negative, 0 or positive. Inline, and a loop rather than
// memcmp: the texts are short (a field), and a selection compares two of them per record.
inline int CompareTexts(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<uint8_t>(a[i]);
    const auto y = static_cast<uint8_t>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// A numeric field read as a number (formulas): a decimal real with leading blanks allowed,
// an optional sign, digits with an optional point and decimals, an optional exponent. A text that
// is anything else (blank, empty, trailing characters) gives 0.
double NumberOfText(std::string_view text);

// A numeric field read as a fixed-point value (totals, compress, charts): the text with every
// "." taken out, read as a 32-bit integer (leading blanks and a sign allowed). Anything else,
// and a number beyond 32 bits, gives 0.
int32_t FixedOfText(std::string_view text);

}  // namespace records
