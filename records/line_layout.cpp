#include "records/line_layout.h"

#include <algorithm>
#include <cstdio>

#include "records/text.h"

namespace records {

Bytes EncodeProgramLine(std::string_view text) {
  Bytes b(kProgramLineLength, ' ');
  const size_t n = std::min<size_t>(text.size(), kMaxLineText);
  b[0] = static_cast<uint8_t>(n);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), b.begin() + 1);
  b[kProgramLineLength - 1] = 0;
  return b;
}

std::string DecodeProgramLine(ByteView record) {
  if (record.empty()) return {};
  size_t n = std::min<size_t>(record[0], kMaxLineText);
  // A record cut short bounds the length again: 10 bytes whose first is 80 give 9 characters. The
  // test for an empty record must come first, or size() - 1 would wrap round.
  n = std::min(n, record.size() - 1);
  return std::string(reinterpret_cast<const char*>(record.data()) + 1, n);
}

// The cast keeps the low byte, so 222 becomes code 255 but 223 wraps to code 0, which FromC33
// reads as -33.
char C33(int value) { return static_cast<char>(static_cast<uint8_t>(value + 33)); }

// Where char is signed, code 255 would count as -1 and give -34; the cast makes it 222.
int FromC33(char c) { return static_cast<uint8_t>(c) - 33; }

void PutText(std::string& line, int position, std::string_view text) {
  const size_t at = static_cast<size_t>(position - 1);
  // The line is never shortened and what stands outside the written positions is kept, so a later
  // place can fill a gap before an earlier one. The position must be at least 1, as 0 would wrap
  // round.
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
}

std::string TextAt(std::string_view line, int position, int count) {
  std::string out(static_cast<size_t>(count), ' ');
  for (int i = 0; i < count; ++i) {
    const size_t at = static_cast<size_t>(position - 1 + i);
    if (at < line.size()) out[static_cast<size_t>(i)] = line[at];
  }
  return out;
}

namespace {

int IntAt(const LinePlace& p, const uint8_t* at) {
  return p.type == FieldType::kInt16 ? GetInt16(at) : at[0];
}

void SetIntAt(const LinePlace& p, uint8_t* at, int value) {
  if (p.type == FieldType::kInt16) {
    PutInt16(at, static_cast<int16_t>(value));
  } else {
    // A blank in a c-33 place reads as -1; clamping stores 0 in a byte, where a bare cast would
    // store 255.
    at[0] = static_cast<uint8_t>(std::clamp(value, 0, 255));
  }
}

// The characters of an LSTRING held at `at` (its length clamped to its size).
std::string_view TextOf(const LinePlace& p, const uint8_t* at) {
  // The width counts the length byte too: a width of 21 holds at most 20 characters.
  const size_t length = std::min<size_t>(at[0], static_cast<size_t>(p.width - 1));
  return {reinterpret_cast<const char*>(at + 1), length};
}

void SetTextAt(uint8_t* at, std::string_view text) {
  at[0] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), at + 1);
}

std::string Number4(int value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", std::clamp(value, 0, 9999));
  return buf;
}

int ReadNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return 0;
  int value = 0;
  for (; i < text.size(); ++i) {
    // A blank after the digits also gives 0: "  12" reads as 12, but "12  " as 0.
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// One element as text on the line.
std::string ElementText(const LinePlace& p, const uint8_t* at) {
  const int positions = FormWidth(p.form, p.width);
  switch (p.form) {
    case LineForm::kC33: return std::string(1, C33(IntAt(p, at)));
    case LineForm::kText:
    case LineForm::kCode: {
      std::string text(TextOf(p, at));
      text.resize(static_cast<size_t>(positions), ' ');
      return text;
    }
    case LineForm::kOwnText: return std::string(TextOf(p, at));
    case LineForm::kFlag: return IntAt(p, at) == 1 ? "1" : "0";
    case LineForm::kChar: return std::string(1, static_cast<char>(at[0]));
    case LineForm::kNumber4: return Number4(IntAt(p, at));
  }
  return {};
}

void TakeElement(const LinePlace& p, std::string_view line, int position, uint8_t* at) {
  const int positions = FormWidth(p.form, p.width);
  switch (p.form) {
    case LineForm::kC33: SetIntAt(p, at, FromC33(TextAt(line, position, 1)[0])); return;
    case LineForm::kText: {
      const std::string text = TextAt(line, position, positions);
      if (IsBlank(text)) {
        at[0] = 0;
      } else {
        SetTextAt(at, text);
      }
      return;
    }
    case LineForm::kCode: {
      SetTextAt(at, TrimTrailingBlanks(TextAt(line, position, positions)));
      return;
    }
    case LineForm::kOwnText: {
      const int present = std::max(0, static_cast<int>(line.size()) - (position - 1));
      SetTextAt(at, TextAt(line, position, std::min(present, positions)));
      return;
    }
    case LineForm::kFlag: SetIntAt(p, at, TextAt(line, position, 1) == "1" ? 1 : 0); return;
    case LineForm::kChar: at[0] = static_cast<uint8_t>(TextAt(line, position, 1)[0]); return;
    case LineForm::kNumber4: SetIntAt(p, at, ReadNumber(TextAt(line, position, 4))); return;
  }
}

// The element's bytes in the record, or nothing when the record is too short to hold them.
template <class Buffer>
auto* ElementIn(const LinePlace& p, Buffer& record, int element) {
  const size_t at = static_cast<size_t>(p.offset + element * p.stride);
  return at + static_cast<size_t>(p.width) <= record.size() ? record.data() + at : nullptr;
}

}  // namespace

void PutOnLines(std::span<const LinePlace> places, ByteView record,
                std::vector<std::string>& lines) {
  for (const LinePlace& p : places) {
    if (lines.size() <= static_cast<size_t>(p.line)) lines.resize(static_cast<size_t>(p.line) + 1);
    std::string& line = lines[static_cast<size_t>(p.line)];
    for (int i = 0; i < p.count; ++i) {
      const uint8_t* at = ElementIn(p, record, p.first + i);
      if (at) PutText(line, p.position + i * p.step, ElementText(p, at));
    }
  }
}

void TakeFromLines(std::span<const LinePlace> places, const std::vector<std::string>& lines,
                   Bytes& record) {
  for (const LinePlace& p : places) {
    // An absent line stays an empty view, so its fields are overwritten with what blanks mean and
    // not left alone.
    std::string_view line;
    if (static_cast<size_t>(p.line) < lines.size()) line = lines[static_cast<size_t>(p.line)];
    for (int i = 0; i < p.count; ++i) {
      uint8_t* at = ElementIn(p, record, p.first + i);
      if (at) TakeElement(p, line, p.position + i * p.step, at);
    }
  }
}

bool CarriedWhole(std::span<const LinePlace> places, ByteView record) {
  for (const LinePlace& p : places) {
    if (p.form != LineForm::kC33) continue;
    for (int i = 0; i < p.count; ++i) {
      const uint8_t* at = ElementIn(p, record, p.first + i);
      if (!at) continue;
      const int value = IntAt(p, at);
      // A 16-bit value of 300 becomes 333, low byte 77, and comes back as 44, so the answer is
      // false.
      const int back = FromC33(C33(value));
      if (back != value || (p.type == FieldType::kByte && back < 0)) return false;
    }
  }
  return true;
}

}  // namespace records
