// A long pass over a file (a selection, a sort, a rewrite, a report's printing, a chart's sums)
// that the user can watch and stop. While it runs the wait line shows how far it is: its text
// stays, and a percentage stands in its blank columns on the right, redrawn when it changes and
// at most ten times a second. ESC stops it until it commits: the loops ask At() every few
// thousand records and stop when it says so; once the new file is complete and its flush has
// begun (Commit), the pass finishes whatever is pressed. Other keys typed meanwhile are left for
// the next prompt.
//
// A pass is made of stages (taking the records, sorting them, writing them back), each with its
// share of the whole, so that the percentage rises once from 0 to 100 across all of them.
#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace kit {

// Where the percentage stands on the wait line: "NNN%" ending at this column.
constexpr int kPassPercentLastColumn = 78;

class Pass {
 public:
  // Shows the wait line and begins the first of the stages, each weighing its share of the whole
  // (one stage of weight 1 by default; a stage of weight 0 is there but takes no share).
  explicit Pass(std::initializer_list<int> weights = {1});
  ~Pass();  // the wait line loses its percentage (what the pass drew over it goes)
  Pass(const Pass&) = delete;
  Pass& operator=(const Pass&) = delete;

  // `done` of the present stage's `total` units are done. False once the user has cancelled:
  // the caller stops and changes nothing. Cheap enough for every few thousand records.
  bool At(uint64_t done, uint64_t total);

  // The present stage is done; the next begins (the last stays the last).
  void NextStage();

  // The new file is complete and its flush begins: from now on the pass finishes.
  void Commit() { committed_ = true; }

  bool Cancelled() const { return cancelled_; }

  // The percentage the pass stands at (0..100).
  int Percent() const { return percent_; }

 private:
  void Show(int percent);

  std::vector<int> weights_;
  int weightSum_ = 0;
  int weightBefore_ = 0;  // of the stages done
  size_t stage_ = 0;
  int percent_ = -1;
  int shown_ = -1;
  std::chrono::steady_clock::time_point lastDrawn_;
  bool committed_ = false;
  bool cancelled_ = false;
};

// A loop over records asks its pass every this many records.
constexpr uint64_t kPassStride = 4096;

// The pass a loop over records reports to, or none (a test, a tool): asked only at every
// kPassStride-th record; none always goes on.
inline bool PassAt(Pass* pass, uint64_t done, uint64_t total) {
  return pass == nullptr || done % kPassStride != 0 || pass->At(done, total);
}

}  // namespace kit
