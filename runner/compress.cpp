#include "runner/compress.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kit/fixed_point.h"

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
    return std::memcmp(a, b, static_cast<size_t>(aEnd + 1)) == 0 &&
           (bEnd < bStart ||
            std::memcmp(a + bStart, b + bStart, static_cast<size_t>(bEnd - bStart + 1)) == 0);
  }
};

uint64_t Mix(uint64_t h, const uint8_t* p, size_t n) {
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

uint64_t HashOf(const KeyRanges& k, const uint8_t* rec) {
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

// One entry of the table of leaders: the leader's record and its key's hash. Eight bytes, so
// that a large table takes few cache lines and pages.
struct Slot {
  uint32_t record = kEmpty;
  uint32_t hash = 0;
};

class LeaderTable {
 public:
  LeaderTable() : slots_(kFirstCapacity) {}
  size_t Mask() const { return slots_.size() - 1; }
  const Slot* Data() const { return slots_.data(); }

  // The leader whose key is the record's, or the empty slot where the record goes.
  template <typename Same>
  Slot& Find(uint64_t hash, const Same& same) {
    const size_t mask = Mask();
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.record == kEmpty) return slot;
      if (slot.hash == static_cast<uint32_t>(hash) && same(slot.record)) return slot;
    }
  }
  // Room for `count` leaders without growing on the way.
  void Reserve(size_t count) {
    while (slots_.size() < count * 2) Grow();
  }
  // Fills an empty slot found by Find; the slot may move when the table grows.
  void Fill(Slot& slot, uint32_t record, uint64_t hash) {
    slot.record = record;
    slot.hash = static_cast<uint32_t>(hash);
    if (++used_ * 2 > slots_.size()) Grow();
  }

 private:
  // Few groups keep a table that stays in the cache; it grows as the groups come.
  static constexpr size_t kFirstCapacity = 4096;

  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const size_t mask = Mask();
    for (const Slot& s : old) {
      if (s.record == kEmpty) continue;
      size_t at = s.hash & mask;
      while (slots_[at].record != kEmpty) at = (at + 1) & mask;
      slots_[at] = s;
    }
  }

  std::vector<Slot> slots_;
  size_t used_ = 0;
};

// Keys that never change: one leader per key, found in a table by hash.
CompressOutcome Cancelled() {
  CompressOutcome none;
  none.cancelled = true;
  return none;
}

CompressOutcome CompressByTable(const records::RecordArray& records,
                                const std::vector<uint32_t>& order, const KeyRanges& key,
                                const std::vector<WorkingField>& fields, kit::Pass* pass) {
  CompressOutcome out;
  LeaderTable table;

  // What each leader that took records has gathered so far, per working field: the winning
  // text (greater, smaller), kept here so that it is compared without going back to its record,
  // and the running value (sums).
  const size_t per = fields.size();
  std::vector<size_t> textAt(per, 0);
  size_t textBytes = 0;
  std::vector<FieldRange> ranges(per, FieldRange{0, 0});
  for (size_t j = 0; j < per; ++j) {
    textAt[j] = textBytes;
    if (fields[j].setting == kGreater || fields[j].setting == kSmaller) {
      textBytes += static_cast<size_t>(fields[j].span.Width());
    } else {
      ranges[j] = RangeOf(fields[j]);
    }
  }
  // Per record that leads a group: its place among the leaders and the number of what it has
  // gathered (kEmpty until it takes a record).
  std::vector<uint32_t> placeOf(records.Size(), kEmpty);
  std::vector<uint32_t> stateOf(records.Size(), kEmpty);
  std::vector<uint32_t> gathering;  // the leaders that took records, by state number
  std::vector<int64_t> value;
  std::vector<uint8_t> text;
  std::vector<uint32_t> leaders;

  // The hashes are worked out a few records ahead, so that the table's slot is on its way.
  constexpr size_t kAhead = 32;
  uint64_t ahead[kAhead] = {};
  // When most of the first records lead groups of their own, most records will: the table takes
  // its full size at once instead of growing step by step.
  constexpr size_t kSample = 4096;
  auto hashAt = [&](size_t k) { return HashOf(key, records[order[k]].data()); };
  for (size_t k = 0; k < std::min(kAhead, order.size()); ++k) ahead[k] = hashAt(k);

  for (size_t k = 0; k < order.size(); ++k) {
    if (!kit::PassAt(pass, k, order.size())) return Cancelled();
    if (k == kSample && leaders.size() * 2 > kSample) table.Reserve(order.size());
    const uint64_t h = ahead[k % kAhead];
    if (k + kAhead < order.size()) {
      const uint64_t next = hashAt(k + kAhead);
      ahead[k % kAhead] = next;
      __builtin_prefetch(table.Data() + (next & table.Mask()));
    }
    const uint32_t s = order[k];
    const uint8_t* rec = records[s].data();
    Slot& slot =
        table.Find(h, [&](uint32_t leader) { return key.Equal(records[leader].data(), rec); });
    if (slot.record == kEmpty) {
      placeOf[s] = static_cast<uint32_t>(leaders.size());
      table.Fill(slot, s, h);
      leaders.push_back(s);
      continue;
    }
    const uint32_t leader = slot.record;
    if (stateOf[leader] == kEmpty) {
      stateOf[leader] = static_cast<uint32_t>(gathering.size());
      gathering.push_back(leader);
      const uint8_t* lead = records[leader].data();
      value.resize(value.size() + per, 0);
      text.resize(text.size() + textBytes);
      const size_t state = stateOf[leader];
      for (size_t j = 0; j < per; ++j) {
        const records::FieldSpan span = fields[j].span;
        if (fields[j].setting == kGreater || fields[j].setting == kSmaller) {
          std::memcpy(text.data() + state * textBytes + textAt[j], lead + span.start,
                      static_cast<size_t>(span.Width()));
        } else {
          value[state * per + j] = ValueOf(lead, span);
        }
      }
    }
    const size_t state = stateOf[leader];
    for (size_t j = 0; j < per; ++j) {
      const WorkingField& f = fields[j];
      const auto width = static_cast<size_t>(f.span.Width());
      uint8_t* won = text.data() + state * textBytes + textAt[j];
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
          int64_t& sum = value[state * per + j];
          sum = f.setting == kAddNext ? sum + v : sum - v;
          if (sum < ranges[j].lowest || sum > ranges[j].highest) {
            out.tooSmall = f.field;
            return out;
          }
          break;
        }
        default: break;
      }
    }
  }

  out.changedAt.assign(leaders.size(), kUnchanged);
  out.changed.resize(gathering.size());
  for (size_t state = 0; state < gathering.size(); ++state) {
    const uint32_t leader = gathering[state];
    records::DataRecord& rec = out.changed[state];
    out.changedAt[placeOf[leader]] = static_cast<uint32_t>(state);
    std::memcpy(rec.data(), records[leader].data(), rec.size());
    for (size_t j = 0; j < per; ++j) {
      const WorkingField& f = fields[j];
      if (f.setting == kGreater || f.setting == kSmaller) {
        std::memcpy(rec.data() + f.span.start, text.data() + state * textBytes + textAt[j],
                    static_cast<size_t>(f.span.Width()));
      } else if (f.setting == kAddNext || f.setting == kSubtractNext) {
        PutNumber(rec, f, value[state * per + j]);
      }
    }
  }
  out.kept = std::move(leaders);
  out.dropped = order.size() - out.kept.size();
  return out;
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
  for (size_t p = 0; p < order.size(); ++p) {
    if (!leads[p]) continue;
    out.kept.push_back(order[p]);
    const auto it = changed.find(p);
    if (it == changed.end()) {
      out.changedAt.push_back(kUnchanged);
    } else {
      out.changedAt.push_back(static_cast<uint32_t>(out.changed.size()));
      out.changed.push_back(it->second);
    }
  }
  out.dropped = order.size() - out.kept.size();
  return out;
}

}  // namespace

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
