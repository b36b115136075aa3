#include "menu/bar_menu.h"

#include "kit/boxes.h"
#include "kit/help_viewer.h"
#include "kit/keyboard.h"

namespace menu {

const std::string kChoicePrompt = std::string("[ESC]ape to quit,  ") +
                                  "[ENTER] or letter to select,  " + "\x18\x19" +
                                  " to move red bar,  ";

char RunBarMenu(const BarMenu& menu, int& barRow) {
  const int lastRow = menu.firstRow + 2 * (menu.itemCount - 1);
  const char lastLetter = static_cast<char>('A' + menu.itemCount - 1);
  for (;;) {
    kit::PaintBar(barRow, menu.col1, menu.col2, 0x70);
    const kit::KeyEvent event = kit::GetKey(0x1F, kChoicePrompt);
    kit::PaintBar(barRow, menu.col1, menu.col2, 0x1F);
    if (event.extended) {
      if (event.code == kit::kF9) {
        kit::ShowHelp(menu.helpPage);
      } else if (event.code == kit::kUp) {
        barRow = barRow == menu.firstRow ? lastRow : barRow - 2;
      } else if (event.code == kit::kDown) {
        barRow = barRow == lastRow ? menu.firstRow : barRow + 2;
      }
      continue;
    }
    uint8_t key = event.code;
    if (key == kit::kEscape) return kit::kEscape;
    if (key == kit::kEnter) key = static_cast<uint8_t>(barRow / 2 + menu.letterOffset);
    if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
    if (key >= 'A' && key <= lastLetter) return static_cast<char>(key);
  }
}

}  // namespace menu
