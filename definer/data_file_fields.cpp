#include "definer/data_file_fields.h"

#include "records/field_kind.h"

namespace definer {

using records::DataFileDefinition;
using records::FieldSlot;
using records::kAlphaKind;
using records::kDateKind;
using records::kDateSize;
using records::kMaxAlphaSize;
using records::kNumberKind;

const char kFieldSizeTooBig[] = "FIELD SIZE TOO BIG  ";
const char kDuplicateFieldName[] = "DUPLICATE FIELD NAME.  ";

namespace {

bool IsNamed(const FieldSlot& slot) { return slot.name.length > 0; }

// Decimals cost one more column for the point: size 5 with 2 decimals is 5 + 2 + 1 = 8 wide, as in
// "NNNNN.NN".
int Width(int size, int decimals) { return decimals > 0 ? size + decimals + 1 : size; }

}  // namespace

std::string SizeAndKindPattern(const FieldSlot& slot) {
  if (slot.kind == kDateKind) return "MM-DD-YY";
  const char letter = static_cast<char>(slot.kind);
  std::string pattern(slot.size, letter);
  if (slot.decimals > 0) pattern += '.' + std::string(slot.decimals, letter);
  if (pattern.size() > static_cast<size_t>(kPatternWidth)) pattern.resize(kPatternWidth);
  return pattern;
}

bool FieldNameTaken(const DataFileDefinition& def, int i, const records::LString<15>& name) {
  if (name.length == 0) return false;
  for (int j = 1; j <= records::kMaxFields; ++j) {
    if (j != i && SameText(def.field(j).name, name)) return true;
  }
  return false;
}

bool FieldNameRefused(const DataFileDefinition& def, int i, const records::LString<15>& name) {
  return !SameText(def.field(i).name, name) && FieldNameTaken(def, i, name);
}

int SlotForNewName(const DataFileDefinition& def, int i) {
  if (IsNamed(def.field(i))) return i;
  for (int j = 1; j < i; ++j) {
    if (!IsNamed(def.field(j))) return j;
  }
  return i;
}

void RemoveField(DataFileDefinition& def, int i) {
  def.field(i) = records::RemovedFieldSlot();
  int free = i;
  for (int j = i + 1; j <= records::kMaxFields; ++j) {
    if (!IsNamed(def.field(j))) continue;
    // Slot `free` is empty here and lies before j, so no named slot is overwritten. Removing slot
    // 2 of A, B, C empties slot 2, moves C from 3 to 2 and empties slot 3.
    def.field(free) = def.field(j);
    def.field(j) = records::RemovedFieldSlot();
    ++free;
  }
}

bool SizeRefused(const DataFileDefinition& def, int i, uint8_t kind, int size, int decimals) {
  if (kind == kAlphaKind && (size > kMaxAlphaSize || decimals > 0)) return true;
  if (kind == kNumberKind && size + decimals > records::kMaxNumberDigits) return true;
  const int others = records::RecordWidth(def) - records::FieldWidth(def, i);
  const int wanted = Width(size, decimals);
  return others + wanted > records::kMaxRecordWidth && wanted > records::FieldWidth(def, i);
}

std::optional<std::string> DefinitionProblem(const DataFileDefinition& def) {
  if (records::RecordWidth(def) > records::kMaxRecordWidth) return kFieldSizeTooBig;
  for (int i = 1; i <= records::kMaxFields; ++i) {
    const FieldSlot& f = def.field(i);
    if (!IsNamed(f)) continue;
    const bool bad = (f.kind == kAlphaKind && (f.size > kMaxAlphaSize || f.decimals > 0)) ||
                     (f.kind == kNumberKind && f.size + f.decimals > records::kMaxNumberDigits) ||
                     (f.kind == kDateKind && (f.size != kDateSize || f.decimals > 0));
    if (bad) return kFieldSizeTooBig;
  }
  for (int i = 1; i <= records::kMaxFields; ++i) {
    if (IsNamed(def.field(i)) && FieldNameTaken(def, i, def.field(i).name)) {
      return kDuplicateFieldName;
    }
  }
  return std::nullopt;
}

}  // namespace definer
