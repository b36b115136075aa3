// The wait line for long work and the message the user acknowledges with a key.
#pragma once

#include <string>

namespace kit {

extern const char kWaitLine[];     // 80 characters
extern const char kPressAnyKey[];  // "      Press any key to continue     "

// The longest message that fits the prompt line with kPressAnyKey after it; a longer one scrolls.
constexpr int kLongestMessage = 44;

// Writes the wait line over the prompt line and shows it at once.
void ShowWait();

// Beeps, shows msg and the press-any-key text on the prompt line and waits for a key.
void ShowError(const std::string& msg);

}  // namespace kit
