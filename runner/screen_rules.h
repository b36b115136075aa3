// The rules of the screen items that need no screen: the editing order, the title, the columns of
// a line screen, the form's labels, the calculation range and the help panel's pattern.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/data_file_definition.h"
#include "records/screen_definition.h"

namespace runner {

// The fields in the order they are typed: by row, then column (the key field first on a form,
// where it is asked for apart and so left out), each position taken by its lowest-numbered
// field; fields off the screen (row and column 0) and computed fields (a calculation order
// above 0) are left out.
std::vector<int> EditingOrder(const records::ScreenDefinition& screen, bool form);

// The passes of the formula engine: from min(9, lowest order) to max(0, highest order).
struct CalculationRange {
  int lowest = 0;
  int highest = 0;
};
CalculationRange CalculationRangeOf(const records::ScreenDefinition& screen);

// "TOVA SOFTWARE - ENTRY - UPDATE/ADD": the company name and screen name trimmed, and the
// transaction type (INQUIRY for any type not listed).
std::string ScreenTitle(std::string_view company, std::string_view screen, int transaction);

// A line screen's heading on row 2 (written from column 1) and the columns between the fields
// (a B3h down rows 4..21, a C5h on row 3), from the editing order.
struct LineHeading {
  std::string text;
  std::vector<int> separators;
};
LineHeading LineHeadingOf(const records::ScreenDefinition& screen,
                          const records::DataFileDefinition& def, const std::vector<int>& order);

// What a line screen shows of field i's text in its space: from its column to the field's end,
// the column before the next field's separator or column 79, whichever comes first; a number
// cut to its rightmost characters, any other field to its leftmost.
std::string LineFieldShown(const records::ScreenDefinition& screen,
                           const records::DataFileDefinition& def, int field,
                           std::string_view text);

// A form's label of a field: its name trimmed and right-aligned in 15 columns.
std::string FormLabel(std::string_view name);
// A form's empty value area: size blanks, and with decimals a point and that many blanks.
std::string EmptyValueArea(const records::FieldSlot& slot);

// The help panel's pattern: the first word typed, up to the blank after it.
std::string PatternOf(std::string_view typed);
// The positions of the text at which the pattern stands (a blank in it matches any character):
// 0 for none. An empty pattern stands once in every text.
int PatternMatches(std::string_view text, std::string_view pattern);

}  // namespace runner
