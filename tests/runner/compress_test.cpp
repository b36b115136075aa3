#include "runner/compress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kit/fixed_point.h"
#include "runner/field_forms.h"
#include "runner/sort_work.h"
#include "runner/work_records.h"

using namespace records;
using namespace runner;

namespace {

// NAME A3 (1..3), AMOUNT N3 (4..6), CODE A2 (7..8), PRICE N2.1 (9..12).
DataFileDefinition Lines() {
  DataFileDefinition def = NewDataFileDefinition();
  def.field(1) = {LString<15>::of("NAME"), 'A', 3, 0};
  def.field(2) = {LString<15>::of("AMOUNT"), 'N', 3, 0};
  def.field(3) = {LString<15>::of("CODE"), 'A', 2, 0};
  def.field(4) = {LString<15>::of("PRICE"), 'N', 2, 1};
  return def;
}

// Text starts at position 1, as byte 0 is not part of the fields. A short row leaves the remaining
// positions blank, so "ABC  1" has an empty CODE and PRICE.
DataRecord Make(const std::string& text) {
  DataRecord rec = NewRecord();
  PutFieldText(rec, {1, static_cast<int>(text.size())}, text);
  return rec;
}

WorkRecords Work(const std::vector<std::string>& rows) {
  WorkRecords work;
  for (const std::string& r : rows) work.Append(Make(r));
  return work;
}

// The record's text without its trailing blanks.
std::string Text(RecordView rec) {
  std::string text(FieldView(rec, {1, 12}));
  // For an all-blank record the search returns npos, and adding 1 wraps it to 0, which gives an
  // empty string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Pairs are field number and operation. Field numbers count from 1 and the array from 0; fields
// not listed stay 0, meaning they are left alone.
FieldSettings Settings(std::initializer_list<std::pair<int, int>> fields) {
  FieldSettings v{};
  for (auto [field, op] : fields) v[static_cast<size_t>(field - 1)] = static_cast<int16_t>(op);
  return v;
}

// tooSmall is 0 on success, otherwise the number of the field that could not hold its value; kept
// is then empty.
struct Result {
  std::vector<std::string> kept;
  int tooSmall = 0;
};

Result Compressed(const std::vector<std::string>& rows, int first, int second,
                  const FieldSettings& v) {
  const DataFileDefinition def = Lines();
  const WorkRecords work = Work(rows);
  const CompressOutcome out = Compress(work, WorkOrder::Identity(work.Size()).shown,
                                       CompressKeyOf(def, first, second), WorkingFields(def, v));
  Result result{{}, out.tooSmall};
  for (size_t k = 0; k < out.kept.size(); ++k) result.kept.push_back(Text(out.At(work, k)));
  if (out.tooSmall == 0) {
    EXPECT_EQ(out.kept.size() + out.dropped, rows.size());
  }
  return result;
}

// The old way, word for word: each record not yet deleted takes every later record whose key
// positions equal its own as it is then, changing itself one taken record at a time.
Result Model(const std::vector<std::string>& rows, int first, int second, const FieldSettings& v) {
  const DataFileDefinition def = Lines();
  const CompressKey key = CompressKeyOf(def, first, second);
  const auto fields = WorkingFields(def, v);
  std::vector<DataRecord> recs;
  for (const std::string& r : rows) recs.push_back(Make(r));
  auto same = [&](const DataRecord& a, const DataRecord& b) {
    // Positions from 0 to the end of the first key field are compared, so fields in front of it
    // count too. Without a first key field only byte 0 is looked at, which lets the whole file
    // form one group.
    for (int p = 0; p <= key.first.end; ++p) {
      if (a[static_cast<size_t>(p)] != b[static_cast<size_t>(p)]) return false;
    }
    // With no second key field both bounds are 0, and the loop merely compares byte 0 again.
    const int from = key.second.start, to = key.second.start == 0 ? 0 : key.second.end;
    for (int p = from; p <= to; ++p) {
      if (a[static_cast<size_t>(p)] != b[static_cast<size_t>(p)]) return false;
    }
    return true;
  };
  Result result;
  for (size_t k = 0; k < recs.size(); ++k) {
    if (IsDeleted(recs[k])) continue;
    // The leader is a working copy that changes as it takes records, and the matching below uses
    // its current bytes. If a key field is itself being added up, the leader can therefore stop
    // matching some records and begin to match others.
    DataRecord r = recs[k];
    for (size_t s = k + 1; s < recs.size(); ++s) {
      // Records already marked are not skipped here. With a first key field in use, their
      // overwritten byte 1 keeps them from matching; without one, they can be taken again.
      if (!same(r, recs[s])) continue;
      for (const WorkingField& f : fields) {
        const std::string rt = FieldText(r, f.span), st = FieldText(recs[s], f.span);
        if (f.setting == 1 && rt < st) PutFieldText(r, f.span, st);
        if (f.setting == 2 && st < rt) PutFieldText(r, f.span, st);
        if (f.setting == 3 || f.setting == 4) {
          // Text that is not a number counts as 0. Subtraction takes the later record from the
          // leader, so 3 followed by 10 gives -7.
          const int64_t a = FixedOfText(rt), b = FixedOfText(st);
          const int64_t sum = f.setting == 3 ? a + b : a - b;
          // The check is made after each taken record, not on the final value, and one misfit
          // discards the entire result.
          if (!NumberFitsField(sum, f.size, f.decimals)) return {{}, f.field};
          PutFieldText(r, f.span, kit::FormatFixed(sum, f.size, f.decimals));
        }
      }
      // Byte 1 is the first text position. Overwriting it marks the record as taken, so it neither
      // becomes a leader later nor appears in the result.
      recs[s][1] = kDeletedByte;
    }
    recs[k] = r;
  }
  for (const DataRecord& r : recs) {
    if (!IsDeleted(r)) result.kept.push_back(Text(r));
  }
  return result;
}

}  // namespace

TEST(Compress, GroupsBecomeOneRecordEach) {
  // clang-format off
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    int first, second;
    FieldSettings settings;
    std::vector<std::string> kept;
  } cases[] = {
      {"add next value", {"ABC 10XX 1.0", "ABC 20YY 2.0", "ABC  5ZZ 3.0"}, 1, 0,
       Settings({{2, kAddNext}}), {"ABC 35XX 1.0"}},
      {"subtract next value", {"ABC 10XX", "ABC  3YY"}, 1, 0, Settings({{2, kSubtractNext}}),
       {"ABC  7XX"}},
      {"below zero", {"ABC  3XX", "ABC 10YY"}, 1, 0, Settings({{2, kSubtractNext}}), {"ABC -7XX"}},
      // Texts, not numbers: " 12" is above "  9".
      {"greater and smaller texts", {"ABC  7CC 1.5", "ABC 12AA 9.0", "ABC  9DD 0.5"}, 1, 0,
       Settings({{2, kGreater}, {3, kSmaller}, {4, kSmaller}}), {"ABC 12AA 0.5"}},
      {"groups keep the place of their first record",
       {"BBB  1", "AAA  2", "BBB  3", "CCC  4", "AAA  5"}, 1, 0, Settings({{2, kAddNext}}),
       {"BBB  4", "AAA  7", "CCC  4"}},
      {"a second key field", {"ABC  1XX", "ABC  2YY", "ABC  4XX"}, 1, 3,
       Settings({{2, kAddNext}}), {"ABC  5XX", "ABC  2YY"}},
      // The first key's positions include every field before it.
      {"the first key is all positions up to its end", {"ABC  1XX", "ABD  1XX", "ABC  1YY"}, 2,
       0, Settings({{4, kAddNext}}), {"ABC  1XX 0.0", "ABD  1XX"}},
      {"no key fields: the whole file is one group", {"ABC  1", "XYZ  2", "ABC  3"}, 0, 0,
       Settings({{2, kAddNext}}), {"ABC  6"}},
      {"a record on its own keeps its texts", {"ABC abc", "XYZ  2"}, 1, 0,
       Settings({{2, kAddNext}}), {"ABC abc", "XYZ  2"}},
      {"not a number adds 0", {"ABCabc", "ABC  2", "ABC  x"}, 1, 0, Settings({{2, kAddNext}}),
       {"ABC  2"}},
      {"no setting: the group still becomes its first record", {"ABC  1XX", "ABC  2YY"}, 1, 0,
       Settings({}), {"ABC  1XX"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result got = Compressed(c.rows, c.first, c.second, c.settings);
    EXPECT_EQ(got.tooSmall, 0);
    EXPECT_EQ(got.kept, c.kept);
    // Model has to meet the same hand-written expectations, otherwise its agreement with Compress
    // on random files would prove little.
    EXPECT_EQ(Model(c.rows, c.first, c.second, c.settings).kept, c.kept);
  }
}

TEST(Compress, ASumThatDoesNotFitItsFieldGivesNothing) {
  struct Case {
    std::vector<std::string> rows;
    int op;
  } cases[] = {
      {{"ABC999", "ABC  1"}, kAddNext},
      {{"ABC-99", "ABC  1"}, kSubtractNext},
      // The running value goes over on the way even though the end would fit.
      {{"ABC990", "ABC 10", "ABC-50"}, kAddNext},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows.front());
    const WorkRecords work = Work(c.rows);
    const DataFileDefinition def = Lines();
    const CompressOutcome out =
        Compress(work, WorkOrder::Identity(work.Size()).shown, CompressKeyOf(def, 1, 0),
                 WorkingFields(def, Settings({{2, c.op}})));
    // AMOUNT, field 2, has three positions: 999 + 1 = 1000 and -99 - 1 = -100 both need four. The
    // field's number is reported and no partial groups are handed back.
    EXPECT_EQ(out.tooSmall, 2);
    EXPECT_TRUE(out.kept.empty());
  }
}

TEST(Compress, FitsFieldAgreesWithTheFieldsText) {
  for (int size = 0; size <= 4; ++size) {
    for (int decimals = 0; decimals <= 2; ++decimals) {
      for (int64_t v = -12000; v <= 12000; v += 7) {
        SCOPED_TRACE(std::to_string(size) + "." + std::to_string(decimals) + " " +
                     std::to_string(v));
        ASSERT_EQ(FitsField(v, size, decimals), NumberFitsField(v, size, decimals));
      }
    }
  }
}

TEST(Compress, RandomFilesCompressLikeTheOldWay) {
  // Small alphabets so that groups form, keys of every kind, and compressed fields inside the
  // key positions as well (the leaders' keys move as they take records).
  std::mt19937 random(11);
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  };
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> rows;
    const int n = std::uniform_int_distribution<int>(0, 40)(random);
    for (int k = 0; k < n; ++k) {
      rows.push_back(pick({"AB ", "AC ", "B  "}) + pick({"  1", "  2", " -3", " 10", "  x"}) +
                     pick({"XX", "YY"}) + pick({" 0.5", " 1.0", "-1.5", "    "}));
    }
    const int first = std::uniform_int_distribution<int>(0, 4)(random);
    const int second = std::uniform_int_distribution<int>(0, 4)(random);
    FieldSettings v{};
    for (int f = 0; f < 4; ++f)
      v[static_cast<size_t>(f)] =
          static_cast<int16_t>(std::uniform_int_distribution<int>(0, 4)(random));
    const Result want = Model(rows, first, second, v);
    const Result got = Compressed(rows, first, second, v);
    EXPECT_EQ(got.tooSmall != 0, want.tooSmall != 0);
    if (want.tooSmall == 0) {
      EXPECT_EQ(got.kept, want.kept);
    }
  }
}

namespace {

// The old way where no compressed field lies within the key: each key's first record takes
// every later record of that key.
Result GroupedByKey(const std::vector<std::string>& rows, int first, int second,
                    const FieldSettings& v) {
  const DataFileDefinition def = Lines();
  const CompressKey key = CompressKeyOf(def, first, second);
  const auto fields = WorkingFields(def, v);
  auto keyOf = [&](const DataRecord& rec) {
    std::string k(reinterpret_cast<const char*>(rec.data()),
                  static_cast<size_t>(key.first.end + 1));
    if (key.second.start > 0) k += FieldText(rec, key.second);
    return k;
  };
  std::map<std::string, size_t> leaders;
  std::vector<DataRecord> kept;
  for (const std::string& row : rows) {
    const DataRecord s = Make(row);
    const auto [at, fresh] = leaders.try_emplace(keyOf(s), kept.size());
    if (fresh) {
      kept.push_back(s);
      continue;
    }
    DataRecord& r = kept[at->second];
    for (const WorkingField& f : fields) {
      const std::string rt = FieldText(r, f.span), st = FieldText(s, f.span);
      if (f.setting == kGreater && rt < st) PutFieldText(r, f.span, st);
      if (f.setting == kAddNext) {
        const int64_t sum = int64_t{FixedOfText(rt)} + FixedOfText(st);
        if (!NumberFitsField(sum, f.size, f.decimals)) return {{}, f.field};
        PutFieldText(r, f.span, kit::FormatFixed(sum, f.size, f.decimals));
      }
    }
  }
  Result result;
  for (const DataRecord& r : kept) result.kept.push_back(Text(r));
  return result;
}

}  // namespace

// Tens of thousands of groups, most of one record: compressed in parts by the keys' hashes, the
// groups and their order are those of the records in order, and a sum that does not fit is the
// first one the records in order meet.
TEST(Compress, ManyGroupsCompressLikeGroupingInOrder) {
  std::mt19937 random(7);
  auto letter = [&] { return static_cast<char>('A' + random() % 26); };
  std::vector<std::string> keys;
  for (int k = 0; k < 60000; ++k)
    keys.push_back({letter(), letter(), letter(), letter(), letter()});
  std::vector<std::string> rows;
  for (int k = 0; k < 90000; ++k) {
    const std::string& key = keys[random() % keys.size()];
    char row[16];
    std::snprintf(row, sizeof row, "%.3s%3d%.2s%2d.%d", key.c_str(),
                  static_cast<int>(random() % 10), key.c_str() + 3, static_cast<int>(random() % 10),
                  static_cast<int>(random() % 10));
    rows.push_back(row);
  }
  const FieldSettings sumAndGreatest = Settings({{2, kAddNext}, {4, kGreater}});
  const Result want = GroupedByKey(rows, 1, 3, sumAndGreatest);
  ASSERT_EQ(want.tooSmall, 0);
  ASSERT_LT(want.kept.size(), rows.size());
  EXPECT_EQ(Compressed(rows, 1, 3, sumAndGreatest).kept, want.kept);

  // Two sums: PRICE overflows first, in one group, and AMOUNT later in many.
  for (int k = 0; k < 12; ++k) rows[static_cast<size_t>(70000 + 10 * k)] = "QQQ  0ZZ 9.9";
  for (int k = 0; k < 200; ++k) {
    const std::string& key = keys[static_cast<size_t>(k)];
    rows.push_back(key.substr(0, 3) + "999" + key.substr(3, 2) + " 0.0");
  }
  const FieldSettings twoSums = Settings({{2, kAddNext}, {4, kAddNext}});
  ASSERT_EQ(GroupedByKey(rows, 1, 3, twoSums).tooSmall, 4);
  EXPECT_EQ(Compressed(rows, 1, 3, twoSums).tooSmall, 4);
}
