// "PROGRAMMING HELP": every chart, screen, report and data file with its fields, for the user
// who plans programs on paper. The text is built apart from the printer so that it can be
// compared line by line.
#pragma once

#include <string>
#include <vector>

#include "records/data_file_definition.h"
#include "records/lstring.h"

namespace programmer {

// Everything the printout lists, each in record order from record 1 to the end of its file.
struct DefinitionsOnFile {
  std::vector<records::LString<20>> charts;
  std::vector<records::LString<20>> screens;
  std::vector<records::LString<20>> reports;
  std::vector<records::DataFileDefinition> dataFiles;
};

// How a field's kind reads on paper: "MM-DD-YY" for a date, otherwise the kind letter once per
// position, and for decimals a point and the letter once per decimal ("NNNNN.NN").
std::string KindText(const records::FieldSlot& field);

// The printout's lines, from the title to the closing form feed (a line of its own). `date` is
// "MM-DD-YY", `time` "HH:MM:SS".
std::vector<std::string> DefinitionsPrintout(const std::string& date, const std::string& time,
                                             const DefinitionsOnFile& definitions);

}  // namespace programmer
