#include "runner/compress.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "kit/fixed_point.h"
#include "runner/pieces.h"

namespace runner {
namespace {

constexpr uint32_t kEmpty = UINT32_MAX;

// The key positions: 0 .. aEnd, and bStart .. bEnd (empty when bEnd < bStart).
struct KeyRanges {
  int aEnd;
  int bStart;
  int bEnd;
  explicit KeyRanges(const CompressKey& key)
      : aEnd(key.first.end),
        bStart(key.second.start),
        bEnd(key.second.start == 0 ? 0 : key.second.end) {}
  bool Covers(records::FieldSpan span) const {
    if (span.Width() == 0) return false;
    return span.start <= aEnd || (bEnd >= bStart && span.start <= bEnd && span.end >= bStart);
  }
  std::string Of(const uint8_t* rec) const {
    std::string key(reinterpret_cast<const char*>(rec), static_cast<size_t>(aEnd + 1));
    if (bEnd >= bStart) {
      key.append(reinterpret_cast<const char*>(rec) + bStart,
                 static_cast<size_t>(bEnd - bStart + 1));
    }
    return key;
  }
  bool Equal(const uint8_t* a, const uint8_t* b) const {
    return Same(a, b, static_cast<size_t>(aEnd + 1)) &&
           (bEnd < bStart || Same(a + bStart, b + bStart, static_cast<size_t>(bEnd - bStart + 1)));
  }

 private:
  // n bytes alike, eight at a time: the keys are short, and a call of memcmp costs more.
  static bool Same(const uint8_t* a, const uint8_t* b, size_t n) {
    uint64_t x, y;
    size_t at = 0;
    for (; at + 8 <= n; at += 8) {
      std::memcpy(&x, a + at, 8);
      std::memcpy(&y, b + at, 8);
      if (x != y) return false;
    }
    for (; at < n; ++at) {
      if (a[at] != b[at]) return false;
    }
    return true;
  }
};

[[gnu::always_inline]] inline uint64_t Mix(uint64_t h, const uint8_t* p, size_t n) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  auto round = [&](uint64_t v) {
    h = (h ^ v) * kMul;
    h ^= h >> 29;
  };
  uint64_t v;
  size_t at = 0;
  for (; at + 8 <= n; at += 8) {
    std::memcpy(&v, p + at, 8);
    round(v);
  }
  if (at < n) {
    if (n >= 8) {
      // The last eight bytes, overlapping the chunk before: one load, the same for equal keys.
      std::memcpy(&v, p + n - 8, 8);
    } else {
      v = 0;
      for (size_t i = 0; i < n; ++i) v |= uint64_t{p[i]} << (8 * i);
    }
    round(v);
  }
  h = (h ^ n) * kMul;
  return h ^ (h >> 32);
}

[[gnu::always_inline]] inline uint64_t HashOf(const KeyRanges& k, const uint8_t* rec) {
  uint64_t h = Mix(0x51ED2701u, rec, static_cast<size_t>(k.aEnd + 1));
  if (k.bEnd >= k.bStart) h = Mix(h, rec + k.bStart, static_cast<size_t>(k.bEnd - k.bStart + 1));
  return h;
}

std::string_view TextOf(const uint8_t* rec, records::FieldSpan span) {
  return {reinterpret_cast<const char*>(rec) + span.start, static_cast<size_t>(span.Width())};
}

int64_t ValueOf(const uint8_t* rec, records::FieldSpan span) {
  return records::FixedOfText(TextOf(rec, span));
}

void PutNumber(records::DataRecord& rec, const WorkingField& f, int64_t value) {
  records::PutFieldText(rec, f.span, kit::FormatFixed(value, f.size, f.decimals));
}

bool IsOperation(int setting) { return setting >= kGreater && setting <= kSubtractNext; }

// The values a field can hold: FitsField(v) is lowest <= v <= highest.
struct FieldRange {
  int64_t lowest;
  int64_t highest;
};

FieldRange RangeOf(const WorkingField& f) {
  // The limits lie where a text becomes wider than the field; FitsField holds between them.
  auto largest = [&](bool negative) {
    int64_t lo = 0, hi = INT64_MAX / 2;
    if (!FitsField(negative ? -1 : 1, f.size, f.decimals)) return int64_t{0};
    while (lo < hi) {
      const int64_t mid = lo + (hi - lo + 1) / 2;
      if (FitsField(negative ? -mid : mid, f.size, f.decimals))
        lo = mid;
      else
        hi = mid - 1;
    }
    return lo;
  };
  return {-largest(true), largest(false)};
}

bool IsText(const WorkingField& f) { return f.setting == kGreater || f.setting == kSmaller; }

size_t WidthOf(const WorkingField& f) { return static_cast<size_t>(f.span.Width()); }

// What the leaders that took records have gathered, per working field: the winning text
// (greater, smaller), kept here so that it is compared without going back to its record, and the
// running value (sums). A gathering is one block of bytes, a cache line for most files. The
// gatherings are numbered from 0 in the order they start.
class Gatherings {
 public:
  explicit Gatherings(const std::vector<WorkingField>& fields) : fields_(fields) {
    size_t at = 0;
    for (const WorkingField& f : fields) {
      if (IsText(f)) {
        at_.push_back(at);
        at += WidthOf(f);
      } else {
        at_.push_back(0);
      }
      ranges_.push_back(IsText(f) ? FieldRange{0, 0} : RangeOf(f));
    }
    at = (at + 7) / 8 * 8;
    for (size_t j = 0; j < fields.size(); ++j) {
      if (IsText(fields[j])) continue;
      at_[j] = at;
      at += sizeof(int64_t);
    }
    stride_ = at;
  }

  size_t Count() const { return leaders_.size(); }

  // A leader's first taken record: its gathering starts from its own fields. Its number.
  uint32_t Start(uint32_t leader, const uint8_t* lead) {
    const auto g = static_cast<uint32_t>(leaders_.size());
    leaders_.push_back(leader);
    blocks_.resize(blocks_.size() + stride_);
    uint8_t* block = Block(g);
    for (size_t j = 0; j < fields_.size(); ++j) {
      const records::FieldSpan span = fields_[j].span;
      if (IsText(fields_[j])) {
        std::memcpy(block + at_[j], lead + span.start, WidthOf(fields_[j]));
      } else {
        const int64_t v = ValueOf(lead, span);
        std::memcpy(block + at_[j], &v, sizeof v);
      }
    }
    return g;
  }

  // Takes a record into gathering g. The field (index into the fields) whose sum then no longer
  // fits it, or -1.
  int Take(uint32_t g, const uint8_t* rec) {
    uint8_t* block = Block(g);
    for (size_t j = 0; j < fields_.size(); ++j) {
      const WorkingField& f = fields_[j];
      const size_t width = WidthOf(f);
      uint8_t* won = block + at_[j];
      const uint8_t* theirs = rec + f.span.start;
      switch (f.setting) {
        case kGreater:
          if (std::memcmp(won, theirs, width) < 0) std::memcpy(won, theirs, width);
          break;
        case kSmaller:
          if (std::memcmp(theirs, won, width) < 0) std::memcpy(won, theirs, width);
          break;
        case kAddNext:
        case kSubtractNext: {
          const int64_t v = ValueOf(rec, f.span);
          int64_t sum;
          std::memcpy(&sum, won, sizeof sum);
          sum = f.setting == kAddNext ? sum + v : sum - v;
          std::memcpy(won, &sum, sizeof sum);
          if (sum < ranges_[j].lowest || sum > ranges_[j].highest) return static_cast<int>(j);
          break;
        }
        default: break;
      }
    }
    return -1;
  }

  // The outcome's texts: per gathering, the fields as the leader's record now reads them, from
  // texts on (the outcome's texts when not given).
  void PutTexts(CompressOutcome& out, const records::RecordArray& records,
                uint8_t* texts = nullptr) const {
    if (texts == nullptr) {
      out.texts.resize(leaders_.size() * out.textWidth);
      texts = out.texts.data();
    }
    for (size_t g = 0; g < leaders_.size(); ++g) {
      const uint8_t* block = Block(g);
      for (size_t j = 0; j < fields_.size(); ++j) {
        const WorkingField& f = fields_[j];
        const size_t width = WidthOf(f);
        if (IsText(f)) {
          std::memcpy(texts, block + at_[j], width);
        } else {
          int64_t sum;
          std::memcpy(&sum, block + at_[j], sizeof sum);
          // A field's size and decimals are bytes of its definition.
          char number[kit::FixedTextLength(UINT8_MAX, UINT8_MAX)];
          const size_t n = std::min(width, kit::FormatFixedInto(number, sum, f.size, f.decimals));
          std::memcpy(texts, number, n);
          // A shorter text leaves the rest of the field as it was, as in a record. (A sum that
          // fits its field never is: the leader's record is not read again.)
          if (n < width) {
            std::memcpy(texts + n, records[leaders_[g]].data() + f.span.start + n, width - n);
          }
        }
        texts += width;
      }
    }
  }

 private:
  uint8_t* Block(size_t g) { return blocks_.data() + g * stride_; }
  const uint8_t* Block(size_t g) const { return blocks_.data() + g * stride_; }

  const std::vector<WorkingField>& fields_;
  std::vector<size_t> at_;  // per field: where its text or its value lies in a block
  std::vector<FieldRange> ranges_;
  size_t stride_ = 0;
  std::vector<uint32_t> leaders_;  // per gathering: the leader's record
  std::vector<uint8_t> blocks_;
};

// The fields of the outcome's texts, and where each one's text lies among them.
void LayOutTexts(CompressOutcome& out, const std::vector<WorkingField>& fields) {
  for (const WorkingField& f : fields) {
    out.spans.push_back(f.span);
    out.textWidth += WidthOf(f);
  }
}

// Asks for the bytes of a record that a compress reads (up to the last one of the keys and the
// fields) ahead of their use.
class RecordFetch {
 public:
  RecordFetch(const records::RecordArray& records, const KeyRanges& key,
              const std::vector<WorkingField>& fields)
      : records_(records), last_(std::max(key.aEnd, key.bEnd)) {
    for (const WorkingField& f : fields) last_ = std::max(last_, f.span.end);
  }
  void operator()(uint32_t i) const { records_.Prefetch(i, static_cast<size_t>(last_) + 1); }

 private:
  const records::RecordArray& records_;
  int last_;
};

// A leader of the whole order: its record, its key's hash, its place among the leaders and its
// gathering (kEmpty until it takes a record).
struct LeaderSlot {
  uint32_t record = kEmpty;
  uint32_t hash = 0;
  uint32_t place = 0;
  uint32_t gathering = kEmpty;
};

// The leaders by their keys' hashes, open addressing, filled to half at most.
class LeaderTable {
 public:
  LeaderTable() : slots_(4096) {}
  size_t Mask() const { return slots_.size() - 1; }
  const LeaderSlot* Data() const { return slots_.data(); }
  const std::vector<LeaderSlot>& Slots() const { return slots_; }

  // The leader whose key is the record's, or the empty slot where the record goes.
  template <typename Same>
  LeaderSlot& Find(uint32_t hash, const Same& same) {
    const size_t mask = Mask();
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      LeaderSlot& slot = slots_[at];
      if (slot.record == kEmpty) return slot;
      if (slot.hash == hash && same(slot.record)) return slot;
    }
  }
  // The first leader with the hash, or kEmpty: a guess, asked ahead of Find.
  uint32_t Likely(uint32_t hash) const {
    const size_t mask = Mask();
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const LeaderSlot& slot = slots_[at];
      if (slot.record == kEmpty || slot.hash == hash) return slot.record;
    }
  }
  // Fills an empty slot found by Find; the slot may move when the table grows.
  void Fill(LeaderSlot& slot, LeaderSlot filled) {
    slot = filled;
    if (++used_ * 2 > slots_.size()) Grow();
  }

 private:
  void Grow() {
    std::vector<LeaderSlot> old(slots_.size() * 2);
    old.swap(slots_);
    const size_t mask = Mask();
    for (const LeaderSlot& s : old) {
      if (s.record == kEmpty) continue;
      size_t at = s.hash & mask;
      while (slots_[at].record != kEmpty) at = (at + 1) & mask;
      slots_[at] = s;
    }
  }

  std::vector<LeaderSlot> slots_;
  size_t used_ = 0;
};

uint32_t Hash32(const KeyRanges& key, const uint8_t* rec) {
  const uint64_t h = HashOf(key, rec);
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// The first records of the order are compressed one after the other with one table of leaders;
// when they are mostly leaders, the file is compressed by parts instead (below), since a table
// of most of the records would be read at random far beyond the processor's caches.
constexpr size_t kSample = 65536;

// What a cancelled compress gives: nothing.
CompressOutcome Cancelled() {
  CompressOutcome none;
  none.cancelled = true;
  return none;
}

// The pass's question between the steps of a compress whose pieces run side by side: only this
// thread may ask it.
bool GoOn(kit::Pass* pass, uint64_t done, uint64_t total) {
  return pass == nullptr || pass->At(done, total);
}

// Keys that never change, few groups: one pass in order, each leader found in a table by hash,
// which stays in the caches. Nothing when the first records turn out to lead groups of their
// own, mostly.
std::optional<CompressOutcome> CompressInOrder(const records::RecordArray& records,
                                               const std::vector<uint32_t>& order,
                                               const KeyRanges& key,
                                               const std::vector<WorkingField>& fields,
                                               bool sampled, kit::Pass* pass) {
  CompressOutcome out;
  LayOutTexts(out, fields);
  LeaderTable table;
  Gatherings gathered(fields);
  std::vector<uint32_t> leaders;
  const RecordFetch fetch(records, key, fields);

  // Worked ahead of each record, in steps: its bytes asked for, then its key's hash worked out
  // and its slot asked for, then the leader its slot likely holds asked for; each is there when
  // it is used.
  constexpr size_t kAhead = 32;
  constexpr size_t kLeaderAhead = 16;
  uint32_t ahead[kAhead] = {};
  auto hashAt = [&](size_t k) { return Hash32(key, records[order[k]].data()); };
  for (size_t k = 0; k < std::min(2 * kAhead, order.size()); ++k) fetch(order[k]);
  for (size_t k = 0; k < std::min(kAhead, order.size()); ++k) ahead[k] = hashAt(k);

  for (size_t k = 0; k < order.size(); ++k) {
    if (!kit::PassAt(pass, k, order.size())) return Cancelled();
    if (sampled && k == kSample && leaders.size() * 4 > kSample) return std::nullopt;
    const uint32_t h = ahead[k % kAhead];
    if (k + 2 * kAhead < order.size()) fetch(order[k + 2 * kAhead]);
    if (k + kAhead < order.size()) {
      const uint32_t next = hashAt(k + kAhead);
      ahead[k % kAhead] = next;
      __builtin_prefetch(table.Data() + (next & table.Mask()));
    }
    if (k + kLeaderAhead < order.size()) {
      const uint32_t likely = table.Likely(ahead[(k + kLeaderAhead) % kAhead]);
      if (likely != kEmpty) fetch(likely);
    }
    const uint32_t s = order[k];
    const uint8_t* rec = records[s].data();
    LeaderSlot& slot =
        table.Find(h, [&](uint32_t leader) { return key.Equal(records[leader].data(), rec); });
    if (slot.record == kEmpty) {
      table.Fill(slot, {s, h, static_cast<uint32_t>(leaders.size()), kEmpty});
      leaders.push_back(s);
      continue;
    }
    if (slot.gathering == kEmpty) {
      slot.gathering = gathered.Start(slot.record, records[slot.record].data());
    }
    if (const int j = gathered.Take(slot.gathering, rec); j >= 0) {
      out.tooSmall = fields[static_cast<size_t>(j)].field;
      return out;
    }
  }

  out.changedAt.assign(leaders.size(), kUnchanged);
  for (const LeaderSlot& slot : table.Slots()) {
    if (slot.record != kEmpty && slot.gathering != kEmpty)
      out.changedAt[slot.place] = slot.gathering;
  }
  gathered.PutTexts(out, records);
  out.kept = std::move(leaders);
  out.dropped = order.size() - out.kept.size();
  return out;
}

// Keys that never change, many groups, in passes that each read the records in order or only
// where a key turns up again:
//   1. each key's 64-bit hash, in order, and the positions sorted by the part their hash falls
//      into, a few thousand to a part, in order within each;
//   2. each part's groups, with a table of its own that stays in the caches: a record whose key
//      an earlier one of the part has is taken into it, in order; the parts a few at a time side
//      by side, since they have no group in common;
//   3. the leaders in order.
// Nothing when there are too many records to number their groups as below.
std::optional<CompressOutcome> CompressByParts(const records::RecordArray& records,
                                               const std::vector<uint32_t>& order,
                                               const KeyRanges& key,
                                               const std::vector<WorkingField>& fields,
                                               kit::Pass* pass) {
  // Its steps, for the pass: hashing, sorting by part, grouping, the texts, the leaders.
  constexpr uint64_t kSteps = 5;
  const size_t n = order.size();
  // Per position: a leader that takes nothing, one taken, or a leader whose gathering is its
  // piece's number g of piece t (kGathering | t << kPieceShift | g).
  constexpr uint32_t kLeads = kEmpty;
  constexpr uint32_t kTaken = kEmpty - 1;
  constexpr uint32_t kGathering = 0x80000000;
  constexpr int kPieceShift = 28;
  constexpr uint32_t kNumber = (uint32_t{1} << kPieceShift) - 1;
  if (n >= kNumber) return std::nullopt;
  CompressOutcome out;
  LayOutTexts(out, fields);
  int bits = 1;
  while (bits < 16 && (n >> bits) > 4096) ++bits;
  const size_t parts = size_t{1} << bits;
  const int shift = 64 - bits;
  const RecordFetch fetch(records, key, fields);
  const size_t threads = Pieces::For(n);

  // Twelve bytes without padding.
  struct __attribute__((packed)) Entry {
    uint64_t hash;
    uint32_t pos;
  };
  std::vector<size_t> start(parts + 1, 0);
  std::unique_ptr<Entry[]> byPart(new Entry[n]);
  {
    // Both steps over pieces of the order side by side, each piece's positions going to each
    // part after the pieces before it: the parts still hold their positions in order.
    std::unique_ptr<uint64_t[]> hashes(new uint64_t[n]);
    const Pieces pieces(n, threads);
    std::vector<std::vector<size_t>> next(pieces.Count(), std::vector<size_t>(parts, 0));
    pieces.Each([&](size_t t, size_t from, size_t to) {
      constexpr size_t kAhead = 32;
      std::vector<size_t>& counts = next[t];
      for (size_t k = from; k < std::min(from + kAhead, to); ++k) fetch(order[k]);
      for (size_t k = from; k < to; ++k) {
        if (k + kAhead < to) fetch(order[k + kAhead]);
        hashes[k] = HashOf(key, records[order[k]].data());
        ++counts[hashes[k] >> shift];
      }
    });
    if (!GoOn(pass, 1, kSteps)) return Cancelled();
    for (size_t p = 0, at = 0; p < parts; ++p) {
      start[p] = at;
      for (std::vector<size_t>& counts : next) at += std::exchange(counts[p], at);
    }
    start[parts] = n;
    pieces.Each([&](size_t t, size_t from, size_t to) {
      std::vector<size_t>& at = next[t];
      for (size_t k = from; k < to; ++k) {
        byPart[at[hashes[k] >> shift]++] = {hashes[k], static_cast<uint32_t>(k)};
      }
    });
  }
  if (!GoOn(pass, 2, kSteps)) return Cancelled();

  std::vector<uint32_t> state(n, kLeads);
  const Pieces byParts(parts, threads);
  std::vector<Gatherings> gathered;
  gathered.reserve(byParts.Count());
  for (size_t t = 0; t < byParts.Count(); ++t) gathered.emplace_back(fields);
  // Per piece, the first sum that did not fit, by position and field: of the pieces', the one
  // the records in order meet.
  std::vector<std::pair<size_t, int>> failed(byParts.Count(), {n, -1});
  byParts.Each([&](size_t t, size_t firstPart, size_t endPart) {
    struct Slot {
      uint64_t hash = 0;
      uint32_t pos = kEmpty;
      uint32_t gathering = kEmpty;
    };
    std::vector<Slot> table;
    Gatherings& mine = gathered[t];
    const auto piece = static_cast<uint32_t>(t) << kPieceShift;
    for (size_t p = firstPart; p < endPart; ++p) {
      const Entry* entries = byPart.get() + start[p];
      const size_t count = start[p + 1] - start[p];
      size_t size = 16;
      while (size < 2 * count) size *= 2;
      table.assign(size, Slot{});
      const size_t mask = size - 1;
      auto find = [&](uint64_t h, const uint8_t* rec) -> Slot& {
        for (size_t at = static_cast<size_t>(h) & mask;; at = (at + 1) & mask) {
          Slot& slot = table[at];
          if (slot.pos == kEmpty) return slot;
          if (slot.hash == h && key.Equal(records[order[slot.pos]].data(), rec)) return slot;
        }
      };
      // Where a key likely turns up again, its record and its leader are asked for ahead.
      constexpr size_t kAhead = 16;
      for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) {
          const Entry& coming = entries[i + kAhead];
          for (size_t at = static_cast<size_t>(coming.hash) & mask; table[at].pos != kEmpty;
               at = (at + 1) & mask) {
            if (table[at].hash != coming.hash) continue;
            fetch(order[coming.pos]);
            fetch(order[table[at].pos]);
            break;
          }
        }
        const Entry& e = entries[i];
        const uint8_t* rec = records[order[e.pos]].data();
        Slot& slot = find(e.hash, rec);
        if (slot.pos == kEmpty) {
          slot = {e.hash, e.pos, kEmpty};
          continue;
        }
        state[e.pos] = kTaken;
        if (slot.gathering == kEmpty) {
          const uint32_t leader = order[slot.pos];
          slot.gathering = mine.Start(leader, records[leader].data());
          state[slot.pos] = kGathering | piece | slot.gathering;
        }
        const int j = mine.Take(slot.gathering, rec);
        if (j >= 0 && std::make_pair(size_t{e.pos}, j) < failed[t]) failed[t] = {e.pos, j};
      }
    }
  });
  byPart.reset();
  if (!GoOn(pass, 3, kSteps)) return Cancelled();
  const auto first = std::min_element(failed.begin(), failed.end());
  if (first->second >= 0) {
    out.tooSmall = fields[static_cast<size_t>(first->second)].field;
    return out;
  }

  // The pieces' gatherings one after the other in the outcome's texts.
  std::vector<size_t> before(byParts.Count() + 1, 0);
  for (size_t t = 0; t < byParts.Count(); ++t) before[t + 1] = before[t] + gathered[t].Count();
  out.texts.resize(before.back() * out.textWidth);
  byParts.Each([&](size_t t, size_t, size_t) {
    gathered[t].PutTexts(out, records, out.texts.data() + before[t] * out.textWidth);
  });
  if (!GoOn(pass, 4, kSteps)) return Cancelled();
  // The leaders in order, in pieces of the order side by side: each piece's counted first, so
  // that each knows where its own go.
  const Pieces inOrder(n, threads);
  std::vector<size_t> leadersBefore(inOrder.Count() + 1, 0);
  inOrder.Each([&](size_t t, size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) leadersBefore[t + 1] += state[k] != kTaken;
  });
  for (size_t t = 0; t < inOrder.Count(); ++t) leadersBefore[t + 1] += leadersBefore[t];
  out.kept.resize(leadersBefore.back());
  out.changedAt.resize(leadersBefore.back());
  inOrder.Each([&](size_t t, size_t from, size_t to) {
    size_t at = leadersBefore[t];
    for (size_t k = from; k < to; ++k) {
      const uint32_t s = state[k];
      if (s == kTaken) continue;
      out.kept[at] = order[k];
      out.changedAt[at++] =
          s == kLeads
              ? kUnchanged
              : static_cast<uint32_t>(before[(s & ~kGathering) >> kPieceShift] + (s & kNumber));
    }
  });
  out.dropped = n - out.kept.size();
  return out;
}

// Keys that never change: one leader per key, found by hash.
CompressOutcome CompressByTable(const records::RecordArray& records,
                                const std::vector<uint32_t>& order, const KeyRanges& key,
                                const std::vector<WorkingField>& fields, kit::Pass* pass) {
  if (std::optional<CompressOutcome> out =
          CompressInOrder(records, order, key, fields, true, pass)) {
    return std::move(*out);
  }
  if (std::optional<CompressOutcome> out = CompressByParts(records, order, key, fields, pass)) {
    return std::move(*out);
  }
  return *CompressInOrder(records, order, key, fields, false, pass);
}

// Keys that change as a leader takes records: the old way step by step, each record offered to
// the leaders before it in their order, with the leaders kept by their present keys.
CompressOutcome CompressStepByStep(const records::RecordArray& records,
                                   const std::vector<uint32_t>& order, const KeyRanges& key,
                                   const std::vector<WorkingField>& fields, kit::Pass* pass) {
  CompressOutcome out;
  std::map<std::string, std::vector<size_t>> leadersByKey;  // positions in order, ascending
  std::unordered_map<size_t, records::DataRecord> changed;  // leaders as they are now
  std::vector<bool> leads(order.size(), false);

  auto insert = [&](const std::string& k, size_t p) {
    std::vector<size_t>& list = leadersByKey[k];
    list.insert(std::lower_bound(list.begin(), list.end(), p), p);
  };
  auto remove = [&](const std::string& k, size_t p) {
    const auto it = leadersByKey.find(k);
    if (it == leadersByKey.end()) return;
    std::vector<size_t>& list = it->second;
    list.erase(std::lower_bound(list.begin(), list.end(), p));
    if (list.empty()) leadersByKey.erase(it);
  };

  for (size_t p = 0; p < order.size(); ++p) {
    if (!kit::PassAt(pass, p, order.size())) return Cancelled();
    records::DataRecord s;
    std::memcpy(s.data(), records[order[p]].data(), s.size());
    std::string sKey = key.Of(s.data());
    bool taken = false;
    size_t after = 0;  // leaders at positions from `after` on may still take it
    for (;;) {
      const auto it = leadersByKey.find(sKey);
      if (it == leadersByKey.end()) break;
      const auto next = std::lower_bound(it->second.begin(), it->second.end(), after);
      if (next == it->second.end()) break;
      const size_t l = *next;
      auto [at, fresh] = changed.try_emplace(l);
      if (fresh) std::memcpy(at->second.data(), records[order[l]].data(), at->second.size());
      records::DataRecord& r = at->second;
      const std::string before = key.Of(r.data());
      for (const WorkingField& f : fields) {
        const std::string_view rt = TextOf(r.data(), f.span);
        const std::string_view st = TextOf(s.data(), f.span);
        if (f.setting == kGreater && rt < st) {
          records::PutFieldText(r, f.span, std::string(st));
        } else if (f.setting == kSmaller && st < rt) {
          records::PutFieldText(r, f.span, std::string(st));
        } else if (f.setting == kAddNext || f.setting == kSubtractNext) {
          const int64_t a = records::FixedOfText(rt);
          const int64_t b = records::FixedOfText(st);
          const int64_t v = f.setting == kAddNext ? a + b : a - b;
          if (!FitsField(v, f.size, f.decimals)) {
            out.tooSmall = f.field;
            out.kept.clear();
            return out;
          }
          PutNumber(r, f, v);
        }
      }
      const std::string now = key.Of(r.data());
      if (now != before) {
        remove(before, l);
        insert(now, l);
      }
      // The taken record is deleted, and a later leader still compares it, as it is now.
      taken = true;
      s[1] = records::kDeletedByte;
      sKey = key.Of(s.data());
      after = l + 1;
    }
    if (!taken) {
      leads[p] = true;
      insert(sKey, p);
    }
  }

  // A leader that took the text of a deleted record into its first position is deleted.
  for (const auto& [p, rec] : changed) {
    if (records::IsDeleted(rec)) leads[p] = false;
  }
  LayOutTexts(out, fields);
  for (size_t p = 0; p < order.size(); ++p) {
    if (!leads[p]) continue;
    out.kept.push_back(order[p]);
    const auto it = changed.find(p);
    if (it == changed.end()) {
      out.changedAt.push_back(kUnchanged);
      continue;
    }
    out.changedAt.push_back(static_cast<uint32_t>(out.texts.size() / out.textWidth));
    for (const records::FieldSpan span : out.spans) {
      const std::string_view now = TextOf(it->second.data(), span);
      out.texts.insert(out.texts.end(), now.begin(), now.end());
    }
  }
  out.dropped = order.size() - out.kept.size();
  return out;
}

}  // namespace

records::DataRecord CompressOutcome::At(const records::RecordArray& records, size_t k) const {
  records::DataRecord rec;
  std::memcpy(rec.data(), records[kept[k]].data(), rec.size());
  if (changedAt[k] == kUnchanged) return rec;
  const uint8_t* text = texts.data() + changedAt[k] * textWidth;
  for (const records::FieldSpan span : spans) {
    const auto width = static_cast<size_t>(span.Width());
    std::memcpy(rec.data() + span.start, text, width);
    text += width;
  }
  return rec;
}

CompressKey CompressKeyOf(const records::DataFileDefinition& def, int first, int second) {
  return {records::FieldBounds(def, first), records::FieldBounds(def, second)};
}

bool FitsField(int64_t value, int size, int decimals) {
  if (size <= 0) return false;
  auto below = [](int64_t v, int digits) {
    if (digits > 18) return true;
    return v < kit::ScaleFactor(digits);
  };
  if (value >= 0) return below(value, size + decimals);
  return size >= 2 && below(-value, size - 1 + decimals);
}

CompressOutcome Compress(const records::RecordArray& records, const std::vector<uint32_t>& order,
                         const CompressKey& key, const std::vector<WorkingField>& fields,
                         kit::Pass* pass) {
  const KeyRanges ranges(key);
  std::vector<WorkingField> used;
  bool moving = false;
  for (const WorkingField& f : fields) {
    if (!IsOperation(f.setting)) continue;
    used.push_back(f);
    moving = moving || ranges.Covers(f.span);
  }
  CompressOutcome out = moving ? CompressStepByStep(records, order, ranges, used, pass)
                               : CompressByTable(records, order, ranges, used, pass);
  if (pass != nullptr && !out.cancelled) pass->NextStage();
  return out;
}

}  // namespace runner
