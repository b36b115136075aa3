// All keyboard input: GetKey with its live prompt line, status line and clock, and the kit
// variables that tell callers which key ended a read or an edit.
#pragma once

#include <cstdint>
#include <string>

namespace kit {

// Set by GetKey for every key: 0 for a character, 1 for a key that has only a scan code.
// The editors set it to 1 when they end because the field is full.
extern int16_t ExtendedKey;
// The key that ended the last EditText, EditNumber or EditDashed (a blank while it runs).
extern uint8_t TextKey;
extern uint8_t NumberKey;
extern uint8_t DashedKey;

// Character codes.
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEscape = 27;

// Scan codes of extended keys (ExtendedKey = 1).
constexpr uint8_t kF1 = 0x3B;
constexpr uint8_t kF2 = 0x3C;
constexpr uint8_t kF3 = 0x3D;
constexpr uint8_t kF4 = 0x3E;
constexpr uint8_t kF5 = 0x3F;
constexpr uint8_t kF6 = 0x40;
constexpr uint8_t kF7 = 0x41;
constexpr uint8_t kF8 = 0x42;
constexpr uint8_t kF9 = 0x43;
constexpr uint8_t kF10 = 0x44;
constexpr uint8_t kHome = 0x47;
constexpr uint8_t kUp = 0x48;
constexpr uint8_t kPgUp = 0x49;
constexpr uint8_t kLeft = 0x4B;
constexpr uint8_t kRight = 0x4D;
constexpr uint8_t kEnd = 0x4F;
constexpr uint8_t kDown = 0x50;
constexpr uint8_t kPgDn = 0x51;
constexpr uint8_t kIns = 0x52;
constexpr uint8_t kDel = 0x53;

// True when a key is waiting; does not consume it.
bool KeyWaiting();

// Shows msg (its first msgLen characters) on the prompt line in attr, keeps the status line
// and clock alive, waits for one key and returns it (ExtendedKey tells its kind). A message of
// more than 80 characters scrolls along the prompt line. Every caller passes speed 0.
uint8_t GetKey(int attr, int msgLen, int speed, const std::string& msg);

// GetKey with the message's own length.
inline uint8_t GetKey(int attr, const std::string& msg) {
  return GetKey(attr, static_cast<int>(msg.size()), 0, msg);
}

// True when the last key read was the extended key with this scan code.
inline bool IsExtended(uint8_t key, uint8_t scan) { return ExtendedKey == 1 && key == scan; }

// Puts the scrolling prompt back to its first character (the editors do this when they start).
void ResetMarquee();

// Sounds the bell.
void Beep();

// The 27-character text shown on row 22 while Alt is held.
extern const char kCreditText[];

}  // namespace kit
