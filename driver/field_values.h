// A field's text in a data record and the value it stands for outside the system, both ways:
//
//   kind "N"  the text FormatFixed writes (integer part right-aligned, a point and exactly the
//             field's decimals) is the number; a blank field is no value
//   kind "D"  "MM-DD-YY" is the date YYYY-MM-DD (or stays MM-DD-YY when asked), its year as
//             records/field_columns.h reads two digits
//   others    the text without its trailing blanks
//
// Which of these a field is, is its column's type (records::ColumnTypeOf).
//
// Exported, a field whose text is not what its kind writes (a damaged record) goes out as the
// text it holds, so nothing is lost; imported, every value is checked against its field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/data_file_definition.h"
#include "records/data_record.h"
#include "records/field_columns.h"

namespace driver {

enum class DateForm { kIso, kStored };

// A field of a definition as the commands offer it (records/field_columns.h): fields
// 1..FieldCount, as the designers do.
using ExportField = records::FieldColumn;
using records::FieldsOf;

struct FieldValue {
  enum class Type { kNull, kText, kInteger, kReal };
  Type type = Type::kNull;
  std::string text;   // kText: code page 437; numbers: the digits as a CSV file shows them
  int64_t fixed = 0;  // numbers: the value x 10^decimals
};

FieldValue ValueOfField(const records::FieldSlot& slot, std::string_view fieldText, DateForm form);

struct ImportedText {
  std::string text;     // exactly the field's width
  std::string problem;  // empty when the value fits the field; names the value, in UTF-8
};

// The field text for a value of a CSV file (code page 437): a text no wider than the field, a
// number with no more integer digits and decimals than the field has, a real date. An empty
// value is a blank field.
ImportedText FieldTextOfValue(const records::FieldSlot& slot, int width, std::string_view value,
                              DateForm form);

// Why a field's text in a data record is not what its kind writes; empty when it is (a blank
// field always is).
std::string FieldTextProblem(const records::FieldSlot& slot, std::string_view text);

// "MM-DD-YY" of a real date, for the checks of the definitions too.
bool IsStoredDate(std::string_view text);

}  // namespace driver
