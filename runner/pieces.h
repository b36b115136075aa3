// A pass over many things (records, positions of an order, parts of a table) in a few pieces
// side by side, each on a thread of its own, the first on the caller's: for the passes over a
// large file whose time is spent waiting for memory, which several processors wait for at once.
// Where no thread is to be had, the pieces run one after the other on the caller's.
#pragma once

#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

#include "kit/pass.h"

namespace runner {

class Pieces {
 public:
  // The pieces a pass over n records takes: one below a few tens of thousands, where starting a
  // thread costs more than it saves.
  static size_t For(size_t n) { return n < 50000 ? 1 : 4; }

  // count pieces of n things; piece t covers From(t) .. From(t + 1).
  Pieces(size_t n, size_t count) : n_(n), count_(count == 0 ? 1 : count) {}
  size_t Count() const { return count_; }
  size_t From(size_t t) const { return n_ * t / count_; }

  // work(t, from, to) for every piece, side by side; back when all are done.
  template <typename Work>
  void Each(const Work& work) const {
    std::vector<std::thread> threads;
    size_t t = 1;
    for (; t < count_; ++t) {
      try {
        threads.emplace_back([&work, this, t] { work(t, From(t), From(t + 1)); });
      } catch (const std::system_error&) {
        break;
      }
    }
    for (size_t left = t; left < count_; ++left) work(left, From(left), From(left + 1));
    work(0, From(0), From(1));
    for (std::thread& thread : threads) thread.join();
  }

 private:
  size_t n_;
  size_t count_;
};

// A long pass (pass.h) over pieces side by side: only the caller's piece (0) asks the pass, which
// draws on the screen and reads the keyboard; the other pieces stop when it says so. Piece 0
// stands for the whole: the pieces go at about one pace.
class PieceStop {
 public:
  explicit PieceStop(kit::Pass* pass) : pass_(pass) {}

  // False when piece t is to stop; asked at every kit::kPassStride-th of its things.
  bool GoOn(size_t t, size_t done, size_t total) {
    if (done % kit::kPassStride != 0) return true;
    if (t != 0) return !stopped_.load(std::memory_order_relaxed);
    if (kit::PassAt(pass_, done, total)) return true;
    stopped_.store(true, std::memory_order_relaxed);
    return false;
  }
  bool Stopped() const { return stopped_.load(std::memory_order_relaxed); }

 private:
  kit::Pass* pass_;
  std::atomic<bool> stopped_{false};
};

}  // namespace runner
