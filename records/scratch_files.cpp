#include "records/scratch_files.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <utility>

namespace records {
namespace {

// A handful at once is the most any write makes (an add to another file holds two).
constexpr int kSlots = 8;

enum SlotState : int { kFree, kFilling, kLive };

struct Slot {
  std::atomic<int> state{kFree};
  char name[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the states");

Slot gSlots[kSlots];

bool EndsWith(std::string_view name, std::string_view end) {
  return name.size() > end.size() && name.substr(name.size() - end.size()) == end;
}

void OnEndingSignal(int sig) {
  RemoveLiveScratchFiles();
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

}  // namespace

bool IsScratchFileName(std::string_view name) {
  return EndsWith(name, kScratchSuffix) || name == kWorkFileName || name == kJournalScratchName;
}

LiveScratchFile::LiveScratchFile(const std::string& name) {
  if (name.empty() || name.size() >= PATH_MAX) return;
  for (int k = 0; k < kSlots; ++k) {
    int free = kFree;
    if (!gSlots[k].state.compare_exchange_strong(free, kFilling)) continue;
    std::memcpy(gSlots[k].name, name.c_str(), name.size() + 1);
    gSlots[k].state.store(kLive);
    slot_ = k;
    return;
  }
}

LiveScratchFile::LiveScratchFile(LiveScratchFile&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)) {}

LiveScratchFile& LiveScratchFile::operator=(LiveScratchFile&& other) noexcept {
  if (this != &other) {
    if (slot_ >= 0) gSlots[slot_].state.store(kFree);
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

LiveScratchFile::~LiveScratchFile() {
  if (slot_ >= 0) gSlots[slot_].state.store(kFree);
}

void RemoveLiveScratchFiles() {
  for (Slot& slot : gSlots) {
    if (slot.state.load() == kLive) unlink(slot.name);
  }
}

void RemoveScratchFilesOnEndingSignals() {
  for (int sig : kEndingSignals) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // ignored where we were started (nohup): kept
    struct sigaction sa {};
    sa.sa_handler = OnEndingSignal;
    sigemptyset(&sa.sa_mask);
    for (int other : kEndingSignals) sigaddset(&sa.sa_mask, other);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
  }
}

}  // namespace records
