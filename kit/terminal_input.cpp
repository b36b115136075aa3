#include "kit/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace kit {
namespace {

// How long bytes are held back waiting for the rest of a sequence. A lone ESC must answer at
// once for the user; a sequence already begun is surely coming, so it may take longer.
constexpr int kEscapeWaitMs = 15;
constexpr int kSequenceWaitMs = 100;

// Large enough that a paste rarely takes more than one read; a sequence cut by the end of a read
// is completed by the next.
constexpr size_t kReadSize = 4096;

}  // namespace

TerminalInput::Wait TerminalInput::WaitForKey(int timeoutMs) {
  const Clock::time_point start = Clock::now();
  bool looked = false;
  for (;;) {
    if (decoder_.HasKey()) return Wait::kKey;
    if (decoder_.Holding() != KeyDecoder::Hold::kNothing && !holdSince_) holdSince_ = Clock::now();
    int wait = -1;
    if (timeoutMs >= 0) {
      const auto spent =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
      const int left = timeoutMs - static_cast<int>(spent.count());
      if (left <= 0 && looked) return Wait::kTimedOut;
      wait = std::max(left, 0);
    }
    const int hold = HoldLeft();
    if (hold >= 0 && (wait < 0 || hold < wait)) wait = hold;
    const Read got = ReadInput(wait);
    looked = true;
    if (got.gone) return Wait::kGone;
    if (got.woken) return Wait::kWoken;  // even with a key: what woke us comes first
    // Nothing came for as long as the hold lasts: what is held is all there is.
    if (!got.bytes && hold >= 0 && HoldLeft() == 0) {
      decoder_.Flush();
      holdSince_.reset();
    }
  }
}

bool TerminalInput::Poll() {
  for (;;) {
    const Read got = ReadInput(0);
    if (got.gone) return false;
    if (!got.bytes) break;
  }
  if (decoder_.Holding() == KeyDecoder::Hold::kNothing) return true;
  if (!holdSince_) {
    holdSince_ = Clock::now();
  } else if (HoldLeft() == 0) {
    decoder_.Flush();
    holdSince_.reset();
  }
  return true;
}

void TerminalInput::Clear() {
  decoder_.Clear();
  holdSince_.reset();
}

TerminalInput::Read TerminalInput::ReadInput(int timeoutMs) {
  pollfd fds[2] = {{input_, POLLIN, 0}, {wake_, POLLIN, 0}};
  Read got;
  if (poll(fds, wake_ >= 0 ? 2 : 1, timeoutMs) <= 0) return got;
  if (wake_ >= 0 && (fds[1].revents & POLLIN)) {
    char drain[64];
    while (read(wake_, drain, sizeof drain) > 0) {
    }
    got.woken = true;
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char buf[kReadSize];
    const ssize_t n = read(input_, buf, sizeof buf);
    if (n > 0) {
      decoder_.Feed(std::string_view(buf, static_cast<size_t>(n)));
      holdSince_.reset();  // a new hold, if any, begins when the program next looks
      got.bytes = true;
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      got.gone = true;
    }
  }
  return got;
}

int TerminalInput::HoldLeft() const {
  const KeyDecoder::Hold hold = decoder_.Holding();
  if (hold == KeyDecoder::Hold::kNothing || !holdSince_) return -1;
  const int limit = hold == KeyDecoder::Hold::kLoneEscape ? kEscapeWaitMs : kSequenceWaitMs;
  const auto held =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *holdSince_);
  return std::max(0, limit - static_cast<int>(held.count()));
}

}  // namespace kit
