// The rules of a maintenance item's field settings, apart from the screen that shows them: the
// two sort fields, the field links of "add data to EOF", and the compress operations.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "records/data_file_definition.h"

namespace programmer {

using FieldSettings = std::array<int16_t, records::kMaxFields>;  // field i at index i - 1

struct SortFields {
  int16_t first = 0;
  int16_t second = 0;
  bool operator==(const SortFields&) const = default;
};

// F1 on field f: a sort field already on f is taken off (the second moving up to the first);
// otherwise f takes the first free place; with both taken nothing changes.
SortFields ToggleSortField(SortFields sort, int f);

// F3: every field of `from` is linked to the field of `to` with the same name and kind (the last
// such field of `to`); the others to none. All 100 slots are compared, unnamed ones included.
FieldSettings LinkSameNames(const records::DataFileDefinition& from,
                            const records::DataFileDefinition& to);

// A link typed for field f of `from`: the message that refuses it, or nothing when it may be
// stored (0 removes the link).
std::optional<std::string> RefuseLink(const records::DataFileDefinition& from, int f,
                                      const records::DataFileDefinition& to, int toCount,
                                      int value);

// The compress operation a key asks for on a field (numeric or not): the setting 0..4, or
// nothing when the key is refused and the question is asked again. Keys below "0" clear it.
std::optional<int16_t> CompressSettingForKey(uint8_t key, bool numeric);

// The six-character text of a compress setting in the field list ("repl.>", ...).
std::string CompressSettingText(int setting);

// A compress item needs a field that leads the compression; nothing when it may be stored.
std::optional<std::string> RefuseCompressWithoutSort(const SortFields& sort);

}  // namespace programmer
