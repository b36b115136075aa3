#include "records/data_file_definition.h"

#include <cstdio>

namespace records {
namespace {

constexpr int kFileNumberOffset = 0;
constexpr int kNameOffset = 2;
constexpr int kReservedOffset = 23;
constexpr int kFieldNamesOffset = 24;  // field i at 8 + 16 i
constexpr int kKindsOffset = 1624;     // field i at 1623 + i
constexpr int kSizesOffset = 1724;
constexpr int kDecimalsOffset = 1824;
constexpr int kUsageCountOffset = 1924;

size_t NameOffset(size_t index) { return kFieldNamesOffset + LString<15>::kSize * index; }

}  // namespace

DataFileDefinition DecodeDataFileDefinition(ByteView bytes) {
  const Bytes b = PaddedCopy(bytes, kDataFileDefinitionLength);
  const uint8_t* p = b.data();
  DataFileDefinition def;
  def.fileNumber = GetInt16(p + kFileNumberOffset);
  def.name = LString<20>::read(p + kNameOffset);
  def.reserved = p[kReservedOffset];
  for (size_t i = 0; i < def.fields.size(); ++i) {
    FieldSlot& f = def.fields[i];
    f.name = LString<15>::read(p + NameOffset(i));
    f.kind = p[kKindsOffset + i];
    f.size = p[kSizesOffset + i];
    f.decimals = p[kDecimalsOffset + i];
  }
  def.usageCount = GetInt16(p + kUsageCountOffset);
  return def;
}

Bytes EncodeDataFileDefinition(const DataFileDefinition& def) {
  Bytes b(kDataFileDefinitionLength, 0);
  uint8_t* p = b.data();
  PutInt16(p + kFileNumberOffset, def.fileNumber);
  def.name.write(p + kNameOffset);
  p[kReservedOffset] = def.reserved;
  for (size_t i = 0; i < def.fields.size(); ++i) {
    const FieldSlot& f = def.fields[i];
    f.name.write(p + NameOffset(i));
    p[kKindsOffset + i] = f.kind;
    p[kSizesOffset + i] = f.size;
    p[kDecimalsOffset + i] = f.decimals;
  }
  PutInt16(p + kUsageCountOffset, def.usageCount);
  return b;
}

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
