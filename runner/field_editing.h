// A field of a screen item edited in place with the editor of its kind, and the text it gives as
// the record stores it:
//   "A"  EditText(size): the characters as typed
//   "N"  EditNumber(size, decimals), then FormatFixed; a value with more integer digits than
//        the field holds beeps and the field is edited again (ESC keeps the current text), so a
//        stored number is never cut
//   "D"  EditDashed(8, 3, 6)
// A field of any other kind is shown but not edited: a key is read and the text stays.
#pragma once

#include <string>
#include <string_view>

#include "kit/editors.h"
#include "records/data_file_definition.h"

namespace runner {

kit::Edited<std::string> EditField(const records::FieldSlot& slot, int row, int col,
                                   std::string_view current);

}  // namespace runner
