#include "runner/sort_work.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <numeric>
#include <utility>

#include "records/field_kind.h"
#include "runner/field_forms.h"
#include "runner/pieces.h"

namespace runner {
namespace {

// The date "MM-DD-YY" read year, month, day: characters 7, 8, 3, 1, 2, 6, 4, 5.
constexpr std::array<int, 8> kDateOrder = {6, 7, 2, 0, 1, 5, 3, 4};

// Below this many records a range is sorted by comparisons instead of radix passes.
constexpr size_t kRadixFrom = 512;

// Twelve bytes without padding: the radix passes move a third less memory.
struct __attribute__((packed)) Entry {
  uint64_t chunk;  // eight key bytes, the first the most significant
  uint32_t pos;    // position in the present order
};
static_assert(sizeof(Entry) == 12);

// The keys of the records in their present order, side by side, taken in one pass over the
// records so that the sort itself reads only this compact copy. A key of several parts holds
// them one after the other, the first the most significant. A date part is stored in its
// year-first order.
class Keys {
 public:
  // Taking the keys, which reads every record, is the first half of what a sort's pass shows.
  Keys(const records::RecordArray& records, const std::vector<uint32_t>& order,
       std::initializer_list<SortKey> parts, kit::Pass* pass) {
    struct Part {
      size_t start;
      size_t width;
      bool date;
    };
    std::vector<Part> layout;
    for (const SortKey& key : parts) {
      const size_t w = static_cast<size_t>(key.span.Width());
      layout.push_back(
          {static_cast<size_t>(key.span.start), w, key.date && w == records::kDateSize});
      width_ += w;
    }
    // Room to read a whole chunk past the last key; every other byte is written below.
    const size_t n = order.size();
    bytes_.reset(new uint8_t[n * width_ + 8]);
    std::memset(bytes_.get() + n * width_, 0, 8);
    // In pieces of the order side by side. The order is at random after an earlier sort: ask
    // for the coming records early.
    const Pieces pieces(n, Pieces::For(n));
    PieceStop stop(pass);
    pieces.Each([&](size_t t, size_t from, size_t to) {
      uint8_t* out = bytes_.get() + from * width_;
      constexpr size_t kAhead = 16;
      for (size_t k = from; k < to; ++k) {
        if (!stop.GoOn(t, k - from, 2 * (to - from))) return;
        if (k + kAhead < to) {
          __builtin_prefetch(records[order[k + kAhead]].data() + layout[0].start);
        }
        const uint8_t* rec = records[order[k]].data();
        for (const Part& part : layout) {
          const uint8_t* field = rec + part.start;
          if (part.date) {
            for (size_t i = 0; i < kDateOrder.size(); ++i) out[i] = field[kDateOrder[i]];
          } else {
            std::memcpy(out, field, part.width);
          }
          out += part.width;
        }
      }
    });
    cancelled_ = stop.Stopped();
  }

  bool Cancelled() const { return cancelled_; }
  size_t Width() const { return width_; }
  const uint8_t* Key(uint32_t pos) const { return bytes_.get() + pos * width_; }

  // Key bytes offset .. offset + 7 as one number; past the key's end the bytes count as 0,
  // the same for every key.
  uint64_t Chunk(uint32_t pos, size_t offset) const {
    uint64_t v;
    std::memcpy(&v, Key(pos) + offset, 8);
    v = __builtin_bswap64(v);
    const size_t n = width_ - offset;
    return n >= 8 ? v : v & ~(~uint64_t{0} >> (8 * n));
  }

 private:
  size_t width_ = 0;
  std::unique_ptr<uint8_t[]> bytes_;
  bool cancelled_ = false;
};

bool AllBytes(const uint8_t* key, size_t width, uint8_t byte) {
  for (size_t i = 0; i < width; ++i) {
    if (key[i] != byte) return false;
  }
  return true;
}

// A key that sorts before a key of blanks: the sweep of step 1 then takes more than the blank
// keys.
bool BelowBlanks(const uint8_t* key, size_t width) {
  for (size_t i = 0; i < width; ++i) {
    if (key[i] != ' ') return key[i] < ' ';
  }
  return false;
}

// The second half of a sort's pass, sorting the n keys taken: `part` of `whole` done. False
// when the user cancelled.
struct SortProgress {
  kit::Pass* pass = nullptr;
  uint64_t n = 0;
  bool At(uint64_t part, uint64_t whole) const {
    return pass == nullptr || pass->At(n + n * part / whole, 2 * n);
  }
};

// Stable LSD radix sort of the entries by chunk, a byte at a time; bytes that are the same in
// every entry (the leading blanks of a numeric field, say) cost no pass. Its passes are the
// first half of the progress shown.
bool RadixSort(Entry* entries, Entry* scratch, size_t n, const SortProgress& progress) {
  std::vector<std::array<uint32_t, 256>> counts(8);
  for (auto& c : counts) c.fill(0);
  for (size_t i = 0; i < n; ++i) {
    const uint64_t v = entries[i].chunk;
    for (int b = 0; b < 8; ++b) ++counts[static_cast<size_t>(b)][(v >> (8 * b)) & 0xFF];
  }
  Entry* from = entries;
  Entry* to = scratch;
  for (int b = 0; b < 8; ++b) {
    auto& c = counts[static_cast<size_t>(b)];
    const int shift = 8 * b;
    if (c[(from[0].chunk >> shift) & 0xFF] == n) continue;
    uint32_t at = 0;
    for (uint32_t& slot : c) at += std::exchange(slot, at);
    for (size_t i = 0; i < n; ++i) to[c[(from[i].chunk >> shift) & 0xFF]++] = from[i];
    std::swap(from, to);
    if (!progress.At(static_cast<uint64_t>(b + 1), 16)) return false;
  }
  if (from != entries) std::memcpy(entries, from, n * sizeof(Entry));
  return true;
}

// Sorts the entries, whose chunks hold key bytes offset .. offset + 7, stably by their key
// bytes from offset on; runs that tie on eight bytes are sorted further by the next eight. The
// whole range (offset 0) reports its progress; false when the user cancelled.
bool SortRange(Entry* entries, Entry* scratch, size_t n, size_t offset, const Keys& keys,
               const SortProgress& progress = {}) {
  if (n >= kRadixFrom) {
    if (!RadixSort(entries, scratch, n, progress)) return false;
  } else {
    // The positions are all different: in order of them where the chunks tie, which is the
    // stable order, reached without the buffer of a stable sort.
    std::sort(entries, entries + n, [](const Entry& a, const Entry& b) {
      return a.chunk < b.chunk || (a.chunk == b.chunk && a.pos < b.pos);
    });
  }
  if (offset + 8 >= keys.Width()) return true;
  uint64_t asked = 0;
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && entries[j].chunk == entries[i].chunk) ++j;
    if (j - i > 1) {
      for (size_t k = i; k < j; ++k) entries[k].chunk = keys.Chunk(entries[k].pos, offset + 8);
      SortRange(entries + i, scratch + i, j - i, offset + 8, keys);
    }
    i = j;
    if (i / kit::kPassStride != asked) {
      asked = i / kit::kPassStride;
      if (!progress.At(n + i, 2 * n)) return false;
    }
  }
  return true;
}

}  // namespace

SortKey SortKeyOf(const records::DataFileDefinition& def, int field) {
  SortKey key;
  key.span = records::FieldBounds(def, field);
  key.date = field >= 1 && field <= records::kMaxFields &&
             def.field(field).kind == records::kDateKind && key.span.Width() == records::kDateSize;
  return key;
}

WorkOrder WorkOrder::Identity(size_t count) {
  WorkOrder order;
  order.shown.resize(count);
  std::iota(order.shown.begin(), order.shown.end(), 0u);
  return order;
}

std::vector<uint32_t> WorkOrder::AllRecords() const {
  std::vector<uint32_t> all = shown;
  all.insert(all.end(), leftOut.begin(), leftOut.end());
  return all;
}

bool SortWork(const records::RecordArray& records, const SortKey& key, WorkOrder& order,
              kit::Pass* pass) {
  const size_t n = order.shown.size();
  const size_t w = static_cast<size_t>(key.span.Width());
  if (n == 0 || w == 0) return true;
  const Keys keys(records, order.shown, {key}, pass);
  if (keys.Cancelled()) return false;

  // Step 1: the sweep of keys at or below the threshold.
  std::vector<uint32_t> sorted;
  sorted.reserve(n);
  std::vector<Entry> rest;
  rest.reserve(n);
  std::vector<uint8_t> threshold(w, ' ');
  for (uint32_t pos = 0; pos < n; ++pos) {
    const uint8_t* k = keys.Key(pos);
    // The threshold never rises above blanks, so a key that starts above blank is above it.
    if (k[0] <= ' ' && std::memcmp(k, threshold.data(), w) <= 0) {
      sorted.push_back(pos);
      std::memcpy(threshold.data(), k, w);
    } else {
      rest.push_back({keys.Chunk(pos, 0), pos});
    }
  }

  // Step 2: the others by key.
  {
    std::vector<Entry> scratch(rest.size());
    if (!SortRange(rest.data(), scratch.data(), rest.size(), 0, keys, {pass, n})) return false;
  }

  // Step 3: keys of all FEh aside.
  const std::vector<uint8_t> high(w, records::kDeletedByte);
  constexpr uint64_t kHighTop = uint64_t{records::kDeletedByte} << 56;
  std::vector<uint32_t> aside;
  for (const Entry& e : rest) {
    const bool allFeh = (e.chunk & (uint64_t{0xFF} << 56)) == kHighTop &&
                        std::memcmp(keys.Key(e.pos), high.data(), w) == 0;
    (allFeh ? aside : sorted).push_back(e.pos);
  }

  for (uint32_t pos : aside) order.leftOut.push_back(order.shown[pos]);
  for (uint32_t& pos : sorted) pos = order.shown[pos];
  order.shown.swap(sorted);
  return true;
}

bool SortWork(const records::RecordArray& records, const SortKey& minor, const SortKey& major,
              WorkOrder& order, kit::Pass* pass) {
  const size_t n = order.shown.size();
  const size_t wMinor = static_cast<size_t>(minor.span.Width());
  const size_t wMajor = static_cast<size_t>(major.span.Width());
  if (n == 0 || wMinor == 0 || wMajor == 0) {
    return SortWork(records, minor, order, pass) && SortWork(records, major, order, pass);
  }
  // Both keys at once, the major first, in one pass over the records in their present order.
  const Keys keys(records, order.shown, {major, minor}, pass);
  if (keys.Cancelled()) return false;

  // When no key sorts below blanks, the sweep of step 1 takes just the blank keys, which sort
  // first anyway: each pass is then a plain stable sort, and the two passes one sort by the major
  // key, then the minor, then the present order. The records a pass leaves out are put aside as
  // it would: those of the minor pass in their present order, then those of the major pass in
  // the minor order, which the combined order gives them as their major keys are all the same.
  std::vector<Entry> rest;
  rest.reserve(n);
  std::vector<uint32_t> asideMinor;
  // Marked here, in order: after the sort an entry's chunk may hold later bytes of its key.
  std::vector<bool> majorHigh(n, false);
  for (uint32_t pos = 0; pos < n; ++pos) {
    const uint8_t* k = keys.Key(pos);
    if ((k[0] <= ' ' && BelowBlanks(k, wMajor)) ||
        (k[wMajor] <= ' ' && BelowBlanks(k + wMajor, wMinor))) {
      // The sweep's order depends on where such keys lie: the passes one after the other.
      return SortWork(records, minor, order, pass) && SortWork(records, major, order, pass);
    }
    if (k[wMajor] == records::kDeletedByte && AllBytes(k + wMajor, wMinor, records::kDeletedByte)) {
      asideMinor.push_back(pos);
    } else {
      rest.push_back({keys.Chunk(pos, 0), pos});
      majorHigh[pos] = k[0] == records::kDeletedByte && AllBytes(k, wMajor, records::kDeletedByte);
    }
  }
  {
    std::vector<Entry> scratch(rest.size());
    if (!SortRange(rest.data(), scratch.data(), rest.size(), 0, keys, {pass, n})) return false;
  }
  std::vector<uint32_t> sorted;
  sorted.reserve(rest.size());
  std::vector<uint32_t> asideMajor;
  for (const Entry& e : rest) (majorHigh[e.pos] ? asideMajor : sorted).push_back(e.pos);
  for (uint32_t pos : asideMinor) order.leftOut.push_back(order.shown[pos]);
  for (uint32_t pos : asideMajor) order.leftOut.push_back(order.shown[pos]);
  for (uint32_t& pos : sorted) pos = order.shown[pos];
  order.shown.swap(sorted);
  return true;
}

}  // namespace runner
