#include "kit/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/kd.h>
#include <linux/keyboard.h>
#include <linux/tiocl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "kit/environment.h"
#include "kit/terminal_input.h"
#include "kit/terminal_renderer.h"
#include "records/scratch_files.h"

namespace kit {
namespace {

using Clock = std::chrono::steady_clock;

// The most common terminal has 24 rows: it shows rows 0 to 23 and leaves out the status line,
// which only the Linux console can light anyway.
constexpr int kMinimumRows = kStatusRow;

// What the signal handlers touch: plain data, set up before the handlers are installed.
struct TerminalState {
  volatile sig_atomic_t raw = 0;    // the terminal is in our mode now
  volatile sig_atomic_t owned = 0;  // a back end is alive and not finished
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  termios saved{};
  termios ours{};
  char leave[64] = {};  // the bytes that hand the terminal back (cursor, attributes)
  volatile sig_atomic_t leaveLength = 0;
  int wake[2] = {-1, -1};  // written by the handlers so that a sleeping poll wakes up
};
TerminalState g;

constexpr int kAllSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction gPrevious[std::size(kAllSignals)];

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // the terminal is gone; nothing more can be shown
    }
  }
}

void WakeUp() {
  if (g.wake[1] < 0) return;
  const char b = 0;
  [[maybe_unused]] ssize_t n = write(g.wake[1], &b, 1);
}

void SetHandler(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;  // other code's reads and writes must not fail with EINTR
  sigaction(sig, &sa, nullptr);
}

void Unblock(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void TakeTerminal() {
  tcsetattr(STDIN_FILENO, TCSANOW, &g.ours);
  g.raw = 1;
  g.continued = 1;
  WakeUp();
}

void OnEndingSignal(int sig) {
  RestoreTerminal();
  records::RemoveLiveScratchFiles();
  SetHandler(sig, SIG_DFL);
  Unblock(sig);
  raise(sig);
}

void OnContinue(int) {
  const int e = errno;
  if (g.owned) TakeTerminal();
  errno = e;
}

void OnStop(int) {
  const int e = errno;
  RestoreTerminal();
  SetHandler(SIGTSTP, SIG_DFL);
  Unblock(SIGTSTP);
  raise(SIGTSTP);  // stops here until the shell continues us
  SetHandler(SIGTSTP, OnStop);
  if (g.owned) TakeTerminal();
  errno = e;
}

void OnResize(int) {
  const int e = errno;
  g.resized = 1;
  WakeUp();
  errno = e;
}

void BlockSignals(sigset_t& previous) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kAllSignals) sigaddset(&set, sig);
  sigprocmask(SIG_BLOCK, &set, &previous);
}

void SetLeaveBytes(const std::string& bytes) {
  sigset_t previous;
  BlockSignals(previous);
  const size_t n = std::min(bytes.size(), sizeof g.leave);
  std::memcpy(g.leave, bytes.data(), n);
  g.leaveLength = static_cast<sig_atomic_t>(n);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void InstallHandlers() {
  for (size_t i = 0; i < std::size(kAllSignals); ++i) {
    sigaction(kAllSignals[i], nullptr, &gPrevious[i]);
  }
  for (int sig : records::kEndingSignals) {
    // A signal the user's shell ignores (nohup) stays ignored.
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler != SIG_IGN) SetHandler(sig, OnEndingSignal);
  }
  SetHandler(SIGTSTP, OnStop);
  SetHandler(SIGCONT, OnContinue);
  SetHandler(SIGWINCH, OnResize);
}

void RemoveHandlers() {
  for (size_t i = 0; i < std::size(kAllSignals); ++i) {
    sigaction(kAllSignals[i], &gPrevious[i], nullptr);
  }
}

std::pair<int, int> TerminalSize() {
  winsize ws{};
  if ((ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 || ioctl(STDIN_FILENO, TIOCGWINSZ, &ws) == 0) &&
      ws.ws_row > 0 && ws.ws_col > 0) {
    return {ws.ws_row, ws.ws_col};
  }
  return {kRows, kColumns};
}

int TerminalColours();  // from the terminal description, at the end of this file

std::string CursorTo(int row, int col) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

// The words of text in lines of at most width characters.
std::vector<std::string> Wrap(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    const size_t end = std::min(text.find(' ', i), text.size());
    const std::string word = text.substr(i, end - i);
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    i = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

class TerminalBackend final : public Backend {
 public:
  TerminalBackend(TerminalLook look, bool console) : renderer_(look), console_(console) {
    SetLeaveBytes(renderer_.Leave(cursorRow_, cursorCol_));
  }

  ~TerminalBackend() override {
    if (finished_) return;
    RestoreTerminal();
    Release();
  }

  void Present(const ScreenBuffer& cells) override {
    if (finished_) return;
    last_ = cells;
    presented_ = true;
    Settle();
    Send(renderer_.Render(cells));
  }

  bool WaitForKey(int timeoutMs) override {
    const Clock::time_point start = Clock::now();
    for (;;) {
      Settle();
      int left = timeoutMs < 0 ? -1 : std::max(0, timeoutMs - MsSince(start));
      // Soon after a stop the shell may still hand the terminal its old modes: they are looked
      // at often then.
      const bool watching = WatchingModes();
      if (watching && (left < 0 || left > kWatchStepMs)) left = kWatchStepMs;
      const TerminalInput::Wait wait = input_.WaitForKey(left);
      if (wait == TerminalInput::Wait::kTimedOut && watching &&
          (timeoutMs < 0 || MsSince(start) < timeoutMs)) {
        continue;
      }
      switch (wait) {
        case TerminalInput::Wait::kKey: return true;
        case TerminalInput::Wait::kTimedOut: return false;
        case TerminalInput::Wait::kWoken:
          break;  // a signal has something to settle; then the wait goes on
        case TerminalInput::Wait::kGone: InputGone();
      }
    }
  }

  bool KeyAvailable() override { return WaitForKey(0); }

  KeyEvent ReadKey() override {
    while (!WaitForKey(-1)) {
    }
    return input_.TakeKey();
  }

  void BeginPass() override {
    if (finished_) return;
    Settle();
    input_.Poll();
    passFrom_ = input_.KeyCount();  // typed ahead: for the prompts after the pass
    lastPoll_ = Clock::now();
  }

  bool PassCancelAsked(int) override {
    if (finished_) return false;
    const Clock::time_point now = Clock::now();
    if (now - lastPoll_ < std::chrono::milliseconds(kPassPollMs)) return false;
    lastPoll_ = now;
    Settle();
    // A hang-up is met at the next wait for a key, where it ends the program as ever.
    if (!input_.Poll()) return false;
    return input_.TakeEscapeAfter(passFrom_);
  }

  bool ShiftsKnown() const override { return console_; }

  ShiftState Shifts() override {
    ShiftState s;
#ifdef __linux__
    if (!console_) return s;
    char state = TIOCL_GETSHIFTSTATE;
    if (ioctl(STDIN_FILENO, TIOCLINUX, &state) == 0) {
      const unsigned bits = static_cast<unsigned char>(state);
      s.shift = bits & ((1u << KG_SHIFT) | (1u << KG_SHIFTL) | (1u << KG_SHIFTR));
      s.ctrl = bits & ((1u << KG_CTRL) | (1u << KG_CTRLL) | (1u << KG_CTRLR));
      s.alt = bits & (1u << KG_ALT);
    }
    char leds = 0;
    if (ioctl(STDIN_FILENO, KDGKBLED, &leds) == 0) {
      s.capsLock = leds & K_CAPSLOCK;
      s.numLock = leds & K_NUMLOCK;
      s.scrollLock = leds & K_SCROLLLOCK;
    }
#endif
    return s;
  }

  void Bell() override {
    if (!finished_) Send("\a");
  }

  void Pause(int ms) override {
    if (ms <= 0) return;
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
  }

  void PlaceCursor(int row, int col) override {
    cursorRow_ = row;
    cursorCol_ = col;
    SetLeaveBytes(renderer_.Leave(row, col));
  }

  void Finish(const ScreenBuffer& cells) override {
    if (finished_) return;
    last_ = cells;
    presented_ = true;
    // No waiting now for a terminal too small to show the screen: it is handed back as it is.
    if (g.resized || g.continued) {
      g.resized = 0;
      g.continued = 0;
      const auto [rows, cols] = TerminalSize();
      renderer_.Resize(rows, cols);
    }
    if (!TooSmall()) Send(renderer_.Render(cells));
    Send(renderer_.Leave(cursorRow_, cursorCol_));
    Release();
  }

 private:
  static int MsSince(Clock::time_point t) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
  }

  // For two seconds after a stop the modes are looked at each 20 ms.
  static constexpr int kWatchModesMs = 2000;
  static constexpr int kWatchStepMs = 20;
  std::optional<Clock::time_point> continued_;
  bool WatchingModes() const { return continued_ && MsSince(*continued_) < kWatchModesMs; }

  bool TooSmall() const {
    return renderer_.look().rows < kMinimumRows || renderer_.look().columns < kColumns;
  }

  void Release() {
    finished_ = true;
    g.owned = 0;
    if (g.raw) {
      g.raw = 0;
      tcsetattr(STDIN_FILENO, TCSANOW, &g.saved);
    }
    RemoveHandlers();
  }

  void Send(const std::string& bytes) {
    if (!bytes.empty()) WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
  }

  // Acts on what the signals reported: back from a stop, a new size, a terminal too small.
  void Settle() {
    if (finished_) return;
    bool repaint = false;
    if (g.continued || g.resized) {
      if (g.continued) continued_ = Clock::now();
      g.continued = 0;
      g.resized = 0;
      const auto [rows, cols] = TerminalSize();
      renderer_.Resize(rows, cols);
      repaint = true;
    }
    if (TooSmall()) {
      WaitUntilLargeEnough();
      repaint = true;
    }
    if (ModesTakenBack()) {
      // What was typed meanwhile was echoed over the screen: all of it is sent again.
      renderer_.Invalidate();
      repaint = true;
    }
    if (repaint && presented_) Send(renderer_.Render(last_));
  }

  // Back in the foreground after a stop, the terminal can be given the modes the job had when it
  // stopped after the program took its own (a shell restoring them late): keys would then wait
  // for a line end and be echoed. The program's modes are put back while the terminal is its own.
  bool ModesTakenBack() {
    if (!WatchingModes() || !g.raw || !g.owned) return false;
    if (tcgetpgrp(STDIN_FILENO) != getpgrp()) return false;
    termios now{};
    if (tcgetattr(STDIN_FILENO, &now) != 0) return false;
    const tcflag_t kept = ICANON | ECHO | ISIG | IEXTEN;
    if ((now.c_lflag & kept) == (g.ours.c_lflag & kept)) return false;
    tcsetattr(STDIN_FILENO, TCSANOW, &g.ours);
    return true;
  }

  void WaitUntilLargeEnough() {
    while (TooSmall()) {
      ShowTooSmall();
      while (!g.resized && !g.continued) {
        if (input_.WaitForKey(-1) == TerminalInput::Wait::kGone) InputGone();
        input_.Clear();  // keys typed at a screen the user cannot see
      }
      g.resized = 0;
      g.continued = 0;
      const auto [rows, cols] = TerminalSize();
      renderer_.Resize(rows, cols);
    }
    input_.Clear();
  }

  void ShowTooSmall() {
    const int rows = renderer_.look().rows;
    const int cols = renderer_.look().columns;
    const std::string text = "Lorven needs a terminal of at least 80 x " +
                             std::to_string(kMinimumRows) + " characters; this one is " +
                             std::to_string(cols) + " x " + std::to_string(rows) +
                             ". Please make it larger.";
    const std::vector<std::string> lines = Wrap(text, std::max(cols - 2, 1));
    std::string out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    const int top = std::max(0, (rows - static_cast<int>(lines.size())) / 2);
    for (size_t i = 0; i < lines.size(); ++i) {
      const int len = static_cast<int>(lines[i].size());
      out += CursorTo(top + static_cast<int>(i), std::max(0, (cols - len) / 2)) + lines[i];
    }
    Send(out);
  }

  // The terminal hung up without a signal reaching us: nobody can answer any more.
  [[noreturn]] void InputGone() {
    RestoreTerminal();
    std::exit(129);
  }

  TerminalRenderer renderer_;
  TerminalInput input_{STDIN_FILENO, g.wake[0]};
  // While a pass runs the keyboard is looked at this often; the keys it finds decoded at its
  // start were typed ahead of it.
  static constexpr int kPassPollMs = 20;
  size_t passFrom_ = 0;
  Clock::time_point lastPoll_;
  bool console_;
  ScreenBuffer last_{};
  bool presented_ = false;
  bool finished_ = false;
  int cursorRow_ = kPromptRow;
  int cursorCol_ = 0;
};

bool IsLinuxConsole() {
#ifdef __linux__
  char state = TIOCL_GETSHIFTSTATE;
  return ioctl(STDIN_FILENO, TIOCLINUX, &state) == 0;
#else
  return false;
#endif
}

}  // namespace

void RestoreTerminal() {
  if (!g.raw) return;
  g.raw = 0;
  // A terminal that another process group has taken (the shell, once whoever started us has
  // stopped or died) is left to it: our settings would spoil its own, and touching it from the
  // background would stop us with SIGTTOU, maybe past the continue meant to wake us. Blocked,
  // that signal cannot stop us should the terminal be taken between the look and the act.
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  if (foreground >= 0 && foreground != getpgrp()) return;
  sigset_t set;
  sigset_t previous;
  sigemptyset(&set);
  sigaddset(&set, SIGTTOU);
  sigprocmask(SIG_BLOCK, &set, &previous);
  WriteAll(STDOUT_FILENO, g.leave, static_cast<size_t>(g.leaveLength));
  tcsetattr(STDIN_FILENO, TCSANOW, &g.saved);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

std::unique_ptr<Backend> MakeTerminalBackend(bool& monochrome) {
  if (g.owned) return nullptr;  // one terminal, one back end
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  if (tcgetattr(STDIN_FILENO, &g.saved) != 0) return nullptr;

  const int colours = TerminalColours();
  monochrome = monochrome || Environment().monochrome || colours < 8;
  TerminalLook look;
  std::tie(look.rows, look.columns) = TerminalSize();
  look.monochrome = monochrome;
  look.sixteenColours = colours >= 16;

  if (g.wake[0] < 0 && pipe2(g.wake, O_NONBLOCK | O_CLOEXEC) != 0) return nullptr;

  g.ours = g.saved;
  // Keys one at a time, unechoed; Ctrl-C, Ctrl-Z and Ctrl-\ keep their signals. No flow
  // control, so that Ctrl-S cannot freeze the screen.
  g.ours.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  g.ours.c_lflag |= ISIG;
  g.ours.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  g.ours.c_cc[VMIN] = 1;
  g.ours.c_cc[VTIME] = 0;

  auto backend = std::make_unique<TerminalBackend>(look, IsLinuxConsole());
  InstallHandlers();
  static bool atExit = false;
  if (!atExit) {
    atExit = true;
    std::atexit(RestoreTerminal);
  }
  g.resized = 0;
  g.continued = 0;
  g.owned = 1;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &g.ours);
  g.raw = 1;
  return backend;
}

}  // namespace kit

// The terminal description defines macros with common names (lines, columns, bell...), so it
// comes last, where nothing else can meet them.
#include <term.h>

namespace kit {
namespace {

// Colours the terminal can show; 8 when it has no description, since every terminal we
// expect speaks the eight ANSI colours.
int TerminalColours() {
  int err = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &err) != 0) return 8;  // 0 is OK
  const int n = tigetnum(const_cast<char*>("colors"));
  return n < 0 ? 0 : n;
}

}  // namespace
}  // namespace kit
