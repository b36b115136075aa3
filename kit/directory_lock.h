// The system is for one user: one run of it at a time in a data directory. The driver and every
// program take an advisory lock (flock) on the file LORVEN.LCK in the current directory before
// they read or change anything, and hold it until they end; a second start in the same
// directory finds it taken and ends, changing nothing.
//
// The driver's programs run while the driver holds the lock, so the driver hands it down: the
// lock's descriptor stays open across exec and LORVEN_LOCK_FD names it. A program accepts it
// when it is the lock file of its own directory and the lock is held through it; a lock of
// another run is never taken over that way, since flock tells descriptions apart. So two
// drivers, or a driver and a program started by hand, exclude each other.
//
// Where LORVEN.LCK can be neither created nor opened (a read-only directory) the directory
// itself is locked, which every run does in the same case.
#pragma once

#include <string>

#include "kit/locks.h"

namespace kit {

constexpr const char* kLockVariable = "LORVEN_LOCK_FD";

class DirectoryLock {
 public:
  enum class Outcome {
    kTaken,    // this process holds the lock (itself or through its driver)
    kInUse,    // another run holds it
    kNoLocks,  // the file system keeps no locks: going on unlocked is all that can be done
  };

  DirectoryLock() = default;
  DirectoryLock(DirectoryLock&& other) noexcept;
  DirectoryLock& operator=(DirectoryLock&& other) noexcept;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();

  // Takes the lock of the current directory, or accepts the one handed down by the driver.
  static DirectoryLock Take();

  Outcome outcome() const { return outcome_; }

  // Keeps the lock open across exec and names it in LORVEN_LOCK_FD, for the programs this
  // process starts. False when there is no lock to hand down.
  bool HandDown() const;

 private:
  int fd_ = -1;
  bool own_ = false;  // the descriptor is this process's to close
  Outcome outcome_ = Outcome::kNoLocks;
};

// The message of a start refused because the directory is in use.
std::string DirectoryInUseMessage(const std::string& programName);

}  // namespace kit
