#include "runner/sort_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "records/data_record.h"
#include "runner/work_records.h"

using namespace records;
using namespace runner;

namespace {

// The old way of sorting, kept as the model of the order: one pass over the remaining records
// per distinct key, taking every record whose key is at most the current key, the current key
// becoming the key taken. Gives the indices of the records in output order; records it never
// takes (keys of all FEh and above) are not in it.
std::vector<uint32_t> PassPerKeyOrder(const std::vector<std::string>& keys) {
  if (keys.empty()) return {};
  const size_t width = keys[0].size();
  const std::string low(width, ' ');
  const std::string high(width, '\xFE');
  std::vector<uint32_t> holding(keys.size());
  for (uint32_t i = 0; i < keys.size(); ++i) holding[i] = i;
  std::vector<uint32_t> out;
  std::string next = low;
  while (CompareTexts(next, high) < 0) {
    std::string current = next;
    next = high;
    std::vector<uint32_t> written;
    for (uint32_t i : holding) {
      std::string k = keys[i];
      if (CompareTexts(k, current) <= 0) {
        current = k;
        out.push_back(i);
        k = high;
      } else {
        written.push_back(i);
      }
      if (CompareTexts(k, next) < 0) next = k;
    }
    holding = written;
  }
  return out;
}

std::string DateOrder(const std::string& d) {
  return {d[6], d[7], d[2], d[0], d[1], d[5], d[3], d[4]};
}

// Work records whose text holds the key at positions 1..width and a tag after it.
struct Work {
  WorkRecords records;
  std::vector<std::string> keys;
  FieldSpan keySpan;
  FieldSpan tagSpan;
};

Work MakeWork(const std::vector<std::string>& keys) {
  Work work;
  const int width = keys.empty() ? 1 : static_cast<int>(keys[0].size());
  work.keySpan = {1, width};
  work.tagSpan = {width + 1, width + 6};
  work.keys = keys;
  for (size_t i = 0; i < keys.size(); ++i) {
    DataRecord rec = NewRecord();
    PutFieldText(rec, work.keySpan, keys[i]);
    std::string tag = std::to_string(i);
    PutFieldText(rec, work.tagSpan, tag + std::string(6 - tag.size(), ' '));
    work.records.Append(rec);
  }
  return work;
}

// The model's order on a present order of the work, with keys above all FEh, which the model
// never takes but our sort keeps, after the rest by ascending key.
std::vector<uint32_t> ModelOrder(const Work& work, const std::vector<uint32_t>& present,
                                 bool date) {
  std::vector<std::string> keys;
  for (uint32_t i : present) keys.push_back(date ? DateOrder(work.keys[i]) : work.keys[i]);
  std::vector<uint32_t> out;
  for (uint32_t p : PassPerKeyOrder(keys)) out.push_back(present[p]);
  const std::string high(keys.empty() ? 0 : keys[0].size(), '\xFE');
  std::vector<uint32_t> above;
  for (uint32_t p = 0; p < keys.size(); ++p) {
    if (CompareTexts(keys[p], high) > 0) above.push_back(p);
  }
  std::stable_sort(above.begin(), above.end(),
                   [&](uint32_t a, uint32_t b) { return CompareTexts(keys[a], keys[b]) < 0; });
  for (uint32_t p : above) out.push_back(present[p]);
  return out;
}

std::vector<uint32_t> AllFeh(const Work& work, const std::vector<uint32_t>& present) {
  std::vector<uint32_t> out;
  for (uint32_t i : present) {
    if (work.keys[i] == std::string(work.keys[i].size(), '\xFE')) out.push_back(i);
  }
  return out;
}

// Record numbers (from 1) of an order, as a readable text "3 1 2".
std::string Numbers(const std::vector<uint32_t>& order) {
  std::string s;
  for (uint32_t i : order) s += (s.empty() ? "" : " ") + std::to_string(i + 1);
  return s;
}

}  // namespace

TEST(SortWork, OrdersLikeThePassPerKeyMethod) {
  // clang-format off
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    bool date;
    const char* shown;    // record numbers from 1, in sorted order
    const char* leftOut;
  } cases[] = {
      {"ties keep their order", {"B", "A", "B", "A", "C"}, false, "2 4 1 3 5", ""},
      {"blanks first", {"B ", "  ", "A ", "  "}, false, "2 4 3 1", ""},
      {"numbers right-aligned", {" 20", "100", "  5", " 20"}, false, "3 1 4 2", ""},
      {"prefix ties beyond eight bytes",
       {"AAAAAAAAAC", "AAAAAAAAAB", "AAAAAAAAAC", "AAAAAAAAAA"}, false, "4 2 1 3", ""},
      // Keys below blank are taken in the first sweep while each is <= the one before.
      {"bytes below blank", {"B", "\x01", " ", std::string(1, '\0'), "\x02"}, false, "2 4 5 3 1",
       ""},
      {"a blank after a lower key waits", {"\x01", " ", "A"}, false, "1 2 3", ""},
      {"a tab before blanks", {"A ", " \t", "  "}, false, "2 3 1", ""},
      {"dates across years",
       {"01-01-90", "12-31-89", "06-15-85", "01-01-00", "02-01-90", "01-02-90"}, true,
       "4 3 2 1 6 5", ""},
      {"a blank date first", {"03-01-88", "        ", "02-29-88"}, true, "2 3 1", ""},
      {"dates as text when not a date field", {"12-31-89", "01-01-90"}, false, "2 1", ""},
      {"all-FEh keys are left out in their order",
       {"\xFE\xFE", "AB", "\xFE\xFE", "  ", "\376A"}, false, "4 2 5", "1 3"},
      {"keys above FEh stay, at the end", {"\xFF", "\xFE", "A", "\xFF"}, false, "3 1 4", "2"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Work work = MakeWork(c.keys);
    WorkOrder order = WorkOrder::Identity(c.keys.size());
    SortWork(work.records, {work.keySpan, c.date}, order);
    EXPECT_EQ(Numbers(order.shown), c.shown);
    EXPECT_EQ(Numbers(order.leftOut), c.leftOut);
    EXPECT_EQ(order.shown, ModelOrder(work, WorkOrder::Identity(c.keys.size()).shown, c.date));
  }
}

TEST(SortWork, AKeyOfNoWidthLeavesTheOrderAsItIs) {
  const Work work = MakeWork({"B", "A", "\xFE"});
  WorkOrder order = WorkOrder::Identity(3);
  SortWork(work.records, {FieldSpan{}, false}, order);  // no field
  EXPECT_EQ(Numbers(order.shown), "1 2 3");
  SortWork(work.records, {FieldSpan{5, 4}, false}, order);  // a field of size 0
  EXPECT_EQ(Numbers(order.shown), "1 2 3");
  EXPECT_TRUE(order.leftOut.empty());
}

TEST(SortWork, SortKeyOfTakesTheDateOrderOnlyForDateFields) {
  DataFileDefinition def = NewDataFileDefinition();
  def.field(1) = {LString<15>::of("WHEN"), 'D', 8, 0};
  def.field(2) = {LString<15>::of("CODE"), 'A', 8, 0};
  def.field(3) = {LString<15>::of("ODD"), 'D', 6, 0};
  EXPECT_TRUE(SortKeyOf(def, 1).date);
  EXPECT_EQ(SortKeyOf(def, 1).span, (FieldSpan{1, 8}));
  EXPECT_FALSE(SortKeyOf(def, 2).date);
  EXPECT_FALSE(SortKeyOf(def, 3).date);
  EXPECT_EQ(SortKeyOf(def, 0).span.Width(), 0);
}

TEST(SortWork, TwoCallsOrderByTheMajorKeyThenTheMinor) {
  // Quantity (minor) then name (major): by name, and by quantity within a name.
  DataFileDefinition def = NewDataFileDefinition();
  def.field(1) = {LString<15>::of("QTY"), 'N', 3, 0};
  def.field(2) = {LString<15>::of("NAME"), 'A', 4, 0};
  const char* rows[] = {" 20BOLT", "  5NUT ", "  7BOLT", " 20NUT ", "  5BOLT"};
  WorkRecords records;
  for (const char* row : rows) {
    DataRecord rec = NewRecord();
    PutFieldText(rec, {1, 7}, row);
    records.Append(rec);
  }
  WorkOrder order = WorkOrder::Identity(records.Size());
  SortWork(records, SortKeyOf(def, 1), order);
  SortWork(records, SortKeyOf(def, 2), order);
  std::vector<std::string> got;
  for (uint32_t i : order.shown) got.push_back(FieldText(records[i], {1, 7}));
  EXPECT_EQ(got, (std::vector<std::string>{"  5BOLT", "  7BOLT", " 20BOLT", "  5NUT ", " 20NUT "}));
}

TEST(SortWork, RandomKeysSortLikeTheModelInOneAndTwoCalls) {
  std::mt19937 random(20240611);
  const std::string alphabet = std::string("\x00\x1F AB0\xFE\xFF", 8);
  const int widths[] = {1, 2, 3, 9, 17};
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const bool date = round % 5 == 4;
    const int width = date ? 8 : widths[round % 5];
    // Mostly small inputs; now and then one large enough for the radix passes.
    const size_t n = round % 7 == 0 ? 3000 : std::uniform_int_distribution<size_t>(0, 60)(random);
    // A few symbols per input, so that keys tie often.
    std::string symbols;
    for (int s = 0; s < 3; ++s) {
      symbols += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
    }
    auto key = [&] {
      std::string k;
      if (date) {
        static const char* dates[] = {"01-01-90", "12-31-89", "06-15-85",
                                      "01-01-00", "        ", "\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE",
                                      "02-29-88", "01-02-90"};
        return std::string(dates[std::uniform_int_distribution<int>(0, 7)(random)]);
      }
      for (int i = 0; i < width; ++i) {
        k += symbols[std::uniform_int_distribution<size_t>(0, symbols.size() - 1)(random)];
      }
      return k;
    };
    std::vector<std::string> keys;
    for (size_t i = 0; i < n; ++i) keys.push_back(key());
    const Work work = MakeWork(keys);

    WorkOrder order = WorkOrder::Identity(n);
    SortWork(work.records, {work.keySpan, date}, order);
    const std::vector<uint32_t> identity = WorkOrder::Identity(n).shown;
    ASSERT_EQ(order.shown, ModelOrder(work, identity, date));
    ASSERT_EQ(order.leftOut, AllFeh(work, identity));

    // A second call on the tag field, whose texts are all distinct and start with a digit,
    // takes the sorted order as its present order.
    const std::vector<uint32_t> first = order.shown;
    SortWork(work.records, {work.tagSpan, false}, order);
    std::vector<uint32_t> byTag = first;
    std::sort(byTag.begin(), byTag.end(), [&](uint32_t a, uint32_t b) {
      return CompareTexts(FieldView(work.records[a], work.tagSpan),
                          FieldView(work.records[b], work.tagSpan)) < 0;
    });
    ASSERT_EQ(order.shown, byTag);

    // And a second call on the key itself keeps the first call's order.
    WorkOrder again = WorkOrder::Identity(n);
    SortWork(work.records, {work.keySpan, date}, again);
    SortWork(work.records, {work.keySpan, date}, again);
    ASSERT_EQ(again.shown, ModelOrder(work, ModelOrder(work, identity, date), date));
    ASSERT_EQ(again.AllRecords().size(), n);
  }
}

TEST(SortWork, TwoKeysInOneCallOrderAsTwoCalls) {
  // Both keys drawn from a few symbols, so that they tie often; some rounds without bytes below
  // blank (one combined sort), others with them (the passes one after the other).
  std::mt19937 random(20250105);
  const std::string withLow = std::string("\x00\x1F AB0\xFE\xFF", 8);
  const std::string withoutLow = std::string(" AB0\xFE\xFF", 6);
  const char* dates[] = {"01-01-90", "12-31-89", "        ", "\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE",
                         "02-29-88"};
  const int widths[] = {1, 3, 9, 8, 17};
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const std::string& alphabet = round % 3 == 0 ? withLow : withoutLow;
    const int minorWidth = widths[round % 5];
    const int majorWidth = widths[(round / 5) % 5];
    const bool minorDate = minorWidth == 8 && round % 2 == 0;
    const bool majorDate = majorWidth == 8 && round % 4 < 2;
    const size_t n = round % 7 == 0 ? 3000 : std::uniform_int_distribution<size_t>(0, 60)(random);
    std::string symbols;
    for (int s = 0; s < 3; ++s) {
      symbols += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
    }
    auto key = [&](int width, bool date) {
      if (date) return std::string(dates[std::uniform_int_distribution<int>(0, 4)(random)]);
      std::string k;
      for (int i = 0; i < width; ++i) {
        k += symbols[std::uniform_int_distribution<size_t>(0, symbols.size() - 1)(random)];
      }
      return k;
    };
    const FieldSpan minorSpan{1, minorWidth};
    const FieldSpan majorSpan{minorWidth + 1, minorWidth + majorWidth};
    WorkRecords records;
    for (size_t i = 0; i < n; ++i) {
      DataRecord rec = NewRecord();
      PutFieldText(rec, minorSpan, key(minorWidth, minorDate));
      PutFieldText(rec, majorSpan, key(majorWidth, majorDate));
      records.Append(rec);
    }
    const SortKey minor{minorSpan, minorDate};
    const SortKey major{majorSpan, majorDate};
    WorkOrder twoCalls = WorkOrder::Identity(n);
    SortWork(records, minor, twoCalls);
    SortWork(records, major, twoCalls);
    WorkOrder oneCall = WorkOrder::Identity(n);
    SortWork(records, minor, major, oneCall);
    ASSERT_EQ(oneCall.shown, twoCalls.shown);
    ASSERT_EQ(oneCall.leftOut, twoCalls.leftOut);
  }
}

TEST(SortWork, TwoKeysInOneCallWithAKeyOfNoWidthSortByTheOther) {
  const Work work = MakeWork({"B", "A", "\xFE", "A"});
  for (const bool minorMissing : {false, true}) {
    SCOPED_TRACE(minorMissing);
    WorkOrder order = WorkOrder::Identity(4);
    const SortKey none{FieldSpan{}, false};
    const SortKey key{work.keySpan, false};
    SortWork(work.records, minorMissing ? none : key, minorMissing ? key : none, order);
    EXPECT_EQ(Numbers(order.shown), "2 4 1");
    EXPECT_EQ(Numbers(order.leftOut), "3");
  }
}

TEST(SortWork, ALargeFileSortsInPiecesAsOneStableSort) {
  // No byte below blank and no key of FEh: the order is a stable sort's by the keys, which are
  // taken in pieces of the file side by side and radix sorted.
  std::mt19937 random(3);
  const size_t n = 120000;
  const std::string symbols = " AB0";
  const FieldSpan name{1, 9};
  const FieldSpan when{10, 17};
  WorkRecords records;
  std::vector<std::string> names, dates;
  for (size_t i = 0; i < n; ++i) {
    std::string k;
    for (int c = 0; c < 9; ++c) k += symbols[random() % symbols.size()];
    char d[16];
    std::snprintf(d, sizeof d, "%02d-%02d-%02d", static_cast<int>(random() % 12 + 1),
                  static_cast<int>(random() % 28 + 1),
                  static_cast<int>((random() % 30 + 80) % 100));
    names.push_back(k);
    dates.push_back(d);
    DataRecord rec = NewRecord();
    PutFieldText(rec, name, k);
    PutFieldText(rec, when, d);
    records.Append(rec);
  }
  std::vector<uint32_t> byName = WorkOrder::Identity(n).shown;
  std::stable_sort(byName.begin(), byName.end(),
                   [&](uint32_t a, uint32_t b) { return names[a] < names[b]; });
  WorkOrder one = WorkOrder::Identity(n);
  SortWork(records, {name, false}, one);
  EXPECT_EQ(one.shown, byName);

  std::vector<uint32_t> byDateAndName = WorkOrder::Identity(n).shown;
  std::stable_sort(byDateAndName.begin(), byDateAndName.end(), [&](uint32_t a, uint32_t b) {
    const std::string x = DateOrder(dates[a]), y = DateOrder(dates[b]);
    return x != y ? x < y : names[a] < names[b];
  });
  WorkOrder two = WorkOrder::Identity(n);
  SortWork(records, {name, false}, {when, true}, two);
  EXPECT_EQ(two.shown, byDateAndName);
  EXPECT_TRUE(two.leftOut.empty());
}
