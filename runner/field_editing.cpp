#include "runner/field_editing.h"

#include "kit/attributes.h"
#include "kit/keyboard.h"
#include "records/field_kind.h"
#include "runner/field_forms.h"

namespace runner {

kit::Edited<std::string> EditField(const records::FieldSlot& slot, int row, int col,
                                   std::string_view current) {
  switch (slot.kind) {
    case records::kAlphaKind: return kit::EditText(slot.size, row, col);
    case records::kDateKind: return kit::EditDashed(records::kDateSize, 3, 6, row, col);
    case records::kNumberKind:
      for (;;) {
        const kit::NumberEdit n = kit::EditNumber(slot.size, slot.decimals, row, col);
        if (NumberFitsField(n.value, slot.size, slot.decimals)) {
          return {NumberFieldText(n.value, slot.size, slot.decimals), n.key};
        }
        // Left with ESC, the field keeps what it held.
        if (n.key.IsEscape()) return {std::string(current), n.key};
        kit::Beep();
      }
    default:
      return {std::string(current),
              kit::GetKey(kit::attr::kPrompt, "Press any key to continue,  ")};
  }
}

}  // namespace runner
