// An in-memory back end for unit tests: keys come from a queue filled with the script syntax of
// the scripted back end; bells and presents are counted. When the keys run out it answers ESC
// and remembers that it ran dry, so a test can never hang.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "kit/backend.h"

namespace testsupport {

class MemoryBackend : public kit::Backend {
 public:
  // Appends keys written in the script syntax ("AB<Enter><F9>").
  void Type(const std::string& script);
  void Push(kit::KeyEvent key) { keys_.push_back(key); }

  void Present(const kit::ScreenBuffer&) override { ++presents; }
  bool WaitForKey(int) override { return true; }
  // Always "available": once the keys run out ReadKey answers ESC, so nothing waits for ever.
  bool KeyAvailable() override { return true; }
  kit::KeyEvent ReadKey() override;
  kit::ShiftState Shifts() override { return shifts; }
  void Bell() override { ++bells; }
  void Pause(int) override {}
  void PlaceCursor(int, int) override {}
  void Finish(const kit::ScreenBuffer&) override {}

  size_t pending() const { return keys_.size(); }

  // Called each time a key is taken, before it is: a test looks at the screen there.
  std::function<void()> beforeEachKey;

  int bells = 0;
  int presents = 0;
  bool ranDry = false;
  kit::ShiftState shifts;

 private:
  std::deque<kit::KeyEvent> keys_;
};

// Fixes the clock at 1987-03-05 09:05:07 and installs a fresh MemoryBackend for the life of the
// object, with a blank screen in 07h; the previous back end comes back afterwards.
class KitFixture {
 public:
  KitFixture();
  ~KitFixture();
  MemoryBackend& keys() { return *backend_; }

 private:
  MemoryBackend* backend_;
};

// The 80 characters of a screen row as UTF-8-free raw bytes (code page 437).
std::string Row(int row);

}  // namespace testsupport
