#include "runner/selection_screen.h"

#include <string>

#include "kit/attributes.h"
#include "kit/editors.h"
#include "kit/key_codes.h"
#include "kit/messages.h"
#include "kit/screen.h"
#include "records/field_kind.h"
#include "runner/field_forms.h"

namespace runner {

const char kDataEnteredBy[] = "Data entered by :";

namespace {

constexpr int kEditorColumn = 32;

// One editor of the field's kind at (row, kEditorColumn): its text and the key that ended it.
kit::Edited<std::string> EditBound(const records::FieldSlot& slot, int row) {
  switch (slot.kind) {
    case records::kAlphaKind: return kit::EditText(slot.size, row, kEditorColumn);
    case records::kDateKind: return kit::EditDashed(records::kDateSize, 3, 6, row, kEditorColumn);
    case records::kNumberKind: {
      const kit::NumberEdit n = kit::EditNumber(slot.size, slot.decimals, row, kEditorColumn);
      return {NumberFieldText(n.value, slot.size, slot.decimals), n.key};
    }
    default: return {std::string(), kit::KeyEvent::Char(kit::kEnter)};
  }
}

}  // namespace

RangeAnswer AskRangeOnScreen(const records::DataFileDefinition& def, int r, int field) {
  // Three rows a range: from on rows 8, 11 and 14, to on the row below each.
  const int y = 3 * r + 5;
  const bool named = field >= 1 && field <= records::kMaxFields;
  if (named) kit::WriteLine(y, 10, kit::attr::kText, def.field(field).name.text());
  kit::WriteLine(y, 25, kit::attr::kText, "from : ");
  kit::WriteLine(y + 1, 25, kit::attr::kText, "  to : ");
  kit::WriteLine(21, 30, kit::attr::kText, "F7 - whole file");
  const std::string blank(static_cast<size_t>(records::FieldWidth(def, field)), ' ');
  kit::WriteLine(y, kEditorColumn, kit::attr::kBar, blank);
  kit::WriteLine(y + 1, kEditorColumn, kit::attr::kBar, blank);
  if (!named) return {RangeEnd::kBoth, {}, {}};

  const records::FieldSlot& slot = def.field(field);
  RangeAnswer answer;
  const kit::Edited<std::string> from = EditBound(slot, y);
  // ESC and F7 are tested before the second editor opens, so either key here skips it.
  if (from.key.IsEscape()) return {RangeEnd::kAbandoned, {}, {}};
  if (from.key.IsScan(kit::kF7)) return {RangeEnd::kWholeFileAtFrom, from.value, {}};
  const kit::Edited<std::string> to = EditBound(slot, y + 1);
  if (to.key.IsEscape()) return {RangeEnd::kAbandoned, {}, {}};
  return {to.key.IsScan(kit::kF7) ? RangeEnd::kWholeFileAtTo : RangeEnd::kBoth, from.value,
          to.value};
}

std::optional<Selection> AskSelectionOnScreen(const records::DataFileDefinition& def, int count,
                                              const std::array<int, kMaxCriteria>& fields) {
  if (fields[0] > 0) kit::WriteLine(7, 9, kit::attr::kText, kDataEnteredBy);
  kit::ShowWait();
  std::optional<Selection> selection = AskSelection(
      def, count, fields, [&def](int r, int field) { return AskRangeOnScreen(def, r, field); });
  if (selection) kit::FillArea({.top = 21, .left = 1, .bottom = 21, .right = 78}, ' ');
  return selection;
}

}  // namespace runner
