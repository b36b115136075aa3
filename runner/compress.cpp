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
      key.append(reinterpret_cast<const char*>(rec) + bStart, static_cast<size_t>(bEnd - bStart + 1));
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
  while (n >= 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    h = (h ^ v) * kMul;
    h ^= h >> 29;
    p += 8;
    n -= 8;
  }
  uint64_t v = 0;
  std::memcpy(&v, p, n);
  h = (h ^ v ^ (n << 56)) * kMul;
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

// Keys that never change: one leader per key, found in a table of record indices by hash.
CompressOutcome CompressByTable(EditableRecords& store, const std::vector<uint32_t>& order,
                                const KeyRanges& key, const std::vector<WorkingField>& fields) {
  const records::RecordArray records = store.All();
  CompressOutcome out;
  size_t capacity = 16;
  while (capacity < order.size() * 2) capacity *= 2;
  const size_t mask = capacity - 1;
  std::vector<uint32_t> slots(capacity, kEmpty);
  std::vector<uint32_t> hashes(capacity, 0);

  // What each leader that took records has gathered so far, per working field: the record whose
  // text wins (greater, smaller) and the running value (sums).
  const size_t per = fields.size();
  std::vector<uint32_t> stateOf(records.Size(), kEmpty);  // per leader record that took some
  std::vector<uint32_t> gathering;                        // those leaders, by state number
  std::vector<uint32_t> winner;
  std::vector<int64_t> value;
  std::vector<uint32_t> leaders;

  constexpr size_t kAhead = 8;
  std::vector<uint64_t> ahead(kAhead, 0);
  auto hashAt = [&](size_t k) { return HashOf(key, records[order[k]].data()); };
  for (size_t k = 0; k < std::min(kAhead, order.size()); ++k) ahead[k] = hashAt(k);

  for (size_t k = 0; k < order.size(); ++k) {
    const uint64_t h = ahead[k % kAhead];
    if (k + kAhead < order.size()) {
      const uint64_t next = hashAt(k + kAhead);
      ahead[k % kAhead] = next;
      __builtin_prefetch(&slots[next & mask]);
    }
    const uint32_t s = order[k];
    const uint8_t* rec = records[s].data();
    size_t slot = h & mask;
    uint32_t leader = kEmpty;
    for (; slots[slot] != kEmpty; slot = (slot + 1) & mask) {
      if (hashes[slot] == static_cast<uint32_t>(h) && key.Equal(records[slots[slot]].data(), rec)) {
        leader = slots[slot];
        break;
      }
    }
    if (leader == kEmpty) {
      slots[slot] = s;
      hashes[slot] = static_cast<uint32_t>(h);
      leaders.push_back(s);
      continue;
    }
    const bool fresh = stateOf[leader] == kEmpty;
    if (fresh) {
      stateOf[leader] = static_cast<uint32_t>(gathering.size());
      gathering.push_back(leader);
    }
    const size_t base = static_cast<size_t>(stateOf[leader]) * per;
    if (fresh) {
      const uint8_t* lead = records[leader].data();
      winner.resize(base + per, leader);
      value.resize(base + per, 0);
      for (size_t j = 0; j < per; ++j) value[base + j] = ValueOf(lead, fields[j].span);
    }
    for (size_t j = 0; j < per; ++j) {
      const WorkingField& f = fields[j];
      switch (f.setting) {
        case kGreater:
          if (TextOf(records[winner[base + j]].data(), f.span) < TextOf(rec, f.span)) {
            winner[base + j] = s;
          }
          break;
        case kSmaller:
          if (TextOf(rec, f.span) < TextOf(records[winner[base + j]].data(), f.span)) {
            winner[base + j] = s;
          }
          break;
        case kAddNext:
        case kSubtractNext: {
          const int64_t v = ValueOf(rec, f.span);
          int64_t& sum = value[base + j];
          sum = f.setting == kAddNext ? sum + v : sum - v;
          if (!FitsField(sum, f.size, f.decimals)) {
            out.tooSmall = f.field;
            return out;
          }
          break;
        }
        default:
          break;
      }
    }
  }

  for (size_t number = 0; number < gathering.size(); ++number) {
    const uint32_t leader = gathering[number];
    records::DataRecord rec;
    std::memcpy(rec.data(), records[leader].data(), rec.size());
    const size_t base = number * per;
    for (size_t j = 0; j < per; ++j) {
      const WorkingField& f = fields[j];
      if (f.setting == kGreater || f.setting == kSmaller) {
        records::PutFieldText(rec, f.span, TextOf(records[winner[base + j]].data(), f.span));
      } else if (f.setting == kAddNext || f.setting == kSubtractNext) {
        PutNumber(rec, f, value[base + j]);
      }
    }
    store.Set(leader, rec);
  }
  out.kept = std::move(leaders);
  out.dropped = order.size() - out.kept.size();
  return out;
}

// Keys that change as a leader takes records: the old way step by step, each record offered to
// the leaders before it in their order, with the leaders kept by their present keys.
CompressOutcome CompressStepByStep(EditableRecords& store, const std::vector<uint32_t>& order,
                                   const KeyRanges& key, const std::vector<WorkingField>& fields) {
  const records::RecordArray records = store.All();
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

  for (const auto& [p, rec] : changed) {
    store.Set(order[p], rec);
    // A leader that took the text of a deleted record into its first position is deleted.
    if (records::IsDeleted(rec)) leads[p] = false;
  }
  for (size_t p = 0; p < order.size(); ++p) {
    if (leads[p]) out.kept.push_back(order[p]);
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

CompressOutcome Compress(EditableRecords& records, const std::vector<uint32_t>& order,
                         const CompressKey& key, const std::vector<WorkingField>& fields) {
  const KeyRanges ranges(key);
  std::vector<WorkingField> used;
  bool moving = false;
  for (const WorkingField& f : fields) {
    if (!IsOperation(f.setting)) continue;
    used.push_back(f);
    moving = moving || ranges.Covers(f.span);
  }
  return moving ? CompressStepByStep(records, order, ranges, used)
                : CompressByTable(records, order, ranges, used);
}

}  // namespace runner
