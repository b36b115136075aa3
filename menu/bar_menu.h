// The bar menu of the main, programming and maintenance menus: a highlighted bar over item rows
// two apart, moved with Up and Down (wrapping), chosen with ENTER or an item's letter.
#pragma once

#include <string>

namespace menu {

// "[ESC]ape to quit,  [ENTER] or letter to select,  " + arrows + " to move red bar,  "
extern const std::string kChoicePrompt;

struct BarMenu {
  int firstRow;    // row of item A
  int itemCount;   // items on rows firstRow, firstRow + 2, ...
  int col1, col2;  // the bar's columns
  int helpPage;
  int letterOffset;  // ENTER chooses the letter with code bar row div 2 + letterOffset
};

// Runs the menu with the bar on barRow until a choice or ESC; returns the chosen letter ("A"..)
// or 27 for ESC. barRow is left on the bar's last row.
char RunBarMenu(const BarMenu& menu, int& barRow);

}  // namespace menu
