/*
 * Compares the printed list of definitions, line by line, with the text expected on paper. The
 * helpers build names padded with blanks to their stored width, and those blanks appear again in
 * the expected lines. KindText, which turns a field into its picture such as NNNNN.NN, is tested
 * alone first and then shows up in the field lines of the full printout.
 */
#include "programmer/definitions_printout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using records::LString;

records::FieldSlot Field(const char* name, char kind, int size, int decimals) {
  records::FieldSlot f;
  std::string padded = name;
  padded.resize(15, ' ');
  f.name = LString<15>::of(padded);
  f.kind = static_cast<uint8_t>(kind);
  f.size = static_cast<uint8_t>(size);
  f.decimals = static_cast<uint8_t>(decimals);
  return f;
}

LString<20> Name(const char* text) {
  std::string padded = text;
  padded.resize(20, ' ');
  return LString<20>::of(padded);
}

// A number of size 5 with 2 decimals gives five N, a point and two more, so size counts the places
// before the point. A date prints as a pattern instead of a repeated letter, and size 0 gives an
// empty text.
TEST(KindText, ShowsEachPositionOfTheField) {
  struct Case {
    records::FieldSlot field;
    const char* text;
  } cases[] = {
      {Field("NAME", 'A', 10, 0), "AAAAAAAAAA"},
      {Field("PRICE", 'N', 5, 2), "NNNNN.NN"},
      {Field("WHEN", 'D', 8, 0), "MM-DD-YY"},
      {Field("EMPTY", 'A', 0, 0), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(programmer::KindText(c.field), c.text);
  }
}

TEST(DefinitionsPrintout, ListsEverySectionInItsOrder) {
  programmer::DefinitionsOnFile defs;
  defs.screens = {Name("ENTRY"), Name("REVIEW")};
  defs.reports = {Name("MONTHLY")};
  records::DataFileDefinition clients = records::NewDataFileDefinition();
  clients.name = Name("CLIENTS");
  clients.field(1) = Field("NAME", 'A', 10, 0);
  clients.field(2) = Field("BALANCE", 'N', 5, 2);
  clients.field(3) = Field("SINCE", 'D', 8, 0);
  // A file without fields still gets its own line, followed directly by the blank line that ends
  // it.
  records::DataFileDefinition empty = records::NewDataFileDefinition();
  empty.name = Name("NOTHING");
  defs.dataFiles = {clients, empty};

  // Screens and reports count from 1 in a column five wide. The printout closes with a form feed
  // as a line of its own.
  const std::vector<std::string> expected = {
      "PROGRAMMING HELP for 12-21-26  09:05:07",
      "",
      "",
      // No charts: only the two empty lines of their section.
      "",
      "",
      "Avaiable screens :",
      "    1.ENTRY               ",
      "    2.REVIEW              ",
      "",
      "",
      "Avaiable reports :",
      "    1.MONTHLY             ",
      "",
      "",
      "AVAIABLE DATA FILES",
      "",
      " fl#   file name",
      "     fl#.#     field name     field kind",
      "",
      "FL 1 - CLIENTS             ",
      "     FL 1. 1 - NAME             AAAAAAAAAA",
      "     FL 1. 2 - BALANCE          NNNNN.NN",
      "     FL 1. 3 - SINCE            MM-DD-YY",
      "",
      "FL 2 - NOTHING             ",
      "",
      "\f",
  };
  EXPECT_EQ(programmer::DefinitionsPrintout("12-21-26", "09:05:07", defs), expected);
}

}  // namespace
