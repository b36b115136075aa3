#include "records/data_file_definition.h"

#include <cstdio>

namespace records {

DataFileDefinition NewDataFileDefinition() {
  DataFileDefinition def;
  for (FieldSlot& f : def.fields) f.kind = kNewFieldKind;
  return def;
}

FieldSlot RemovedFieldSlot() {
  FieldSlot f;
  f.kind = kRemovedFieldKind;
  return f;
}

// With size 5, 2 decimals give 5 + 2 + 1 = 8 and 0 decimals give 5.
int FieldWidth(const DataFileDefinition& def, int i) {
  if (i < 1 || i > kMaxFields) return 0;
  const FieldSlot& f = def.field(i);
  return f.decimals > 0 ? f.size + f.decimals + 1 : f.size;
}

int RecordWidth(const DataFileDefinition& def) {
  int width = 0;
  for (int i = 1; i <= kMaxFields; ++i) width += FieldWidth(def, i);
  return width;
}

int FieldCount(const DataFileDefinition& def) {
  // If slots 1, 2 and 4 are named, the result is 2.
  int count = 0;
  while (count < kMaxFields && def.fields[static_cast<size_t>(count)].name.length > 0) ++count;
  return count;
}

std::optional<int> DataFileNumber(const std::string& name) {
  const size_t slash = name.rfind('/');
  const size_t from = slash == std::string::npos ? 0 : slash + 1;
  const size_t length = name.size() - from;
  if (length < 2 || length > 9 || name[from] != 'D') return std::nullopt;
  int n = 0;
  for (size_t i = from + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

std::string DataFileName(int fileNumber) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "D%04d", fileNumber);
  return buf;
}

}  // namespace records
