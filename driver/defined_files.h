// The data files of a data directory as its data dictionary FLORVEN defines them, read without
// changing anything (a missing FLORVEN is not created).
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "records/data_file_definition.h"

namespace driver {

struct DefinedFile {
  int record = 0;  // in FLORVEN
  records::DataFileDefinition definition;
  std::string name;      // without its trailing blanks, code page 437
  std::string dataFile;  // "D" + number
};

// Every definition of FLORVEN; the message when it cannot be read. No FLORVEN: no definitions.
std::variant<std::vector<DefinedFile>, std::string> ReadDefinedFiles();

// The definition a user names on the command line (UTF-8): its name without the trailing blanks
// the designer pads it with, or its data file ("D1000"). The message when there is none.
std::variant<DefinedFile, std::string> FindDefinedFile(const std::vector<DefinedFile>& files,
                                                       const std::string& typed);

// The same among the definitions of the current directory, or the message why it cannot be read.
std::variant<DefinedFile, std::string> ReadDefinedFile(const std::string& typed);

}  // namespace driver
