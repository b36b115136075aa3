#include "runner/field_forms.h"

#include "kit/fixed_point.h"
#include "records/field_kind.h"

namespace runner {

std::string AlphaFieldText(std::string_view typed, int width) {
  if (width <= 0) return {};
  std::string text(typed.substr(0, static_cast<size_t>(width)));
  text.resize(static_cast<size_t>(width), ' ');
  return text;
}

std::string NumberFieldText(int64_t value, int size, int decimals) {
  return kit::FormatFixed(value, size, decimals);
}

bool NumberFitsField(int64_t value, int size, int decimals) {
  // The extra column is the decimal point: size 5 with 2 decimals gives 8.
  const int width = decimals > 0 ? size + decimals + 1 : size;
  return static_cast<int>(NumberFieldText(value, size, decimals).size()) <= width;
}

std::string DateFieldText(std::string_view typed) {
  return AlphaFieldText(typed, records::kDateSize);
}

}  // namespace runner
