// All keyboard input: GetKey with its live prompt line, status line and clock.
#pragma once

#include <string>

#include "kit/key_codes.h"
#include "kit/key_event.h"

namespace kit {

// True when a key is waiting; does not consume it.
bool KeyWaiting();

// Shows msg (its first msgLen characters) on the prompt line in attr, keeps the status line
// and clock alive, waits for one key and returns it. A message of more than 80 characters
// scrolls along the prompt line, a character each quarter of a second.
KeyEvent GetKey(int attr, int msgLen, const std::string& msg);

// GetKey with the message's own length.
inline KeyEvent GetKey(int attr, const std::string& msg) {
  return GetKey(attr, static_cast<int>(msg.size()), msg);
}

// Puts the scrolling prompt back to its first character (the editors do this when they start).
void ResetMarquee();

// Sounds the bell.
void Beep();

// The 27-character text shown in the frame's bottom row while Alt is held.
extern const char kCreditText[];

}  // namespace kit
