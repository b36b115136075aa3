// The scripted back end: keys come from a readable script, the screen goes to dump files.
//
// Script syntax (standard input, read one byte at a time so that the next program of a chain
// gets the rest):
//   - any character stands for itself (UTF-8 is taken into code page 437);
//   - line ends (CR, LF) are ignored, so a script can be spread over lines;
//   - <Name> is a named key: Enter, Esc, BS, Tab, Sp, F1..F10, Up, Down, Left, Right, Home, End,
//     PgUp, PgDn, Ins, Del; <lt> is the character "<"; <xNN> is the byte NN (hexadecimal);
//   - <Dump> and <Dump:label> write the screen to the dump file at that point (no key);
//   - a "<" that does not start one of these stands for itself;
//   - <Pass:N:Key> presses Key (any of the above: a name, a character, <xNN>) while the next long
//     pass (pass.h) runs, once it has reached N percent, and <Pass:N:Dump:label> dumps the screen
//     then. They are read before the key that starts the pass, and belong to the first pass that
//     begins after them; one that pass does not reach is dropped. Esc pressed so cancels the
//     pass; any other key waits for the next prompt. The keys of the script itself are never seen
//     by a pass, so a script that ends a pass's screen with <Esc> behaves as it did.
// When the script runs out while a program waits for a key, the screen is dumped with the label
// "script ended" and the program ends with status kStatusScriptEnded (chain.h).
//
// Dump format (appended to LORVEN_DUMP): a line "=== <program> <label>", 25 lines of screen
// text in UTF-8, a line "--- attributes", 25 lines of 160 hexadecimal digits (the attribute
// of each cell), and a line "=== end".
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/backend.h"

namespace kit {

struct ScriptItem {
  enum Kind { kKey, kDump } kind = kKey;
  KeyEvent key;
  std::string label;     // for kDump
  int passPercent = -1;  // 0..100 for an item of a pass (<Pass:N:...>), -1 for the others
};

// Reads script items from a byte source (next byte, or -1 at the end).
class ScriptReader {
 public:
  explicit ScriptReader(std::function<int()> nextByte);
  std::optional<ScriptItem> Next();

 private:
  int Get();
  void Unget(int byte);
  std::function<int()> nextByte_;
  std::vector<int> pushedBack_;
};

// All items of a script held in a string (for tests).
std::vector<ScriptItem> ParseScript(const std::string& script);

// Writes one screen dump in the format above.
std::string FormatDump(const ScreenBuffer& cells, const std::string& program,
                       const std::string& label);

class ScriptedBackend : public Backend {
 public:
  // onEnd runs when the script runs out; the default dumps, restores and exits with
  // kStatusScriptEnded.
  ScriptedBackend(std::function<int()> nextByte, std::string dumpFile, std::string program);

  void Present(const ScreenBuffer& cells) override;
  bool WaitForKey(int timeoutMs) override;
  bool KeyAvailable() override;
  KeyEvent ReadKey() override;
  ShiftState Shifts() override { return {}; }
  void Bell() override { ++bells_; }
  void Pause(int) override {}
  void PlaceCursor(int, int) override {}
  void Finish(const ScreenBuffer& cells) override;
  void BeginPass() override;
  bool PassCancelAsked(int percent) override;
  void EndPass() override;
  int PassRedrawMs() const override { return 0; }  // a script has no clock: every change shows

  int bells() const { return bells_; }

 private:
  bool Fill();  // reads until a key is pending; false at the end of the script
  void Dump(const ScreenBuffer& cells, const std::string& label);

  ScriptReader reader_;
  std::string dumpFile_;
  std::string program_;
  std::optional<KeyEvent> pending_;
  std::vector<ScriptItem> armed_;      // pass items read, for the next pass
  std::vector<ScriptItem> passItems_;  // those of the pass running, in the script's order
  std::vector<KeyEvent> typedInPass_;  // keys a pass left for the next prompt
  bool ended_ = false;
  int bells_ = 0;
};

// A scripted back end on standard input.
std::unique_ptr<Backend> MakeStdinScriptedBackend(const std::string& dumpFile,
                                                  const std::string& program);

}  // namespace kit
