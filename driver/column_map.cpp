#include "driver/column_map.h"

#include <algorithm>

#include "records/text.h"
#include "records/text_encoding.h"

namespace driver {
namespace {

// The field a name stands for: -1 when none, -2 when the name is not one a field could have.
int FieldNamed(const std::vector<ExportField>& fields, const std::string& utf8) {
  const records::Cp437Text name = records::Cp437OfUtf8(records::TrimBlanks(utf8));
  if (!name.problem.empty()) return -2;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == name.text) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

ColumnMap MapColumns(const std::vector<std::string>& header, const std::vector<ExportField>& fields,
                     const std::vector<ColumnMapping>& mappings) {
  ColumnMap map;
  constexpr int kUnmapped = -3;
  map.fieldOfColumn.assign(header.size(), kUnmapped);
  std::vector<bool> leftBlank(fields.size(), false);

  for (const ColumnMapping& m : mappings) {
    int field = -1;
    if (!m.field.empty()) {
      field = FieldNamed(fields, m.field);
      if (field < 0) {
        map.problems.push_back("--map " + m.column + "=" + m.field +
                               ": the data file has no field " +
                               std::string(records::TrimBlanks(m.field)));
        continue;
      }
    }
    if (m.column.empty()) {
      if (field >= 0) leftBlank[static_cast<size_t>(field)] = true;
      continue;
    }
    bool found = false;
    for (size_t c = 0; c < header.size(); ++c) {
      if (records::TrimBlanks(header[c]) != records::TrimBlanks(m.column)) continue;
      found = true;
      map.fieldOfColumn[c] = field;
    }
    if (!found) {
      map.problems.push_back("--map " + m.column + "=" + m.field + ": the file has no column " +
                             std::string(records::TrimBlanks(m.column)));
    }
  }

  for (size_t c = 0; c < header.size(); ++c) {
    if (map.fieldOfColumn[c] != kUnmapped) continue;
    const int field = FieldNamed(fields, header[c]);
    map.fieldOfColumn[c] = field;
    if (field < 0) {
      map.problems.push_back("column " + std::to_string(c + 1) + " \"" +
                             std::string(records::TrimBlanks(header[c])) +
                             "\" is no field of the data file (--map can take it into one, or "
                             "leave it out)");
    }
  }

  std::vector<int> columnsOf(fields.size(), 0);
  for (const int f : map.fieldOfColumn) {
    if (f >= 0) ++columnsOf[static_cast<size_t>(f)];
  }
  for (size_t f = 0; f < fields.size(); ++f) {
    const std::string name = records::Utf8OfCp437(fields[f].name);
    if (columnsOf[f] > 1) {
      map.problems.push_back("field " + name + " is named by " + std::to_string(columnsOf[f]) +
                             " columns");
    } else if (columnsOf[f] == 0 && !leftBlank[f]) {
      map.problems.push_back("field " + name + " has no column (--map =" + name +
                             " leaves it blank)");
    }
  }
  return map;
}

}  // namespace driver
