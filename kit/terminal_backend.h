// The terminal back end: shows the cells on the user's terminal, sending only what changed
// (terminal_renderer.h), and reads the terminal's key sequences as the system's keys
// (terminal_input.h). The terminal description tells how many colours there are.
//
// While a program runs the terminal is in raw mode (no echo, keys one at a time, Ctrl-C still a
// signal) with the cursor hidden. It is given back on every way out: Finish, exit, and the
// signals INT, TERM, HUP and QUIT (restored, the scratch file being written removed, then the
// signal's own action). Ctrl-Z gives it back before the stop and takes it again, with a full
// repaint, on continuing. A terminal that another process group has already taken (the shell,
// once a parent stopped or died first) is left as that group set it. A terminal of 80 x 24
// shows rows 0 to 23 (all but the status line); a smaller one gets a message and the program
// waits until it is made large enough.
#pragma once

#include <memory>

#include "kit/backend.h"

namespace kit {

// Takes over the terminal on standard input and output. Sets monochrome when the settings ask
// for it or the terminal has no colours. Nothing when standard input or output is no terminal.
std::unique_ptr<Backend> MakeTerminalBackend(bool& monochrome);

// Puts the terminal back as it was (safe to call from a signal handler, and more than once).
void RestoreTerminal();

}  // namespace kit
