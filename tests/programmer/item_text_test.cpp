#include "programmer/item_text.h"

#include <gtest/gtest.h>

#include "tests/programmer/padded_names.h"

namespace {

using testing_support::Padded;

TEST(ItemText, EveryKindOfItem) {
  records::NameTables defs;
  defs.files = {Padded<20>("CLIENTS"), Padded<20>("ARCHIVE")};
  defs.screens = {Padded<20>("ENTRY")};
  defs.reports = {Padded<20>("MONTHLY")};
  defs.charts = {Padded<20>("TREND")};
  // The numbers are kind, definition, first file, second file and operation, in this order. In the
  // last row screen 7 is not in the table of one and operation 9 has no wording, so both leave
  // their place empty instead of failing.
  struct Case {
    int kind, definition, file, second, operation;
    const char* text;
  } cases[] = {
      {0, 0, 0, 0, 0, ""},
      {3, 1, 1, 0, 0, "SCREEN(ENTRY) - inquiry "},
      {3, 1, 1, 0, 2, "SCREEN(ENTRY) - update/add "},
      {3, 1, 1, 0, 3, "SCREEN(ENTRY) - add to EOF "},
      {3, 1, 1, 0, 4, "SCREEN(ENTRY) - review "},
      {4, 1, 1, 0, 0, "REPORT(MONTHLY)"},
      {5, 1, 1, 0, 0, "GRAPH(TREND)"},
      {6, 0, 1, 0, 1, "Sort file(CLIENTS)"},
      {6, 0, 1, 0, 2, "Clear data in file(CLIENTS)"},
      {6, 0, 1, 2, 3, "Add (CLIENTS) to EOF(ARCHIVE)"},
      {6, 0, 2, 0, 4, "Compress file(ARCHIVE)"},
      {3, 7, 1, 0, 9, "SCREEN() - "},  // numbers outside the tables
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    records::ProgramItem item;
    item.kind = static_cast<int16_t>(c.kind);
    item.definition = static_cast<int16_t>(c.definition);
    item.fileIndex = static_cast<int16_t>(c.file);
    item.secondFile = static_cast<int16_t>(c.second);
    item.operation = static_cast<int16_t>(c.operation);
    std::string expected = c.text;
    // The table holds the bare text; the blanks up to the line width are added here, as the
    // function returns them.
    expected.resize(programmer::kItemLineWidth, ' ');
    EXPECT_EQ(programmer::ItemText(item, defs), expected);
  }
}

TEST(ItemText, TwoLongFileNamesStopAtTheEditorsLine) {
  records::NameTables defs;
  defs.files = {records::LString<20>::of("ABCDEFGHIJKLMNOPQRST"),
                records::LString<20>::of("abcdefghijklmnopqrst")};
  records::ProgramItem item;
  item.kind = 6;
  item.operation = 3;
  item.fileIndex = 1;
  item.secondFile = 2;
  EXPECT_EQ(programmer::ItemText(item, defs),
            "Add (ABCDEFGHIJKLMNOPQRST) to EOF(abcdefghijklmnopqrs");
}

}  // namespace
