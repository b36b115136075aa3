#include "records/text.h"

namespace records {

std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view TrimBlanks(std::string_view text) {
  text = TrimTrailingBlanks(text);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

bool IsBlank(std::string_view text) { return TrimTrailingBlanks(text).empty(); }

std::string RightAligned(std::string_view text, int width) {
  std::string aligned;
  if (static_cast<int>(text.size()) < width) {
    aligned.assign(static_cast<size_t>(width) - text.size(), ' ');
  }
  aligned += text;
  return aligned;
}

}  // namespace records
