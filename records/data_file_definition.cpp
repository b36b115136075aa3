/*
 * Builds new definitions and emptied slots, and derives field widths, record width, field count
 * and data file name from the stored values.
 */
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

std::string DataFileName(int fileNumber) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "D%04d", fileNumber);
  return buf;
}

}  // namespace records
