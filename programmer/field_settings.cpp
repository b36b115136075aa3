#include "programmer/field_settings.h"

#include "records/program_item.h"

namespace programmer {

SortFields ToggleSortField(SortFields sort, int f) {
  // Taking off the first of {3, 5} gives {5, 0}, so a lone sort field ends up in first place.
  if (f == sort.first) return {sort.second, 0};
  if (f == sort.second) return {sort.first, 0};
  if (sort.first == 0) return {static_cast<int16_t>(f), sort.second};
  if (sort.second == 0) return {sort.first, static_cast<int16_t>(f)};
  return sort;
}

FieldSettings LinkSameNames(const records::DataFileDefinition& from,
                            const records::DataFileDefinition& to) {
  FieldSettings settings{};
  for (int i = 1; i <= records::kMaxFields; ++i) {
    const records::FieldSlot& a = from.field(i);
    for (int j = 1; j <= records::kMaxFields; ++j) {
      const records::FieldSlot& b = to.field(j);
      if (records::SameText(a.name, b.name) && a.kind == b.kind) {
        // No break here: a later match overwrites an earlier one.
        settings[static_cast<size_t>(i - 1)] = static_cast<int16_t>(j);
      }
    }
  }
  return settings;
}

std::optional<std::string> RefuseLink(const records::DataFileDefinition& from, int f,
                                      const records::DataFileDefinition& to, int toCount,
                                      int value) {
  // The count is tested first, so that the kind of a field past the end of the list is not looked
  // up.
  if (value > toCount) return std::string("INVALID FIELD NUMBER");
  if (value > 0 && to.field(value).kind != from.field(f).kind) {
    return std::string("INVALID FIELD TYPES");
  }
  return std::nullopt;
}

std::optional<int16_t> CompressSettingForKey(uint8_t key, bool numeric) {
  if (key < '0') return 0;
  const int setting = key - '0';
  if (setting > (numeric ? records::kSubtractNext : records::kSmaller)) return std::nullopt;
  return static_cast<int16_t>(setting);
}

std::string CompressSettingText(int setting) {
  switch (setting) {
    case records::kGreater: return "repl.>";
    case records::kSmaller: return "repl.<";
    case records::kAddNext: return "+ next";
    case records::kSubtractNext: return "- next";
    default: return "      ";
  }
}

std::optional<std::string> RefuseCompressWithoutSort(const SortFields& sort) {
  if (sort.first == 0 && sort.second == 0) {
    return std::string("You must select field to lead compression  ");
  }
  return std::nullopt;
}

}  // namespace programmer
