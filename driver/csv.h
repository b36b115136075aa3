// CSV as RFC 4180 has it: records of values separated by commas and ended by CR LF; a value
// holding a comma, a quote, a line end or blanks at either end is put in double quotes, a quote
// inside doubled. The reader takes LF or CR LF line ends, a UTF-8 byte order mark at the start
// (spreadsheets write one), and line ends inside quoted values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace driver {

struct CsvValue {
  std::string text;     // UTF-8
  bool number = false;  // written without quotes, whatever it holds
};

// One record of a CSV file, CR LF included.
std::string CsvLine(const std::vector<CsvValue>& values);

struct CsvRow {
  int line = 0;  // the line it begins on, from 1
  std::vector<std::string> values;
  std::string problem;  // a broken quote: the row's values are not to be used
};

// Reads the records of a whole CSV text one by one. A row with a broken quote is reported with
// its line, and reading goes on at the next line end (after a quote never closed there is no
// next row).
class CsvReader {
 public:
  explicit CsvReader(std::string_view text);
  std::optional<CsvRow> Next();

 private:
  bool AtLineEnd() const;
  void SkipLineEnd();
  void SkipToLineEnd();

  std::string_view text_;
  size_t at_ = 0;
  int line_ = 1;
};

}  // namespace driver
