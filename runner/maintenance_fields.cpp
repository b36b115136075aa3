#include "runner/maintenance_fields.h"

#include <algorithm>
#include <cstring>

#include "records/field_kind.h"
#include "records/program_item.h"
#include "runner/field_forms.h"

namespace runner {

std::vector<WorkingField> WorkingFields(const records::DataFileDefinition& def,
                                        const FieldSettings& settings,
                                        const records::DataFileDefinition* to) {
  std::vector<WorkingField> fields;
  for (int i = 1; i <= records::kMaxFields; ++i) {
    const records::FieldSlot& slot = def.field(i);
    if (slot.kind == records::kNewFieldKind) break;
    const int v = settings[static_cast<size_t>(i - 1)];
    if (v <= 0) continue;
    WorkingField f;
    f.field = i;
    f.setting = v;
    f.kind = slot.kind;
    f.size = slot.size;
    f.decimals = slot.decimals;
    f.span = records::FieldBounds(def, i);
    if (to != nullptr) {
      f.target = records::FieldBounds(*to, v);
      f.excess = std::max(0, f.span.Width() - f.target.Width());
    }
    fields.push_back(f);
  }
  return fields;
}

bool ClearFields(records::DataRecord& rec, const std::vector<WorkingField>& fields) {
  for (const WorkingField& f : fields) {
    if (f.setting != records::kClearField || f.span.Width() == 0) continue;
    std::memset(rec.data() + f.span.start, ' ', static_cast<size_t>(f.span.Width()));
  }
  const auto text = rec.begin() + 1;
  if (std::all_of(text, text + records::kDataTextLength, [](uint8_t c) { return c == ' '; })) {
    rec[1] = records::kDeletedByte;
    return true;
  }
  return false;
}

records::DataRecord MappedRecord(records::RecordView rec, const std::vector<WorkingField>& fields) {
  records::DataRecord out = records::NewRecord();
  for (const WorkingField& f : fields) {
    const int count = f.span.Width() - f.excess;
    if (count <= 0 || f.target.Width() == 0) continue;
    if (f.kind == records::kAlphaKind) {
      std::memcpy(out.data() + f.target.start, rec.data() + f.span.start,
                  static_cast<size_t>(count));
    } else {
      std::memcpy(out.data() + f.target.end - count + 1, rec.data() + f.span.end - count + 1,
                  static_cast<size_t>(count));
    }
  }
  return out;
}

}  // namespace runner
