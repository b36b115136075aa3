// A data file definition for tests: its name and number, one field, and a reserved byte that
// tells each record's bytes apart.
#pragma once

#include <string>

#include "records/data_file_definition.h"

inline records::DataFileDefinition SampleDefinition(const std::string& name, int number) {
  records::DataFileDefinition d = records::NewDataFileDefinition();
  d.name.set(name);
  d.fileNumber = static_cast<int16_t>(number);
  d.field(1) = {records::LString<15>::of("KEY"), 'A', 10, 0};
  d.reserved = static_cast<uint8_t>(number & 0xFF);
  return d;
}
