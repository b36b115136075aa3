// The printer "PRN". Printed output is never lost: by default it is appended to a file (PRN in
// the data directory), never truncated; a spooler command may take it instead, started without a
// shell, its words as the argument list, the output on its standard input. One print job is one
// Printer from Open to Close; PrintJob below is one on the printer of the environment, with the
// message that tells the user of a failure.
//
// Beside the raw output every job is also appended to a plain-text copy that a user can read
// without a printer: the same text with the printer control codes taken out, lines ending in LF
// (form feeds stay, as the page breaks) and its characters in UTF-8 where the printer gets code
// page 437. It is the printer file's name + ".TXT" (PRN.TXT), also when a spooler takes the
// output; when the printer file is a device rather than a file, the copy is PRN.TXT in the data
// directory. A device or a FIFO as the printer file has nothing to flush to a disk: the job is
// whole once its bytes are written.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct PrinterTarget {
  std::string file = "PRN";  // appended to when no spooler is named
  std::string spooler;       // a command line split at blanks; empty: the file
};

// The printer of the environment (LORVEN_PRINTER, LORVEN_SPOOLER).
PrinterTarget EnvironmentPrinter();

// The command words of a spooler setting: split at blanks and tabs, no quoting, no shell.
std::vector<std::string> SpoolerWords(std::string_view command);

// Where the plain copy of a job for this target goes, by the rule above.
std::string PlainCopyName(const PrinterTarget& target);

class Printer {
 public:
  // Opens the target for one job; nothing when the file cannot be opened for appending or the
  // spooler cannot be started. The plain copy goes to PlainCopyName(target), or to the file
  // named (none when the name is empty); a copy that cannot be opened fails the job at Close.
  static std::optional<Printer> Open(const PrinterTarget& target);
  static std::optional<Printer> Open(const PrinterTarget& target, const std::string& plainCopy);

  Printer(Printer&& other) noexcept;
  Printer& operator=(Printer&& other) noexcept;
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;
  ~Printer();

  // Sends the bytes as they are; the plain copy gets them with CR LF as LF, in UTF-8. False once
  // anything could not be sent.
  bool Write(std::string_view bytes);
  // A text line and its end of line.
  bool Line(std::string_view text) { return Write(text) && Write("\r\n"); }
  // A printer control code: sent as it is, left out of the plain copy.
  bool Code(std::string_view bytes);

  // Ends the job: flushes the file to disk (where it is one), or closes the spooler's input and
  // waits for it; the plain copy is flushed as well. False when any write failed or the spooler did
  // not end with status 0. A job that failed on its way into a file is taken out of it again (of
  // the plain copy too, when the printout failed), so that the files hold whole jobs only.
  bool Close();
  // Ends the job without printing it: a job on its way into a file is taken out of it and of
  // the plain copy, as a failed one is; a spooler is stopped before it has the whole job.
  void Cancel();
  // After a failed job: the name of what failed, for the message ("PRN", "PRINTER" for a
  // spooler, or the plain copy's name).
  const std::string& FailedName() const { return failedName_; }

 private:
  struct Output {
    int fd = -1;
    std::string pending;  // written out in large pieces
    bool failed = false;
    std::string name;      // the file ("" for a spooler's pipe)
    off_t start = 0;       // where the job starts in it
    bool created = false;  // the job made the file
    bool regular = false;  // a file on a disk, not a device or a FIFO
    off_t sent = 0;        // bytes of the job written to the file
    off_t startedOut = 0;  // of those, the bytes whose writing out to the disk was started
  };
  static Output OpenOutput(const std::string& name);
  static void TakeBack(const Output& out);
  Printer(Output raw, pid_t spooler, std::string rawName, Output plain, std::string plainName);
  static bool Flush(Output& out);
  bool Send(Output& out, std::string_view bytes);
  // The bytes as the plain copy has them, onto what waits to be written to it.
  void AppendPlain(std::string_view bytes);

  Output raw_;
  pid_t spooler_ = -1;
  std::string rawName_;
  Output plain_;
  std::string plainName_;
  bool plainCr_ = false;  // the plain copy's last byte was a CR held back
  std::string failedName_;
};

// One print job on the printer of the environment: what `print` writes, sent as one job, under
// the printer's lock (records/locks.h). When another user's job holds it, the user is told
// ("PRINTER IN USE BY ANOTHER USER  ") and nothing is printed; when the printer cannot be opened
// or the job fails, the user is told what failed (PrintFailureMessage). The result is false then.
// When `print` returns false the job is cancelled (Printer::Cancel), without a message: the caller
// tells why.
bool PrintJob(const std::function<bool(Printer&)>& print);

// "PRN CANNOT BE WRITTEN  ", "PRN.TXT CANNOT BE WRITTEN  ", ...: a path too long for the prompt
// line is shown by its end ("...ports/out/sales.prn CANNOT BE WRITTEN  ").
std::string PrintFailureMessage(const std::string& name);

}  // namespace kit
