#include "runner/screen_rules.h"

#include <algorithm>
#include <array>

#include "kit/box_chars.h"
#include "records/field_kind.h"
#include "records/program_item.h"
#include "records/text.h"
#include "runner/field_forms.h"

namespace runner {
namespace {

constexpr int kNameLength = 15;

int ColumnOf(const records::ScreenDefinition& s, int field) {
  return s.columns[static_cast<size_t>(field - 1)];
}

}  // namespace

std::vector<int> EditingOrder(const records::ScreenDefinition& s, bool form) {
  std::array<int, records::kMaxFields> keys{};
  for (int i = 1; i <= records::kMaxFields; ++i) {
    const size_t k = static_cast<size_t>(i - 1);
    // Row and column are packed into one sortable number: row 5, column 12 gives 512, split again
    // below by / 100 and % 100, so columns must stay under 100. A form's enteredBy field gets 0,
    // like a field off the screen, and is skipped.
    keys[k] = form && i == s.enteredBy ? 0 : s.rows[k] * 100 + s.columns[k];
  }
  std::sort(keys.begin(), keys.end());
  std::vector<int> order;
  for (int key : keys) {
    if (key <= 0) continue;
    for (int i = 1; i <= records::kMaxFields; ++i) {
      const size_t k = static_cast<size_t>(i - 1);
      if (s.rows[k] == key / 100 && s.columns[k] == key % 100) {
        // The search ends at the first field found here even when it is computed, so a
        // higher-numbered field at the same place does not step in.
        if (s.calculationOrder[k] == 0) order.push_back(i);
        break;
      }
    }
  }
  return order;
}

CalculationRange CalculationRangeOf(const records::ScreenDefinition& s) {
  const auto [low, high] =
      std::minmax_element(s.calculationOrder.begin(), s.calculationOrder.end());
  return {std::min<int>(9, *low), std::max<int>(0, *high)};
}

std::string ScreenTitle(std::string_view company, std::string_view screen, int transaction) {
  static const char* const kTypes[] = {" - INQUIRY", " - UPDATE", " - UPDATE/ADD", " - ADD TO EOF",
                                       " - FILE REVIEW"};
  const bool listed = transaction >= records::kInquiry && transaction <= records::kFileReview;
  return std::string(records::TrimBlanks(company)) + " - " +
         std::string(records::TrimBlanks(screen)) +
         kTypes[listed ? transaction : records::kInquiry];
}

LineHeading LineHeadingOf(const records::ScreenDefinition& s,
                          const records::DataFileDefinition& def, const std::vector<int>& order) {
  LineHeading heading;
  for (size_t k = 0; k < order.size(); ++k) {
    const int f = order[k];
    const bool last = k + 1 == order.size();
    const int separator = last ? 0 : ColumnOf(s, order[k + 1]) - 1;
    const int length = std::max(0, (last ? 80 : separator) - ColumnOf(s, f));
    std::string part = def.field(f).name.text().substr(0, kNameLength);
    part.resize(static_cast<size_t>(length), ' ');
    heading.text += part;
    if (!last) {
      heading.text += static_cast<char>(kit::box::kDown);
      heading.separators.push_back(separator);
    }
  }
  return heading;
}

std::string LineFieldShown(const records::ScreenDefinition& s,
                           const records::DataFileDefinition& def, int field,
                           std::string_view text) {
  const int col = ColumnOf(s, field);
  int last = std::min(col + records::FieldWidth(def, field) - 1, 79);
  for (int j = 1; j <= records::kMaxFields; ++j) {
    if (j != field && ColumnOf(s, j) > col) last = std::min(last, ColumnOf(s, j) - 2);
  }
  const size_t room = static_cast<size_t>(std::max(0, last - col + 1));
  if (text.size() <= room) return std::string(text);
  if (def.field(field).kind == records::kNumberKind)
    return std::string(text.substr(text.size() - room));
  return std::string(text.substr(0, room));
}

std::string FormLabel(std::string_view name) {
  return records::RightAligned(records::TrimBlanks(name), kNameLength);
}

std::string EmptyValueArea(const records::FieldSlot& slot) {
  // Size 5 with 2 decimals gives 8 characters, as the decimals come on top of the size.
  std::string area(slot.size, ' ');
  if (slot.decimals > 0) area += "." + std::string(slot.decimals, ' ');
  return area;
}

std::string PatternOf(std::string_view typed) {
  const size_t first = typed.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t end = typed.find(' ', first);
  return std::string(typed.substr(first, end == std::string_view::npos ? end : end - first));
}

int PatternMatches(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return 1;
  int matches = 0;
  // Overlapping places count separately, so AA stands 3 times in AAAA. The sum in the condition
  // gives 0 for a pattern longer than the text, where an unsigned subtraction would wrap.
  for (size_t at = 0; at + pattern.size() <= text.size(); ++at) {
    bool match = true;
    for (size_t k = 0; k < pattern.size() && match; ++k) {
      match = pattern[k] == ' ' || pattern[k] == text[at + k];
    }
    matches += match;
  }
  return matches;
}

}  // namespace runner
