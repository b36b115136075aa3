// The seam between the kit and whatever shows the screen and delivers keys. Programs never see
// it: they write cells and call GetKey. Two back ends exist: the terminal (terminal_backend.h)
// and the script (scripted_backend.h), which serves tests, benchmarks and demonstrations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/key_event.h"
#include "kit/screen.h"

namespace kit {

// Shift states where the platform can tell them; unknown ones stay unlit.
struct ShiftState {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  bool capsLock = false;
  bool numLock = true;  // the NUM label is lit when Num Lock is OFF, so "unknown" means on
  bool scrollLock = false;
  bool operator==(const ShiftState&) const = default;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Brings the display up to date with the cells (only what changed is sent).
  virtual void Present(const ScreenBuffer& cells) = 0;

  // Waits until a key is available or timeoutMs have passed (-1: no limit). Returns true when
  // a key is available. Must sleep, not spin.
  virtual bool WaitForKey(int timeoutMs) = 0;

  // True when a key is available now; consumes nothing.
  virtual bool KeyAvailable() = 0;

  // The next key; waits when none is available.
  virtual KeyEvent ReadKey() = 0;

  virtual ShiftState Shifts() = 0;

  // True when Shifts() reads the real keyboard; GetKey then looks at it often enough that a
  // label lights as the key goes down.
  virtual bool ShiftsKnown() const { return false; }
  virtual void Bell() = 0;

  // A short pause that makes an animation visible (a script skips it).
  virtual void Pause(int ms) = 0;

  // A long pass begins (pass.h): the keys typed before it are not for it.
  virtual void BeginPass() {}
  // The pass stands at `percent` (0..100): true when the user pressed Esc during it. That Esc is
  // taken; every other key stays for the next prompt.
  virtual bool PassCancelAsked(int /*percent*/) { return false; }
  // The pass has ended.
  virtual void EndPass() {}
  // How long a pass waits between redraws of its percentage (0: at every change).
  virtual int PassRedrawMs() const { return 100; }

  // Where the console cursor stands when the program ends (row, column).
  virtual void PlaceCursor(int row, int col) = 0;

  // Restores whatever the back end changed; the last screen stays visible. Called once.
  virtual void Finish(const ScreenBuffer& cells) = 0;
};

}  // namespace kit
