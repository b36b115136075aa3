/*
 * Asks for a key or a field value and puts the question again after each F9 that showed a help
 * page. AskKey and AskOnBar loop around GetKey, while the field questions hand their editor to
 * AskEdit as a callable. In both cases ShowsHelp looks at the key that came back and decides
 * whether to go round again.
 */
#include "kit/prompts.h"

#include "kit/attributes.h"
#include "kit/boxes.h"
#include "kit/help_viewer.h"
#include "kit/keyboard.h"

namespace kit {

namespace {

// True when the key asks for the help page (and there is one to show); shows it.
bool ShowsHelp(const KeyEvent& key, int helpPage) {
  // With kNoHelp an F9 is not swallowed: AskKey returns it and AskEdit ends the edit with it.
  if (helpPage == kNoHelp || !key.IsScan(kF9)) return false;
  ShowHelp(helpPage);
  return true;
}

// Runs an edit until it ends with a key other than F9.
template <typename Edit>
auto AskEdit(int helpPage, const Edit& edit) -> std::optional<decltype(edit())> {
  for (;;) {
    auto edited = edit();
    if (ShowsHelp(edited.key, helpPage)) continue;
    if (edited.key.IsEscape()) return std::nullopt;
    return edited;
  }
}

}  // namespace

KeyEvent AskKey(int attr, const std::string& prompt, int helpPage) {
  for (;;) {
    const KeyEvent key = GetKey(attr, prompt);
    if (!ShowsHelp(key, helpPage)) return key;
  }
}

KeyEvent AskOnBar(const Bar& bar, int promptAttr, const std::string& prompt, int helpPage) {
  for (;;) {
    PaintBar(bar.row, bar.col1, bar.col2, attr::kBar);
    const KeyEvent key = GetKey(promptAttr, prompt);
    // Painted back before ShowsHelp runs, so that the bar does not stay lit into the help page;
    // the next round lights it again.
    PaintBar(bar.row, bar.col1, bar.col2, bar.attr);
    if (!ShowsHelp(key, helpPage)) return key;
  }
}

bool AskYesNo(int attr, const std::string& question, int helpPage) {
  return AskKey(attr, question, helpPage).IsLetter('Y');
}

std::optional<TextEdit> AskText(int width, int row, int col, int helpPage) {
  return AskEdit(helpPage, [&] { return EditText(width, row, col); });
}

std::optional<NumberEdit> AskNumber(int digits, int decimals, int row, int col, int helpPage) {
  return AskEdit(helpPage, [&] { return EditNumber(digits, decimals, row, col); });
}

std::optional<DashedEdit> AskDashed(int len, int dash1, int dash2, int row, int col, int helpPage) {
  return AskEdit(helpPage, [&] { return EditDashed(len, dash1, dash2, row, col); });
}

}  // namespace kit
