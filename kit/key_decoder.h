// Turns the bytes a terminal sends for the keyboard into the system's keys: characters in code
// page 437, and PC scan codes for the function and cursor keys.
//
// The escape sequences of the terminals in use (xterm and its kin, tmux and screen, rxvt, the
// Linux console) are in one table in key_decoder.cpp. A sequence is complete when its final
// byte arrives; until then the decoder holds the bytes back. The caller gives up waiting after
// a short time with Flush() (terminal_input.h says when): a lone ESC is then the Esc key. Modifiers
// (ESC[1;5A) are ignored, the plain key is delivered; a CSI sequence not in the table is dropped
// whole, so that no part of it ever arrives as typed characters. The system has no Alt chords: ESC
// followed at once by a key that starts no sequence is the Esc key and that key.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "kit/backend.h"

namespace kit {

class KeyDecoder {
 public:
  // What the decoder holds back while it waits for more bytes.
  enum class Hold {
    kNothing,
    kLoneEscape,  // a lone ESC: the Esc key unless more follows at once
    kSequence,    // the start of an escape sequence or of a UTF-8 character
  };

  void Feed(std::string_view bytes);
  void Feed(uint8_t byte);

  // Stops waiting for the rest of what is held back: a lone ESC becomes the Esc key, ESC with
  // "[" or "O" alone those two keys, anything else held is dropped.
  void Flush();

  Hold Holding() const;

  bool HasKey() const { return !keys_.empty(); }
  // The oldest decoded key; only when HasKey().
  KeyEvent TakeKey();

  // The keys decoded and not yet taken.
  size_t KeyCount() const { return keys_.size(); }
  // Takes the first Esc key among the decoded keys after the first `from`; the others stay.
  bool TakeEscapeAfter(size_t from);

  // Drops everything held and decoded (keys typed while the screen could not be shown).
  void Clear();

 private:
  void Start(uint8_t byte);
  void ContinueEscape(uint8_t byte);
  void ContinueUtf8(uint8_t byte);
  void FinishSequence();
  void EmitTyped();  // the Esc and the second byte of pending_, as keys
  void Emit(uint8_t code, bool extended = false);

  std::string pending_;   // an escape sequence or a UTF-8 character, still incomplete
  bool afterCr_ = false;  // CR LF is one ENTER
  std::deque<KeyEvent> keys_;
};

}  // namespace kit
