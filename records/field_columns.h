// The columns a data file's fields make where the records leave the system as a table of typed
// columns (the SQLite database of `lorven export --sqlite`, the view of a data file in a
// PostgreSQL database), decided once for both:
//
//   which    fields 1..FieldCount of the definition, as the designers offer them
//   name     the field's name without blanks around it, as UTF-8 (text_encoding.h); FIELDn for a
//            field without one; a name an earlier column took already, ASCII letters of either
//            case taken alike, gets "_2", "_3", ... (SQLite tells names apart that way)
//   type     and the value of a field's text in it:
//     text     an alphanumeric field, or one of any other kind but N and D: its text without the
//              trailing blanks
//     integer  a numeric field without decimals, and
//     decimal  one with them: the number its text stands for, when the text is what the field
//              writes (right-aligned, a point and exactly the field's decimals)
//     date     a date field: the date "MM-DD-YY" stands for, years 69..99 being 1969..1999 and
//              00..68 2000..2068, so that every date of the system has one four-digit year and the
//              leap years agree (00 is a leap year, as 2000 is)
//
// A blank field has no value (NULL). A numeric or date field whose text is not what its kind
// writes (a damaged record) keeps its text where the column can hold it (SQLite's columns take
// any value) and has no value where it cannot (the database's typed view).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "records/data_file_definition.h"
#include "records/data_record.h"

namespace records {

constexpr int kFirstCenturyYear = 69;  // two-digit years from here on are 19xx, below it 20xx

constexpr int FourDigitYear(int twoDigits) {
  return twoDigits >= kFirstCenturyYear ? 1900 + twoDigits : 2000 + twoDigits;
}

enum class ColumnType { kText, kInteger, kDecimal, kDate };

ColumnType ColumnTypeOf(const FieldSlot& slot);

struct FieldColumn {
  int number = 0;      // the field's
  std::string name;    // the field's, without blanks around it, code page 437
  std::string column;  // the column's name, UTF-8
  FieldSlot slot;
  FieldSpan span;
  ColumnType type = ColumnType::kText;
};

// The columns of a definition's fields, in field order.
std::vector<FieldColumn> FieldsOf(const DataFileDefinition& def);

// A name as an SQL identifier (SQLite's and PostgreSQL's alike): in double quotes, a double quote
// in it doubled.
std::string SqlIdentifier(const std::string& name);

// Names made unique among those taken before, ASCII letters of either case taken alike: a name
// taken already gets a number ("NAME_2").
class UniqueNames {
 public:
  std::string Take(const std::string& wanted);

 private:
  std::set<std::string> taken_;  // with their ASCII letters in lower case
};

}  // namespace records
