#include "kit/pass.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "kit/attributes.h"
#include "kit/console.h"
#include "kit/messages.h"
#include "kit/screen.h"

namespace kit {

namespace {

constexpr int kPercentWidth = 4;  // "100%"
constexpr int kPercentFirstColumn = kPassPercentLastColumn - kPercentWidth + 1;

// "  7%", " 42%", "100%".
std::string PercentText(int percent) {
  std::string text = std::to_string(std::clamp(percent, 0, 100)) + "%";
  return std::string(kPercentWidth - text.size(), ' ') + text;
}

void WriteWaitColumns(const char* text) {
  for (int i = 0; i < kPercentWidth; ++i) {
    CellAt(kPromptRow, kPercentFirstColumn + i) = Cell{static_cast<uint8_t>(text[i]), attr::kText};
  }
}

}  // namespace

Pass::Pass(std::initializer_list<int> weights) : weights_(weights) {
  if (weights_.empty()) weights_.push_back(1);
  for (int& w : weights_) w = std::max(w, 0);  // a stage of weight 0 takes no share
  weightSum_ = std::max(1, std::accumulate(weights_.begin(), weights_.end(), 0));
  ShowWait();
  ActiveBackend().BeginPass();
}

Pass::~Pass() {
  ActiveBackend().EndPass();
  // Only what the pass drew goes: a screen that came over the wait line meanwhile stays.
  if (shown_ >= 0) {
    bool ours = true;
    const std::string text = PercentText(shown_);
    for (int i = 0; i < kPercentWidth; ++i) {
      ours =
          ours && CellAt(kPromptRow, kPercentFirstColumn + i).ch == static_cast<uint8_t>(text[i]);
    }
    if (ours) WriteWaitColumns(kWaitLine + kPercentFirstColumn);
  }
}

void Pass::NextStage() {
  if (stage_ + 1 >= weights_.size()) return;
  weightBefore_ += weights_[stage_];
  ++stage_;
}

bool Pass::At(uint64_t done, uint64_t total) {
  if (total == 0) total = 1;
  done = std::min(done, total);
  const uint64_t whole = static_cast<uint64_t>(weightSum_);
  const uint64_t part =
      static_cast<uint64_t>(weightBefore_) * total + static_cast<uint64_t>(weights_[stage_]) * done;
  // total * weightSum_ stays far from overflow: records number at most 2^32, weights are small.
  // A stage that starts again (a sort done as two) never takes the percentage back.
  const int percent = std::max(percent_, static_cast<int>(part * 100 / (whole * total)));
  Backend& backend = ActiveBackend();
  percent_ = percent;
  if (percent_ != shown_) {
    const auto now = std::chrono::steady_clock::now();
    if (shown_ < 0 || now - lastDrawn_ >= std::chrono::milliseconds(backend.PassRedrawMs())) {
      Show(percent_);
      lastDrawn_ = now;
    }
  }
  if (!committed_ && !cancelled_ && backend.PassCancelAsked(percent_)) cancelled_ = true;
  return !cancelled_ || committed_;
}

void Pass::Show(int percent) {
  WriteWaitColumns(PercentText(percent).c_str());
  shown_ = percent;
  Present();
}

}  // namespace kit
