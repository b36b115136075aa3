// CSV both ways: what the export writes, and how the import reads what others write.
#include "driver/csv.h"

#include <gtest/gtest.h>

namespace {

using driver::CsvLine;
using driver::CsvReader;
using driver::CsvRow;

// A comma, a quote, a line break or a leading blank brings quotes round the value, and a quote
// inside is doubled. An empty value stays bare, and a row without values is just the line end.
TEST(Csv, QuotesOnlyWhatNeedsIt) {
  struct Case {
    std::vector<driver::CsvValue> values;
    const char* line;
  };
  const Case cases[] = {
      {{{"CLIENT", false}, {"NAME", false}}, "CLIENT,NAME\r\n"},
      {{{"Rope, 50 m", false}}, "\"Rope, 50 m\"\r\n"},
      {{{"say \"hi\"", false}}, "\"say \"\"hi\"\"\"\r\n"},
      {{{"two\nlines", false}}, "\"two\nlines\"\r\n"},
      {{{"  indented", false}, {"", false}}, "\"  indented\",\r\n"},
      {{{"-12.50", true}, {"Caf\xC3\xA9", false}}, "-12.50,Caf\xC3\xA9\r\n"},
      {{}, "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(CsvLine(c.values), c.line);
  }
}

// Collects broken rows too: they come back as rows with problem set, and do not end the loop.
std::vector<CsvRow> ReadAll(const std::string& text) {
  CsvReader reader(text);
  std::vector<CsvRow> rows;
  while (auto row = reader.Next()) rows.push_back(*row);
  return rows;
}

TEST(Csv, ReadsRowsWithTheLineEachBeginsOn) {
  const auto rows = ReadAll(
      "\xEF\xBB\xBF"
      "A,B\r\n"
      "1,\"x, y\"\n"
      "2,\"multi\r\nline\"\r\n"
      "\"q\"\"uote\",\r\n"
      "\n"
      "last,row");
  ASSERT_EQ(rows.size(), 6u);
  const std::vector<std::vector<std::string>> values = {
      {"A", "B"}, {"1", "x, y"}, {"2", "multi\r\nline"}, {"q\"uote", ""}, {""}, {"last", "row"}};
  const int lines[] = {1, 2, 3, 5, 6, 7};
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].values, values[i]);
    EXPECT_EQ(rows[i].line, lines[i]);
    EXPECT_TRUE(rows[i].problem.empty()) << rows[i].problem;
  }
}

TEST(Csv, ABrokenQuoteIsToldAndReadingGoesOnAtTheNextLine) {
  struct Case {
    const char* text;
    int badLine;
    const char* problem;
    size_t rowsAfter;  // good rows read after the bad one
  };
  const Case cases[] = {
      {"a,b\r\n1,x\"y\r\n2,z\r\n", 2, "a quote inside a value", 1},
      {"a,b\r\n1,\"x\"y\r\n2,z\r\n", 2, "text after the closing quote", 1},
      {"a,b\r\n1,\"never closed\r\n2,z\r\n", 2, "the quote opened on line 2 is never closed", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto rows = ReadAll(c.text);
    // The 2 stands for the good first row and the broken one. Stopping here keeps rows[1] within
    // bounds.
    ASSERT_EQ(rows.size(), 2 + c.rowsAfter);
    EXPECT_EQ(rows[1].line, c.badLine);
    EXPECT_NE(rows[1].problem.find(c.problem), std::string::npos) << rows[1].problem;
    for (size_t i = 2; i < rows.size(); ++i) EXPECT_TRUE(rows[i].problem.empty());
  }
}

// All rows go into one text before reading, so a line break inside a value must not be taken for
// the end of its row.
TEST(Csv, WhatItWritesItReadsBack) {
  const std::vector<std::vector<std::string>> table = {
      {"plain", "with, comma", " blank ends ", "quote \" inside"},
      {"line\r\nend", "", "\"", ",,,"},
  };
  std::string text;
  for (const auto& row : table) {
    std::vector<driver::CsvValue> values;
    for (const auto& v : row) values.push_back({v, false});
    text += CsvLine(values);
  }
  const auto rows = ReadAll(text);
  ASSERT_EQ(rows.size(), table.size());
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].values, table[i]);
}

}  // namespace
