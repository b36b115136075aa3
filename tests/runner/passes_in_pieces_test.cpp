// The passes that run in pieces side by side on a large file, cancelled: only the caller's piece
// asks the long pass, the others stop with it, and what comes back says so; not cancelled, they
// give the whole result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/console.h"
#include "kit/pass.h"
#include "records/field_kind.h"
#include "runner/compress.h"
#include "runner/field_forms.h"
#include "runner/selection.h"
#include "runner/sort_work.h"
#include "runner/work_records.h"
#include "tests/support/memory_backend.h"

namespace {

using namespace runner;

// Esc is pressed once the pass has reached the percentage (never, above 100).
class EscAt : public testsupport::MemoryBackend {
 public:
  explicit EscAt(int percent) : percent_(percent) {}
  bool PassCancelAsked(int percent) override { return percent >= percent_; }
  int PassRedrawMs() const override { return 0; }

 private:
  int percent_;
};

// Enough records that every pass runs in several pieces; each record its own group, and its
// key the reverse of its place.
constexpr size_t kRecords = 200000;

WorkRecords ManyRecords() {
  WorkRecords work;
  work.Reserve(kRecords);
  for (size_t i = 0; i < kRecords; ++i) {
    records::DataRecord rec = records::NewRecord();
    std::string key = std::to_string(kRecords - i);
    key.insert(0, 8 - key.size(), '0');
    records::PutFieldText(rec, {1, 11}, key + "  1");  // the key at 1..8, an amount at 9..11
    work.Append(rec);
  }
  return work;
}

class PassesInPieces : public ::testing::Test {
 protected:
  // Runs the pass with Esc at the percentage: whether the pass ended cancelled.
  template <typename Run>
  bool Cancelled(int percent, Run run) {
    std::unique_ptr<kit::Backend> before = kit::InstallBackend(std::make_unique<EscAt>(percent));
    bool cancelled = false;
    {
      kit::Pass pass;
      run(&pass);
      cancelled = pass.Cancelled();
    }
    kit::InstallBackend(std::move(before));
    return cancelled;
  }
  WorkRecords work = ManyRecords();
};

TEST_F(PassesInPieces, TheSelectionStopsWhenCancelledAndIsWholeOtherwise) {
  std::vector<uint32_t> selected;
  EXPECT_TRUE(Cancelled(
      30, [&](kit::Pass* p) { selected = SelectedIndices(work.Records(), WholeFile(), p); }));
  EXPECT_LT(selected.size(), kRecords);
  EXPECT_FALSE(Cancelled(
      101, [&](kit::Pass* p) { selected = SelectedIndices(work.Records(), WholeFile(), p); }));
  EXPECT_EQ(selected.size(), kRecords);
}

TEST_F(PassesInPieces, ASortStopsWhenCancelledAndIsWholeOtherwise) {
  const SortKey key{{1, 8}, false};
  bool sorted = true;
  WorkOrder order = WorkOrder::Identity(kRecords);
  EXPECT_TRUE(
      Cancelled(20, [&](kit::Pass* p) { sorted = SortWork(work.Records(), key, order, p); }));
  EXPECT_FALSE(sorted);
  order = WorkOrder::Identity(kRecords);
  EXPECT_FALSE(
      Cancelled(101, [&](kit::Pass* p) { sorted = SortWork(work.Records(), key, order, p); }));
  EXPECT_TRUE(sorted);
  EXPECT_EQ(order.shown.front(), kRecords - 1);
}

TEST_F(PassesInPieces, ACompressByPartsStopsWhenCancelledAndIsWholeOtherwise) {
  const CompressKey key{{1, 8}, {0, 0}};
  WorkingField amount;
  amount.field = 2;
  amount.setting = kAddNext;
  amount.kind = records::kNumberKind;
  amount.size = 3;
  amount.span = {9, 11};
  const std::vector<WorkingField> fields = {amount};
  const std::vector<uint32_t> all = WorkOrder::Identity(kRecords).shown;
  CompressOutcome out;
  for (int percent : {0, 40, 80}) {
    SCOPED_TRACE(percent);
    EXPECT_TRUE(Cancelled(
        percent, [&](kit::Pass* p) { out = Compress(work.Records(), all, key, fields, p); }));
    EXPECT_TRUE(out.cancelled);
    EXPECT_TRUE(out.kept.empty());
  }
  EXPECT_FALSE(
      Cancelled(101, [&](kit::Pass* p) { out = Compress(work.Records(), all, key, fields, p); }));
  EXPECT_FALSE(out.cancelled);
  EXPECT_EQ(out.kept.size(), kRecords);
}

}  // namespace
