// Which field of a data file each column of a CSV file fills. A header names the fields (blanks
// around a name do not count); a column that names no field, and a field that no column names,
// are problems unless the user maps them: --map COLUMN=FIELD takes the column into that field,
// COLUMN= leaves the column out, =FIELD leaves the field blank.
#pragma once

#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/field_values.h"

namespace driver {

struct ColumnMap {
  std::vector<int> fieldOfColumn;  // index into the fields, -1: the column is left out
  std::vector<std::string> problems;
};

// The header's and the mappings' names are UTF-8 as the user wrote them.
ColumnMap MapColumns(const std::vector<std::string>& header, const std::vector<ExportField>& fields,
                     const std::vector<ColumnMapping>& mappings);

}  // namespace driver
