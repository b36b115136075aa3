// Every decoder takes bytes of any length and contents: it never reads outside its input (run
// under -fsanitize=address to see that), and encoding what it read gives the input back, padded
// with zero bytes to the record length and with each length byte clamped to its field's size.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "records/chart_definition.h"
#include "records/data_file_definition.h"
#include "records/program_item.h"
#include "records/program_record.h"
#include "records/report_definition.h"
#include "records/screen_definition.h"
#include "records/settings.h"

using namespace records;

namespace {

struct LengthByte {
  int offset;
  int capacity;
};

struct Codec {
  const char* name;
  int length;
  std::function<Bytes(ByteView)> roundTrip;  // encode(decode(x))
  std::vector<LengthByte> lstrings;
};

std::vector<Codec> Codecs() {
  std::vector<LengthByte> settings = {{0, 30}, {32, 20}};
  for (int k = 1; k <= 11; ++k) settings.push_back({54 + 6 * (k - 1), 5});
  std::vector<LengthByte> florven = {{2, 20}};
  for (int i = 1; i <= 100; ++i) florven.push_back({8 + 16 * i, 15});
  // clang-format off
  return {
      {"SLORVEN", kSettingsLength, [](ByteView b) { return EncodeSettings(DecodeSettings(b)); },
       settings},
      {"FLORVEN", kDataFileDefinitionLength,
       [](ByteView b) { return EncodeDataFileDefinition(DecodeDataFileDefinition(b)); }, florven},
      {"RLORVEN", kReportLength, [](ByteView b) { return EncodeReport(DecodeReport(b)); },
       {{2, 20}, {24, 40}, {74, 20}}},
      {"QLORVEN", kScreenLength, [](ByteView b) { return EncodeScreen(DecodeScreen(b)); },
       {{0, 20}, {22, 20}}},
      {"GLORVEN", kChartLength, [](ByteView b) { return EncodeChart(DecodeChart(b)); },
       {{0, 20}, {22, 20}, {44, 40}}},
      {"PLORVEN", kProgramRecordLength,
       [](ByteView b) { return EncodeProgramRecord(DecodeProgramRecord(b)); }, {{0, 40}, {42, 8}}},
      {"item", kProgramItemLength,
       [](ByteView b) { return EncodeRecord(DecodeRecord<ProgramItem>(b)); }, {}},
  };
  // clang-format on
}

Bytes Expected(const Codec& c, const Bytes& input) {
  Bytes e = PaddedCopy(input, static_cast<size_t>(c.length));
  for (const LengthByte& l : c.lstrings) {
    uint8_t& len = e[static_cast<size_t>(l.offset)];
    len = static_cast<uint8_t>(std::min<int>(len, l.capacity));
  }
  return e;
}

}  // namespace

TEST(DecodeFuzz, AnyLengthAnyContents) {
  std::mt19937 rng(1926);
  std::uniform_int_distribution<int> byte(0, 255);
  for (const Codec& c : Codecs()) {
    SCOPED_TRACE(c.name);
    for (int len = 0; len <= c.length + 5; ++len) {
      for (int round = 0; round < 3; ++round) {
        // The heap copy has exactly len bytes, so a read past its end is a sanitizer error.
        Bytes input(static_cast<size_t>(len));
        for (uint8_t& b : input) b = static_cast<uint8_t>(byte(rng));
        // Half the rounds keep every length byte in range, so full records must come back whole.
        if (round == 1) {
          for (const LengthByte& l : c.lstrings) {
            if (l.offset < len) input[static_cast<size_t>(l.offset)] %= (l.capacity + 1);
          }
        }
        const Bytes out = c.roundTrip(input);
        ASSERT_EQ(out, Expected(c, input)) << "length " << len << " round " << round;
        if (round == 1 && len == c.length) {
          ASSERT_EQ(out, input) << "length " << len;
        }
      }
    }
  }
}
