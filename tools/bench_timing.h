// What the benchmarks share: the best time of a task over several runs, and the peers' shell
// commands.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

namespace bench {

// The shortest of `runs` runs of the task, in seconds, `before` run ahead of each (untimed).
// A run whose task returns false clears *ok.
inline double BestSeconds(const std::function<bool()>& task, int runs, bool* ok,
                          const std::function<void()>& before = {}) {
  double best = 1e30;
  for (int r = 0; r < runs; ++r) {
    if (before) before();
    const auto start = std::chrono::steady_clock::now();
    const bool good = task();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!good) *ok = false;
    best = std::min(best, took.count());
  }
  return best;
}

// A shell command for a peer; a status of 1 (grep found nothing) is not a failure.
inline bool Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) <= 1;
}

}  // namespace bench
