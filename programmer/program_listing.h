// The program listing: one program, item by item, in words, as text lines apart from where they
// are shown (the printer or the screen).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/data_file_definition.h"
#include "records/lstring.h"
#include "records/program_item.h"

namespace programmer {

// What the listing keeps of a screen, report or chart block of the program file.
struct ListedBlock {
  records::LString<20> name;
  // The field numbers the listing names on an item's "entered by" lines: a screen's entered-by
  // field, a report's three selection fields, a chart's X axis field (by which its records are
  // selected). 0 or less: none.
  std::array<int, 3> fields{};
};

struct ListedProgram {
  std::vector<records::DataFileDefinition> files;  // file index k at k - 1
  std::vector<ListedBlock> screens, reports, charts;
  std::vector<records::ProgramItem> items;
};

// "PROGRAM : " + the name as stored + " " + the description.
std::string ListingTitle(const std::string& name, const std::string& description);

// The lines of every item of kind 3..6, in order, each item closed by its closing line.
std::vector<std::string> ProgramListing(const ListedProgram& program);

}  // namespace programmer
