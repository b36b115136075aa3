// The keyboard half of the terminal back end: reads what the terminal sends, decodes it into
// keys (key_decoder.h) and decides when a byte held back, a lone ESC above all, is given up.
//
// An ESC is the Esc key on its own only when nothing follows it within the hold time after the
// program next looks for a key: the hold begins when the program looks and finds no key decoded,
// not when the bytes came, and what the terminal has sent is always read before a held byte is
// given up. So keys that arrive together (pasted, typed ahead, sent by a terminal in one piece
// cut anywhere by the reads) are read exactly, however long the program works between them,
// while an Esc typed alone still answers at once.
#pragma once

#include <chrono>
#include <optional>

#include "kit/key_decoder.h"
#include "kit/key_event.h"

namespace kit {

class TerminalInput {
 public:
  enum class Wait {
    kKey,       // a key is decoded: TakeKey
    kTimedOut,  // none within the time
    kWoken,     // the wake-up descriptor was written: the caller has something to settle
    kGone,      // the input hung up
  };

  // input: the terminal (any descriptor to read keys from); wake: a descriptor whose bytes only
  // end a wait early (-1 for none). Neither is closed here.
  TerminalInput(int input, int wake) : input_(input), wake_(wake) {}

  // Waits up to timeoutMs (-1: without end) for a key; with 0 it still looks once at what the
  // terminal sent.
  Wait WaitForKey(int timeoutMs);

  // The oldest key decoded; only after kKey.
  KeyEvent TakeKey() { return decoder_.TakeKey(); }

  // Takes in what the terminal has sent, without waiting (a program at work looks now and
  // then); a lone ESC held past its time becomes the Esc key. False when the input hung up.
  bool Poll();
  // The keys decoded and not yet taken; the first Esc after the first `from` of them, taken.
  size_t KeyCount() const { return decoder_.KeyCount(); }
  bool TakeEscapeAfter(size_t from) { return decoder_.TakeEscapeAfter(from); }

  // Drops every key and byte held (typed at a screen the user could not see).
  void Clear();

 private:
  using Clock = std::chrono::steady_clock;
  struct Read {
    bool bytes = false;  // something came and was decoded
    bool woken = false;
    bool gone = false;
  };

  // One sleep on the input and the wake-up descriptor; takes in what the input sent.
  Read ReadInput(int timeoutMs);
  // Milliseconds the held bytes may still wait, -1 when none is held or the hold has not begun.
  int HoldLeft() const;

  int input_;
  int wake_;
  KeyDecoder decoder_;
  std::optional<Clock::time_point> holdSince_;  // when the program looked and found a byte held
};

}  // namespace kit
