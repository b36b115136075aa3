/*
 * Loops over one key at a time: the list window gets it first, to move the bar, and what is left
 * is read as ESC, ENTER or an item's letter; other keys just ask again.
 */
#include "menu/bar_menu.h"

#include "kit/attributes.h"
#include "kit/keyboard.h"
#include "kit/list_window.h"
#include "kit/prompts.h"

namespace menu {

namespace attr = kit::attr;

const std::string kChoicePrompt = std::string("[ESC]ape to quit,  ") +
                                  "[ENTER] or letter to select,  " + "\x18\x19" +
                                  " to move red bar,  ";

char RunBarMenu(const BarMenu& menu, int& barRow) {
  const char lastLetter = static_cast<char>('A' + menu.itemCount - 1);
  kit::ListWindow items(kit::MenuList(menu.firstRow, menu.itemCount, 2));
  items.PutBarOn((barRow - menu.firstRow) / 2 + 1, menu.itemCount);
  for (;;) {
    barRow = items.BarRow();
    const kit::KeyEvent key = kit::AskOnBar({barRow, menu.col1, menu.col2, attr::kText},
                                            attr::kText, kChoicePrompt, menu.helpPage);
    if (items.Apply(key, menu.itemCount) || key.extended) continue;
    if (key.IsEscape()) return kit::kEscape;
    uint8_t letter = key.code;
    // Half the bar row plus the offset must give the item's letter code: with firstRow 8 and
    // offset 61, row 10 gives 5 + 61 = 66, 'B'.
    if (key.IsEnter()) letter = static_cast<uint8_t>(barRow / 2 + menu.letterOffset);
    if (letter >= 'a' && letter <= 'z') letter = static_cast<uint8_t>(letter - 'a' + 'A');
    if (letter >= 'A' && letter <= lastLetter) return static_cast<char>(letter);
  }
}

}  // namespace menu
