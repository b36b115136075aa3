// The scratch files of the system: the names they have, and the ones being written now, so that a
// process ended by a signal takes its scratch file with it instead of leaving it on the disk (a
// sort of a large file leaves one as large). Only kill -9 and a power cut can still leave one; it
// is removed or overwritten when its file is next written, and `lorven check` names it.
//
// Every FileReplacement holds a LiveScratchFile for its scratch file while it lives. A program
// has the ending signals (Ctrl-C, Ctrl-\, termination, hang-up) remove the live ones, either by
// RemoveScratchFilesOnEndingSignals or, where it handles those signals itself (the terminal back
// end), by calling RemoveLiveScratchFiles from its handler.
#pragma once

#include <csignal>
#include <string>
#include <string_view>

namespace records {

// The signals that end a program, which it may catch to clean up first.
inline constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The names of the scratch files: NAME.NEW beside the file NAME it replaces, but for these two.
inline constexpr std::string_view kScratchSuffix = ".NEW";
// LVDEF's whole-file rewrites (FLORVEN and the definitions files).
inline constexpr const char* kWorkFileName = "WRK1";
// The program designer's journal (program_changes.h) on its way in.
inline constexpr const char* kJournalScratchName = "LVPROG.JN$";

// True for a name the system gives its scratch files.
bool IsScratchFileName(std::string_view name);

// A scratch file, by the name it was opened with, counted as live from construction to
// destruction. Names that do not fit the registry's room (more files at once than any write of the
// system makes, or a name longer than a path) are not counted, and left as a kill leaves them.
class LiveScratchFile {
 public:
  LiveScratchFile() = default;
  explicit LiveScratchFile(const std::string& name);
  LiveScratchFile(LiveScratchFile&& other) noexcept;
  LiveScratchFile& operator=(LiveScratchFile&& other) noexcept;
  LiveScratchFile(const LiveScratchFile&) = delete;
  LiveScratchFile& operator=(const LiveScratchFile&) = delete;
  ~LiveScratchFile();

  bool Counted() const { return slot_ >= 0; }

 private:
  int slot_ = -1;
};

// Removes every live scratch file. Safe in a signal handler: plain unlink calls on names kept in
// fixed memory, outside the file layer (whose replacements in the tests may do anything).
void RemoveLiveScratchFiles();

// For the ending signals that are not ignored: a handler that removes the live scratch files and
// then ends the process by the signal, as it would have ended without the handler.
void RemoveScratchFilesOnEndingSignals();

}  // namespace records
