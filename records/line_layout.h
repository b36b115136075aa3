// The lines of a program file and how records are carried on them.
//
// A program file is text: each 256-byte record holds one line, its length n (0..254) in byte 0,
// the n characters in bytes 1..n, blanks up to byte 254, and 0 in byte 255. Positions in a line
// count from 1. A position beyond a line's length reads as a blank.
//
// A block of lines carries a record field by field. A LinePlace puts one field of the record's
// field list (field_list.h) at a position of one of the block's lines, in one of the text forms
// below, so the same table of places serves both directions: a record's bytes onto lines
// (PutOnLines) and lines back into a record's bytes (TakeFromLines).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/bytes.h"
#include "records/field_list.h"

namespace records {

constexpr int kProgramLineLength = 256;
constexpr int kMaxLineText = 254;

// The record of a line: the text cut to 254 characters.
Bytes EncodeProgramLine(std::string_view text);

// The line of a record of any length: a length above 254, or beyond the bytes present, is cut.
std::string DecodeProgramLine(ByteView record);

// The c-33 code: a small number v as the one character of code v + 33 (its low byte), so "!" is
// 0 and a blank is -1. Only -33..222 come back as they went.
char C33(int value);
int FromC33(char c);
inline bool CarriedByC33(int value) { return value >= -33 && value <= 222; }

enum class LineForm : uint8_t {
  kC33,      // a byte or 16-bit integer as one c-33 character; into a byte a negative reads as 0
  kText,     // an LSTRING(n) in n positions, blanks after its characters; n blanks read back as
             // the empty text, anything else as all n characters
  kCode,     // an LSTRING(n) of raw bytes in n positions, blanks after them; reads back without
             // its trailing blanks
  kOwnText,  // an LSTRING with its own length, at the end of a line; read to the line's end
  kFlag,     // "1" for the value 1, "0" for any other; reads 1 for "1", else 0
  kChar,     // a byte as the character of that code
  kNumber4,  // a 16-bit integer 0..9999 in 4 digits with leading zeros; reads 0 when not a number
};

struct LinePlace {
  int line = 0;      // the block's line, 0-based
  int position = 1;  // of the first element taken
  LineForm form = LineForm::kC33;
  int step = 1;   // positions from one element to the next
  int first = 0;  // the first element of the field taken, and how many
  int count = 1;
  // The field, from the record's field list.
  FieldType type = FieldType::kByte;
  int offset = 0;
  int stride = 1;
  int width = 1;

  // Elements side by side every `positions` positions (by default, as wide as the form writes).
  constexpr LinePlace Every(int positions) const {
    LinePlace p = *this;
    p.step = positions;
    return p;
  }
  // Only elements first .. first + n - 1 of the field.
  constexpr LinePlace Elements(int firstElement, int n) const {
    LinePlace p = *this;
    p.first = firstElement;
    p.count = n;
    return p;
  }
  // The position just after the last element.
  constexpr int End() const { return position + count * step; }
};

// Positions one element of the form takes.
constexpr int FormWidth(LineForm form, int fieldWidth) {
  switch (form) {
    case LineForm::kText:
    case LineForm::kCode:
    case LineForm::kOwnText: return fieldWidth - 1;
    case LineForm::kNumber4: return 4;
    default: return 1;
  }
}

template <class R>
constexpr LinePlace PlaceOf(const FieldSpec<R>& f, int line, int position, LineForm form) {
  LinePlace p;
  p.line = line;
  p.position = position;
  p.form = form;
  p.step = FormWidth(form, f.width);
  p.first = 0;
  p.count = f.count;
  p.type = f.type;
  p.offset = f.offset;
  p.stride = f.stride;
  p.width = f.width;
  return p;
}

// A member of a record (every element of an array member) at a position of a block's line.
template <auto Member>
constexpr LinePlace Place(int line, int position, LineForm form) {
  return PlaceOf(FieldOf<Member>(), line, position, form);
}
template <auto Slots, auto Member>
constexpr LinePlace Place(int line, int position, LineForm form) {
  return PlaceOf(FieldOf<Slots, Member>(), line, position, form);
}

// Writes the places' fields of a record (its bytes, of its layout's full length) onto the block's
// lines, adding lines and blanks as needed; each line ends after the last position written.
void PutOnLines(std::span<const LinePlace> places, ByteView record,
                std::vector<std::string>& lines);

// Reads the places' fields from the block's lines into a record's bytes (of its layout's full
// length); a missing line reads as blanks, and every byte no place names stays as it was.
void TakeFromLines(std::span<const LinePlace> places, const std::vector<std::string>& lines,
                   Bytes& record);

// True when every value the places take from the record comes back unchanged from the lines (a
// c-33 value outside what one character carries does not).
bool CarriedWhole(std::span<const LinePlace> places, ByteView record);

// Writes text at a position of a line, blanks filling any gap before it.
void PutText(std::string& line, int position, std::string_view text);

// Characters position .. position + count - 1 of a line, blanks beyond its end.
std::string TextAt(std::string_view line, int position, int count);

}  // namespace records
