// Starting and ending the console of a program: chooses the back end from the settings,
// restores the terminal on every exit path (normal end, exit(), Ctrl-C, hang-up, termination).
#pragma once

#include <memory>
#include <string>

#include "kit/backend.h"

namespace kit {

// Starts the console for the named program. Safe to call once per process.
void StartConsole(const std::string& programName);

// True once StartConsole has run.
bool ConsoleStarted();

// Ends the console (also run at exit). The last screen stays visible.
void EndConsole();

// The active back end; starts a scripted one reading standard input when none was started
// (so the kit can be used by tests without StartConsole).
Backend& ActiveBackend();

// Replaces the back end (tests install an in-memory one). Returns the previous one.
std::unique_ptr<Backend> InstallBackend(std::unique_ptr<Backend> backend);

// Shows the screen now (what GetKey does while it waits, and ShowWait).
void Present();

// The program name given to StartConsole.
const std::string& ProgramName();

}  // namespace kit
