#include "kit/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "kit/environment.h"
#include "kit/messages.h"
#include "records/cp437.h"
#include "records/file_io.h"
#include "records/locks.h"

extern char** environ;

namespace kit {
namespace {

// A long report is millions of lines: they leave in pieces of this size.
constexpr size_t kFlushBytes = 1 << 16;
// What waits to be written holds a piece and the write that took it past the piece's size,
// without growing in the common case.
constexpr size_t kPendingRoom = 2 * kFlushBytes;
// The writing out of a file's job to the disk is started every so many bytes.
constexpr off_t kWriteOutBytes = 8 << 20;

constexpr const char* kSpoolerName = "PRINTER";
constexpr const char* kDevicePlainCopy = "PRN.TXT";

bool WriteAll(int fd, std::string_view bytes) {
  return records::AppendFully(fd, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The message of a failed job. With no name the job did not start: the printer it was for is
// named.
std::string Failure(const PrinterTarget& target, const std::string& failed) {
  return PrintFailureMessage(!failed.empty()          ? failed
                             : target.spooler.empty() ? target.file
                                                      : std::string(kSpoolerName));
}

}  // namespace

std::string PrintFailureMessage(const std::string& name) {
  static constexpr std::string_view kCannot = " CANNOT BE WRITTEN  ";
  static constexpr std::string_view kCut = "...";
  const size_t room = kLongestMessage - kCannot.size();
  if (name.size() <= room) return name + std::string(kCannot);
  return std::string(kCut) + name.substr(name.size() - (room - kCut.size())) + std::string(kCannot);
}

PrinterTarget EnvironmentPrinter() {
  PrinterTarget target;
  target.file = Environment().printerFile;
  target.spooler = Environment().spooler;
  return target;
}

// Runs of blanks make no empty words. A setting of blanks alone gives no words, and Open then uses
// the file.
std::vector<std::string> SpoolerWords(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  for (char c : command) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// A file that does not exist yet fails the stat and is treated as a regular one: "PRN" gives
// "PRN.TXT".
std::string PlainCopyName(const PrinterTarget& target) {
  struct stat st {};
  // A printer device (or a pipe) has no folder of its own to put a copy beside it.
  if (target.file.empty() || (::stat(target.file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))) {
    return kDevicePlainCopy;
  }
  return target.file + ".TXT";
}

Printer::Output Printer::OpenOutput(const std::string& name) {
  Output out;
  if (name.empty()) return out;
  struct stat st {};
  out.created = ::stat(name.c_str(), &st) != 0;
  records::FileIo& io = records::CurrentFileIo();
  // A FIFO that nobody reads is a printer that is off: the job fails at once rather than wait
  // for a reader that may never come. Once open, it is written to as any file.
  out.fd = io.Open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
  if (out.fd < 0 || ::fstat(out.fd, &st) != 0 ||
      ::fcntl(out.fd, F_SETFL, ::fcntl(out.fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    if (out.fd >= 0) io.Close(out.fd);
    out.fd = -1;
    return out;
  }
  out.name = name;
  out.start = st.st_size;
  out.pending.reserve(kPendingRoom);
  out.regular = S_ISREG(st.st_mode);
  return out;
}

// Part of a job would be taken for a whole one (and a job printed after it would follow a torn
// one): the file goes back to where the job started, or away when the job made it. What went to
// a device or a FIFO has gone; opening a FIFO again would wait for a reader.
void Printer::TakeBack(const Output& out) {
  if (out.name.empty() || !out.regular) return;
  records::FileIo& io = records::CurrentFileIo();
  if (out.created) {
    io.Unlink(out.name);
  } else if (const int fd = io.Open(out.name, O_WRONLY | O_CLOEXEC, 0); fd >= 0) {
    if (io.Truncate(fd, out.start) == 0) io.Sync(fd);
    io.Close(fd);
  }
}

std::optional<Printer> Printer::Open(const PrinterTarget& target) {
  return Open(target, PlainCopyName(target));
}

std::optional<Printer> Printer::Open(const PrinterTarget& target, const std::string& plainName) {
  Output plain;
  if (!plainName.empty()) {
    plain = OpenOutput(plainName);
    plain.failed = plain.fd < 0;
  }

  const std::vector<std::string> words = SpoolerWords(target.spooler);
  if (words.empty()) {
    Output raw = OpenOutput(target.file);
    if (raw.fd < 0) {
      if (plain.fd >= 0) records::CurrentFileIo().Close(plain.fd);
      TakeBack(plain);
      return std::nullopt;
    }
    return Printer(std::move(raw), -1, target.file, std::move(plain), plainName);
  }

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    if (plain.fd >= 0) records::CurrentFileIo().Close(plain.fd);
    TakeBack(plain);
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[0]);
  if (rc != 0) {
    ::close(pipeFds[1]);
    if (plain.fd >= 0) records::CurrentFileIo().Close(plain.fd);
    TakeBack(plain);
    return std::nullopt;
  }
  Output raw;
  raw.fd = pipeFds[1];
  raw.pending.reserve(kPendingRoom);
  return Printer(std::move(raw), pid, kSpoolerName, std::move(plain), plainName);
}

Printer::Printer(Output raw, pid_t spooler, std::string rawName, Output plain,
                 std::string plainName)
    : raw_(std::move(raw)),
      spooler_(spooler),
      rawName_(std::move(rawName)),
      plain_(std::move(plain)),
      plainName_(std::move(plainName)) {}

// The source is left without descriptors or a child, so its destructor closes and waits for
// nothing.
Printer::Printer(Printer&& other) noexcept
    : raw_(std::exchange(other.raw_, Output{})),
      spooler_(std::exchange(other.spooler_, -1)),
      rawName_(std::move(other.rawName_)),
      plain_(std::exchange(other.plain_, Output{})),
      plainName_(std::move(other.plainName_)),
      plainCr_(other.plainCr_),
      failedName_(std::move(other.failedName_)) {}

Printer& Printer::operator=(Printer&& other) noexcept {
  if (this != &other) {
    // Ends the job held so far, whose descriptors and child would otherwise be lost; its result is
    // not reported.
    Close();
    raw_ = std::exchange(other.raw_, Output{});
    spooler_ = std::exchange(other.spooler_, -1);
    rawName_ = std::move(other.rawName_);
    plain_ = std::exchange(other.plain_, Output{});
    plainName_ = std::move(other.plainName_);
    plainCr_ = other.plainCr_;
    failedName_ = std::move(other.failedName_);
  }
  return *this;
}

// Ends a job still open, but the result is lost; call Close to learn it.
Printer::~Printer() { Close(); }

bool Printer::Flush(Output& out) {
  if (out.fd < 0 || out.failed) {
    out.pending.clear();
    return !out.failed;
  }
  if (out.pending.empty()) return true;
  // A spooler, or the reader of a FIFO, that has gone away must not kill the program with
  // SIGPIPE.
  const bool piped = !out.regular;
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  if (piped) ::sigaction(SIGPIPE, &ignore, &previous);
  if (!WriteAll(out.fd, out.pending)) out.failed = true;
  if (piped) ::sigaction(SIGPIPE, &previous, nullptr);
  out.sent += static_cast<off_t>(out.pending.size());
  out.pending.clear();
  // Started every few megabytes, without waiting: the disk writes while the job is printed, and
  // the flush at its end has little left to do.
  if (!out.failed && out.regular && out.sent - out.startedOut >= kWriteOutBytes) {
    records::CurrentFileIo().StartWriteOut(out.fd, out.start + out.startedOut,
                                           out.sent - out.startedOut);
    out.startedOut = out.sent;
  }
  return !out.failed;
}

bool Printer::Send(Output& out, std::string_view bytes) {
  if (out.fd < 0 || out.failed) return !out.failed;
  out.pending.append(bytes);
  return out.pending.size() < kFlushBytes || Flush(out);
}

namespace {

// True when one of the 8 bytes of w is beyond ASCII or a CR: where a run of plain text ends.
bool EndsRun(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighs = 0x8080808080808080;
  const uint64_t cr = w ^ (kOnes * '\r');  // a zero byte where w has a CR
  return ((w | ((cr - kOnes) & ~cr)) & kHighs) != 0;
}

}  // namespace

void Printer::AppendPlain(std::string_view bytes) {
  std::string& out = plain_.pending;
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  if (plainCr_ && p != end) {
    if (*p != '\n') out.push_back('\r');
    plainCr_ = false;
  }
  while (p != end) {
    // The text up to the next CR or character beyond ASCII goes over whole.
    const char* const run = p;
    for (uint64_t w; end - p >= 8 && (std::memcpy(&w, p, 8), !EndsRun(w));) p += 8;
    while (p != end && static_cast<uint8_t>(*p) < 0x80 && *p != '\r') ++p;
    out.append(run, p);
    if (p == end) break;
    const auto b = static_cast<uint8_t>(*p++);
    if (b != '\r') {
      out.append(records::Cp437Utf8(b));
    } else if (p == end) {
      plainCr_ = true;  // its LF may start the next write
    } else if (*p != '\n') {
      out.push_back('\r');  // a CR on its own stays
    }
  }
}

bool Printer::Write(std::string_view bytes) {
  if (raw_.fd < 0 || raw_.failed) return false;
  const bool ok = Send(raw_, bytes);
  if (plain_.fd >= 0 && !plain_.failed) {
    // CR LF becomes LF; a CR that ends one write waits for what the next one starts with. The
    // characters beyond ASCII become UTF-8, as a reader of text files expects them. The text is
    // converted straight into what waits to be written, so a write allocates nothing.
    AppendPlain(bytes);
    if (plain_.pending.size() >= kFlushBytes) Flush(plain_);
  }
  return ok;
}

bool Printer::Code(std::string_view bytes) {
  if (raw_.fd < 0 || raw_.failed) return false;
  return Send(raw_, bytes);
}

bool Printer::Close() {
  if (raw_.fd < 0) return failedName_.empty();
  bool rawOk = Flush(raw_);
  records::FileIo& io = records::CurrentFileIo();
  if (spooler_ < 0 && rawOk && !records::SyncWherePossible(raw_.fd)) rawOk = false;
  if (io.Close(raw_.fd) != 0) rawOk = false;
  raw_.fd = -1;
  if (spooler_ > 0) {
    int status = 0;
    while (::waitpid(spooler_, &status, 0) < 0) {
      if (errno != EINTR) {
        rawOk = false;
        break;
      }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) rawOk = false;
    spooler_ = -1;
  }

  bool plainOk = !plain_.failed;
  if (plain_.fd >= 0) {
    if (plainCr_) plain_.pending.push_back('\r');
    plainCr_ = false;
    plainOk = Flush(plain_) && records::SyncWherePossible(plain_.fd);
    if (io.Close(plain_.fd) != 0) plainOk = false;
    plain_.fd = -1;
  }
  if (!rawOk) {
    failedName_ = rawName_;
    TakeBack(raw_);
    TakeBack(plain_);
  } else if (!plainOk) {
    failedName_ = plainName_;
    TakeBack(plain_);
  } else {
    // A file that the job made is on the disk only with its name.
    for (const Output* out : {&raw_, &plain_}) {
      if (out->created && !out->name.empty()) records::SyncDirectoryOf(out->name);
    }
  }
  return rawOk && plainOk;
}

void Printer::Cancel() {
  records::FileIo& io = records::CurrentFileIo();
  raw_.pending.clear();
  plain_.pending.clear();
  if (spooler_ > 0) {
    // Gone before its input ends, so that it never prints a part of the job: a signal it could
    // hold back or catch might reach it only after it had read the end.
    ::kill(spooler_, SIGKILL);
    int status = 0;
    while (::waitpid(spooler_, &status, 0) < 0 && errno == EINTR) {
    }
    spooler_ = -1;
  }
  if (raw_.fd >= 0) io.Close(raw_.fd);
  raw_.fd = -1;
  if (plain_.fd >= 0) io.Close(plain_.fd);
  plain_.fd = -1;
  TakeBack(raw_);
  TakeBack(plain_);
}

bool PrintJob(const std::function<bool(Printer&)>& print) {
  // One job at a time in the data directory, so that two users' jobs never interleave in the
  // printer file nor in its copy.
  const std::optional<records::Lock> printing = records::TakePrinter();
  if (!printing) {
    ShowError(records::kPrinterInUse);
    return false;
  }
  const PrinterTarget target = EnvironmentPrinter();
  std::optional<Printer> printer = Printer::Open(target);
  if (!printer) {
    ShowError(Failure(target, ""));
    return false;
  }
  if (!print(*printer)) {
    printer->Cancel();
    return false;
  }
  if (printer->Close()) return true;
  ShowError(Failure(target, printer->FailedName()));
  return false;
}

}  // namespace kit
