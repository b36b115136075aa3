// The questions the programs ask, on the prompt line or in a field, each with F9 showing a help
// page (help_viewer.h) and then asking again, so that no screen writes that loop itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kit/editors.h"
#include "kit/key_event.h"

namespace kit {

// A help page number that shows nothing: F9 is then a key like any other.
constexpr int kNoHelp = 0;

// GetKey until the key is not F9.
KeyEvent AskKey(int attr, const std::string& prompt, int helpPage);

// The highlighted bar of a list or menu: columns col1..col2 of a row, and the attribute the
// cells go back to when the bar leaves them.
struct Bar {
  int row;
  int col1;
  int col2;
  uint8_t attr;
};

// AskKey with the bar lit (70h) while the key is awaited, and painted back afterwards.
KeyEvent AskOnBar(const Bar& bar, int promptAttr, const std::string& prompt, int helpPage);

// True when the answer is "Y" or "y"; any other key, ESC included, answers no.
bool AskYesNo(int attr, const std::string& question, int helpPage);

// The editors, started again on the field as it stands after each F9. Nothing when the edit
// ended with ESC; otherwise the value and the key that ended it.
std::optional<TextEdit> AskText(int width, int row, int col, int helpPage);
std::optional<NumberEdit> AskNumber(int digits, int decimals, int row, int col, int helpPage);
std::optional<DashedEdit> AskDashed(int len, int dash1, int dash2, int row, int col, int helpPage);

}  // namespace kit
