#include "programmer/program_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using records::LString;

// resize pads a short text with blanks and cuts one longer than N, so of() receives exactly N
// characters.
template <int N>
LString<N> Padded(const char* text) {
  std::string padded = text;
  padded.resize(N, ' ');
  return LString<N>::of(padded);
}

// Fields are numbered from 1 in the order given; slots past the last name stay as
// NewDataFileDefinition left them.
records::DataFileDefinition File(const char* name, std::initializer_list<const char*> fields) {
  records::DataFileDefinition def = records::NewDataFileDefinition();
  def.name = Padded<20>(name);
  int i = 1;
  for (const char* field : fields) {
    def.field(i).name = Padded<15>(field);
    def.field(i).kind = 'A';
    def.field(i).size = 5;
    ++i;
  }
  return def;
}

// Narrows plain ints to the 16-bit members; the members not set here keep their defaults until a
// test changes them.
records::ProgramItem Item(int kind, int definition, int file, int operation) {
  records::ProgramItem item;
  item.kind = static_cast<int16_t>(kind);
  item.definition = static_cast<int16_t>(definition);
  item.fileIndex = static_cast<int16_t>(file);
  item.operation = static_cast<int16_t>(operation);
  return item;
}

std::string B(size_t n) { return std::string(n, ' '); }

class ProgramListingTest : public ::testing::Test {
 protected:
  ProgramListingTest() {
    program.files = {File("CLIENTS", {"NAME", "TOWN", "BALANCE"}), File("ARCHIVE", {"NAME"})};
    // The numbers after a name are field numbers: {2, 0, 0} lists field 2, TOWN, and the zeros
    // list nothing.
    program.screens = {{Padded<20>("ENTRY"), {2, 0, 0}}};
    program.reports = {{Padded<20>("R1"), {1, 0, 0}}, {Padded<20>("R2"), {1, 2, 3}}};
    program.charts = {{Padded<20>("SALES"), {0, 0, 0}}};
  }
  programmer::ListedProgram program;
};

TEST_F(ProgramListingTest, ScreenReportAndChartItems) {
  program.items = {Item(3, 1, 1, 3), Item(3, 1, 1, 0), Item(4, 1, 1, 0),
                   Item(4, 2, 1, 0), Item(5, 1, 1, 0), Item(0, 0, 0, 0)};
  const std::vector<std::string> expected = {
      // "add to EOF " runs into "file " without a dash.
      "SCREEN(ENTRY) - add to EOF file CLIENTS",
      B(24) + " - entered by : TOWN           ",
      B(40),
      "SCREEN(ENTRY) - inquiry - file CLIENTS",
      B(24) + " - entered by : TOWN           ",
      B(40),
      "REPORT(R1) - file CLIENTS",
      B(24) + " - entered by : NAME           ",
      B(40),
      "REPORT(R2) - file CLIENTS",
      B(24) + " - entered by : NAME           ",
      B(40) + "TOWN           ",
      B(40) + "BALANCE        ",
      "GRAPH(SALES) - file CLIENTS",
      B(24) + " - entered by : ",
      B(40),
  };
  EXPECT_EQ(programmer::ProgramListing(program), expected);
}

TEST_F(ProgramListingTest, MaintenanceItems) {
  records::ProgramItem sortBy = Item(6, 0, 1, 1);
  sortBy.sortField1 = 2;
  records::ProgramItem sortNone = Item(6, 0, 1, 1);
  records::ProgramItem clearAll = Item(6, 0, 1, 2);
  clearAll.settings[0] = clearAll.settings[1] = clearAll.settings[2] = 1;
  records::ProgramItem clearSome = Item(6, 0, 1, 2);
  // settings counts from 0 and fields from 1, so settings[1] selects field 2, TOWN.
  clearSome.settings[1] = 1;
  records::ProgramItem add = Item(6, 0, 1, 3);
  add.secondFile = 2;
  records::ProgramItem compress = Item(6, 0, 1, 4);
  // The value chooses the wording: 1 and 4 each have their own text, while TOWN, whose setting is
  // left alone, is listed without one.
  compress.settings[0] = 1;
  compress.settings[2] = 4;
  program.items = {sortBy, sortNone, clearAll, clearSome, add, compress};
  const std::vector<std::string> expected = {
      "SORT file CLIENTS by TOWN           ",
      "SORT file CLIENTS by ",
      "CLEAR file CLIENTS all fields in record",
      B(42),
      "CLEAR file CLIENTS clear fields in record ",
      B(42) + "TOWN           ",
      B(42),
      "ADD DATA from file CLIENTS to EOF ARCHIVE",
      B(36),
      "COMPRESS DATA in file CLIENTS",
      B(15) + "fields NAME            - replace by greater value",
      B(22) + "TOWN           ",
      B(22) + "BALANCE         - substract next value from",
      B(22),
  };
  EXPECT_EQ(programmer::ProgramListing(program), expected);
}

TEST_F(ProgramListingTest, DamagedReferencesListNothingForWhatIsMissing) {
  // Definition 9, file 7 and operation 12 match nothing in the fixture; each gives an empty text
  // while the layout of the lines stays.
  records::ProgramItem item = Item(3, 9, 7, 12);
  program.items = {item};
  const std::vector<std::string> expected = {"SCREEN() - file ", B(24) + " - entered by : ", B(40)};
  EXPECT_EQ(programmer::ProgramListing(program), expected);
}

}  // namespace
