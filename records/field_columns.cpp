#include "records/field_columns.h"

#include "records/field_kind.h"
#include "records/text.h"
#include "records/text_encoding.h"

namespace records {
namespace {

std::string Folded(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

ColumnType ColumnTypeOf(const FieldSlot& slot) {
  if (slot.kind == kNumberKind)
    return slot.decimals > 0 ? ColumnType::kDecimal : ColumnType::kInteger;
  if (slot.kind == kDateKind) return ColumnType::kDate;
  return ColumnType::kText;
}

std::vector<FieldColumn> FieldsOf(const DataFileDefinition& def) {
  std::vector<FieldColumn> fields;
  const FieldLayout layout = LayoutOf(def);
  const int count = FieldCount(def);
  UniqueNames columns;
  for (int n = 1; n <= count; ++n) {
    const FieldSlot& slot = def.field(n);
    FieldColumn f{
        n, std::string(TrimBlanks(slot.name.text())), {}, slot, layout(n), ColumnTypeOf(slot)};
    const std::string name = Utf8OfCp437(f.name);
    f.column = columns.Take(name.empty() ? "FIELD" + std::to_string(n) : name);
    fields.push_back(std::move(f));
  }
  return fields;
}

std::string SqlIdentifier(const std::string& name) {
  std::string q = "\"";
  for (const char c : name) {
    if (c == '"') q.push_back('"');
    q.push_back(c);
  }
  return q + "\"";
}

std::string UniqueNames::Take(const std::string& wanted) {
  std::string name = wanted;
  for (int n = 2; taken_.count(Folded(name)); ++n) name = wanted + "_" + std::to_string(n);
  taken_.insert(Folded(name));
  return name;
}

}  // namespace records
