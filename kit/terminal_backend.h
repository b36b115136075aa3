// The terminal back end: shows the cells on the user's terminal through ncurses' terminal
// description, sending only what changed, and decodes the terminal's key sequences into the
// system's key codes.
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
