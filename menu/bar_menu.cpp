#include "menu/bar_menu.h"

#include "kit/boxes.h"
#include "kit/keyboard.h"
#include "menu/help_viewer.h"

namespace menu {

const std::string kChoicePrompt = std::string("[ESC]ape to quit,  ") +
                                  "[ENTER] or letter to select,  " + "\x18\x19" +
                                  " to move red bar,  ";

char RunBarMenu(const BarMenu& menu, int& barRow) {
  const int lastRow = menu.firstRow + 2 * (menu.itemCount - 1);
  const char lastLetter = static_cast<char>('A' + menu.itemCount - 1);
  for (;;) {
    kit::PaintBar(barRow, menu.col1, menu.col2, 0x70);
    uint8_t key = kit::GetKey(0x1F, kChoicePrompt);
    kit::PaintBar(barRow, menu.col1, menu.col2, 0x1F);
    if (kit::ExtendedKey == 1) {
      if (key == kit::kF9) {
        ShowHelp(menu.helpPage);
      } else if (key == kit::kUp) {
        barRow = barRow == menu.firstRow ? lastRow : barRow - 2;
      } else if (key == kit::kDown) {
        barRow = barRow == lastRow ? menu.firstRow : barRow + 2;
      }
      continue;
    }
    if (key == kit::kEscape) return kit::kEscape;
    if (key == kit::kEnter) key = static_cast<uint8_t>(barRow / 2 + menu.letterOffset);
    if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
    if (key >= 'A' && key <= lastLetter) return static_cast<char>(key);
  }
}

}  // namespace menu
