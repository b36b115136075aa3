// The printer "PRN". Printed output is never lost: by default it is appended to a file (PRN in
// the data directory), never truncated; a spooler command may take it instead, started without a
// shell, its words as the argument list, the output on its standard input. One print job is one
// Printer from Open to Close.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

struct PrinterTarget {
  std::string file = "PRN";  // appended to when no spooler is named
  std::string spooler;       // a command line split at blanks; empty: the file
};

// The command words of a spooler setting: split at blanks and tabs, no quoting, no shell.
std::vector<std::string> SpoolerWords(std::string_view command);

class Printer {
 public:
  // Opens the target for one job; nothing when the file cannot be opened for appending or the
  // spooler cannot be started.
  static std::optional<Printer> Open(const PrinterTarget& target);

  Printer(Printer&& other) noexcept;
  Printer& operator=(Printer&& other) noexcept;
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;
  ~Printer();

  // Sends the bytes as they are. False once anything could not be sent.
  bool Write(std::string_view bytes);
  // A text line and its end of line.
  bool Line(std::string_view text) { return Write(text) && Write("\r\n"); }

  // Ends the job: flushes the file to disk, or closes the spooler's input and waits for it.
  // False when any write failed or the spooler did not end with status 0. A job that failed on
  // its way into the file is taken out of it again, so that the file holds whole jobs only.
  bool Close();

 private:
  Printer(int fd, pid_t spooler, off_t start, std::string created)
      : fd_(fd), spooler_(spooler), start_(start), created_(std::move(created)) {}

  int fd_ = -1;
  pid_t spooler_ = -1;
  off_t start_ = 0;       // where the job starts in the file
  std::string created_;   // the file, when this job made it
  bool failed_ = false;
};

}  // namespace kit
