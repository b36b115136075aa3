#include "kit/messages.h"

#include "kit/attributes.h"
#include "kit/console.h"
#include "kit/keyboard.h"
#include "kit/screen.h"

namespace kit {

const char kWaitLine[] =
    "                          *** P l e a s e   w a i t ***                         ";
const char kPressAnyKey[] = "      Press any key to continue     ";
static_assert(kLongestMessage + sizeof kPressAnyKey - 1 == kColumns);

void ShowWait() {
  for (int col = 0; col < kColumns; ++col) {
    CellAt(kPromptRow, col) = Cell{static_cast<uint8_t>(kWaitLine[col]), attr::kText};
  }
  Present();
}

void ShowError(const std::string& msg) {
  Beep();
  const std::string text = msg.substr(0, 255) + kPressAnyKey;
  GetKey(attr::kText, static_cast<int>(text.size()), text);
}

}  // namespace kit
