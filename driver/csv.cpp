/*
 * Writes and reads CSV text. CsvLine makes one record out of values; CsvReader walks a whole text,
 * of which it holds only a view, so the caller must keep the text alive. Next takes one record
 * from at_ onward and leaves at_ where the following one begins, while line_ counts the lines
 * passed so that a problem can be placed.
 */
#include "driver/csv.h"

namespace driver {
namespace {

bool NeedsQuotes(std::string_view t) {
  // front and back below need at least one character.
  if (t.empty()) return false;
  if (t.front() == ' ' || t.back() == ' ') return true;
  return t.find_first_of(",\"\r\n") != std::string_view::npos;
}

}  // namespace

std::string CsvLine(const std::vector<CsvValue>& values) {
  std::string line;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) line.push_back(',');
    const CsvValue& v = values[i];
    if (v.number || !NeedsQuotes(v.text)) {
      line += v.text;
      continue;
    }
    line.push_back('"');
    for (const char c : v.text) {
      // The value a "b" is written as "a ""b""".
      if (c == '"') line.push_back('"');
      line.push_back(c);
    }
    line.push_back('"');
  }
  line += "\r\n";
  return line;
}

CsvReader::CsvReader(std::string_view text) : text_(text) {
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
}

bool CsvReader::AtLineEnd() const {
  return at_ < text_.size() && (text_[at_] == '\n' || text_[at_] == '\r');
}

void CsvReader::SkipLineEnd() {
  // CR LF is passed as one line end, and so is a lone CR or a lone LF.
  if (at_ < text_.size() && text_[at_] == '\r') ++at_;
  if (at_ < text_.size() && text_[at_] == '\n') ++at_;
  ++line_;
}

void CsvReader::SkipToLineEnd() {
  while (at_ < text_.size() && !AtLineEnd()) ++at_;
  if (at_ < text_.size()) SkipLineEnd();
}

std::optional<CsvRow> CsvReader::Next() {
  // A line end after the last record leaves at_ at the end of the text, so no extra row follows
  // it. An empty line before that gives a row with one empty value.
  if (at_ >= text_.size()) return std::nullopt;
  CsvRow row;
  row.line = line_;
  for (;;) {
    std::string value;
    if (at_ < text_.size() && text_[at_] == '"') {
      const int opened = line_;
      ++at_;
      for (;;) {
        if (at_ >= text_.size()) {
          row.problem = "the quote opened on line " + std::to_string(opened) + " is never closed";
          return row;
        }
        const char c = text_[at_];
        if (c == '"') {
          if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
            value.push_back('"');
            at_ += 2;
            continue;
          }
          ++at_;
          break;
        }
        // The CR of a CR LF is not counted, since the LF after it will be.
        if (c == '\n' || (c == '\r' && !(at_ + 1 < text_.size() && text_[at_ + 1] == '\n'))) {
          ++line_;
        }
        value.push_back(c);
        ++at_;
      }
      if (at_ < text_.size() && text_[at_] != ',' && !AtLineEnd()) {
        row.problem = "text after the closing quote of a value";
        SkipToLineEnd();
        return row;
      }
    } else {
      while (at_ < text_.size() && text_[at_] != ',' && !AtLineEnd()) {
        if (text_[at_] == '"') {
          row.problem = "a quote inside a value that does not begin with one";
          SkipToLineEnd();
          return row;
        }
        value.push_back(text_[at_++]);
      }
    }
    row.values.push_back(std::move(value));
    if (at_ < text_.size() && text_[at_] == ',') {
      // A comma always promises another value: "a," at the end of the text gives two, the second
      // empty.
      ++at_;
      continue;
    }
    if (at_ < text_.size()) SkipLineEnd();
    return row;
  }
}

}  // namespace driver
