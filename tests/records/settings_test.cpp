#include "records/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/records/in_temp_dir.h"

using namespace records;

namespace {

// Built by hand rather than with EncodeSettings, so that the encoder is measured against something
// independent. Each text is a length byte followed by its characters: 13 at byte 0 with text from
// 1, and 11 at byte 32 with text from 33. The other bytes, the counter's included, are zero.
Bytes DefaultBytes() {
  Bytes b(206, 0);
  const std::string company = "TOVA SOFTWARE", printer = "OKIDATA 283";
  b[0] = 13;
  std::copy(company.begin(), company.end(), b.begin() + 1);
  b[32] = 11;
  std::copy(printer.begin(), printer.end(), b.begin() + 33);
  return b;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

TEST(Settings, DefaultsByteExact) { EXPECT_EQ(EncodeSettings(DefaultSettings()), DefaultBytes()); }

TEST(Settings, CodesAndCounterAtTheirOffsets) {
  SettingsRecord r = DefaultSettings();
  r.printerCodes[1].set(std::string("\x1B\x0F", 2));  // code 2, "Condensed"
  r.printerCodes[10].set(std::string("\xFF", 1));     // code 11, a byte above 127
  r.reserved[39] = 7;
  r.nextFileNumber = 9898;
  r.unused[3] = 0x44;
  const Bytes b = EncodeSettings(r);
  // Printer codes lie six bytes apart, each starting with its length byte: index 1 is at 60 and
  // index 10 at 60 + 9 * 6 = 114.
  EXPECT_EQ(b[60], 2);
  EXPECT_EQ(b[61], 0x1B);
  EXPECT_EQ(b[62], 0x0F);
  EXPECT_EQ(b[114], 1);
  EXPECT_EQ(b[115], 0xFF);
  EXPECT_EQ(b[198], 7);
  // The counter is stored low byte first: 9898 is 0x26AA, so byte 200 holds 0xAA and byte 201
  // holds 0x26.
  EXPECT_EQ(b[200], 9898 & 0xFF);
  EXPECT_EQ(b[201], 9898 >> 8);
  EXPECT_EQ(b[205], 0x44);
  EXPECT_EQ(DecodeSettings(b), r);
}

class SettingsFile : public InTempDir {};

TEST_F(SettingsFile, LoadWithoutSlorvenCreatesTheDefaults) {
  const LoadedSettings loaded = LoadSettings();
  EXPECT_TRUE(loaded.saved);
  EXPECT_EQ(loaded.record, DefaultSettings());
  EXPECT_EQ(ReadBytes("SLORVEN"), DefaultBytes());
  EXPECT_FALSE(Exists("SLORVEN.NEW"));
}

TEST_F(SettingsFile, LoadTakesWhatTheFileHolds) {
  SettingsRecord custom = DefaultSettings();
  custom.companyName.set("ACME CORPORATION");
  custom.nextFileNumber = 1234;
  const Bytes customBytes = EncodeSettings(custom);
  Bytes oversized = customBytes;
  oversized.resize(206 * 2 + 17, 0xEE);  // a second record and a short third

  Bytes clampedName = customBytes;
  clampedName[0] = 200;  // length byte above the field's size
  SettingsRecord clamped = custom;
  clamped.companyName.length = 30;

  SettingsRecord acme = DefaultSettings();
  acme.companyName = LString<30>::of("ACME");
  SettingsRecord cut = DefaultSettings();
  cut.companyName = LString<30>::of("ABC");  // the rest of the name is not in the file

  // Only a file that is its one record already is not written again (the same file stays).
  struct Case {
    const char* what;
    Bytes file;
    SettingsRecord expected;
    bool rewritten = true;
  } cases[] = {
      {"zero length", {}, DefaultSettings()},
      {"one full record", customBytes, custom, false},
      {"oversized: the first record", oversized, custom},
      {"length byte clamped", clampedName, clamped},
      {"short: only a company name", Text("\004ACME"), acme},
      {"short: company name cut by the end", Text("\012ABC"), cut},
      {"short: counter half present", Bytes(customBytes.begin(), customBytes.begin() + 201),
       [&] {
         SettingsRecord r = custom;
         r.nextFileNumber = 1234 & 0xFF;
         return r;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("SLORVEN", c.file);
    struct stat before {
    }, after{};
    ASSERT_EQ(stat("SLORVEN", &before), 0);
    const LoadedSettings loaded = LoadSettings();
    EXPECT_TRUE(loaded.saved);
    EXPECT_EQ(loaded.record, c.expected);
    EXPECT_EQ(ReadBytes("SLORVEN"), EncodeSettings(c.expected));  // one record, written back
    ASSERT_EQ(stat("SLORVEN", &after), 0);
    EXPECT_EQ(after.st_ino != before.st_ino, c.rewritten);
  }
}

TEST_F(SettingsFile, LoadGivesUpWhenSlorvenCanNeitherBeReadNorWritten) {
  ASSERT_EQ(mkdir("SLORVEN", 0755), 0);  // something that is not a file stands in the way
  const LoadedSettings loaded = LoadSettings();
  // The caller still receives usable defaults; the flag is the only sign that they are not on
  // disk.
  EXPECT_FALSE(loaded.saved);
  EXPECT_EQ(loaded.record, DefaultSettings());
  struct stat st {};
  ASSERT_EQ(stat("SLORVEN", &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_FALSE(Exists("SLORVEN.NEW"));
  EXPECT_FALSE(ReadSettings().has_value());
}

TEST_F(SettingsFile, ReadSettingsNeverCreatesTheFile) {
  EXPECT_FALSE(ReadSettings().has_value());
  EXPECT_FALSE(Exists("SLORVEN"));
  SettingsRecord custom = DefaultSettings();
  custom.printerName.set("LASER");
  WriteBytes("SLORVEN", EncodeSettings(custom));
  ASSERT_TRUE(ReadSettings().has_value());
  EXPECT_EQ(*ReadSettings(), custom);
}

TEST_F(SettingsFile, SaveLeavesExactlyOneRecord) {
  WriteBytes("SLORVEN", Bytes(206 * 3, 0x41));
  SettingsRecord r = DefaultSettings();
  r.nextFileNumber = 1001;
  ASSERT_TRUE(SaveSettings(r));
  EXPECT_EQ(ReadBytes("SLORVEN"), EncodeSettings(r));
  EXPECT_FALSE(Exists("SLORVEN.NEW"));
}

// The counter is the next candidate in 1000 to 9898; a value outside restarts at 1000. Numbers
// held by a definition or by a D file on disk are skipped. With 9898, 1000 and 1001 held and the
// counter at 9898, the search wraps, gives 1002 and leaves 1003.
TEST_F(SettingsFile, TakeFileNumber) {
  struct Case {
    const char* what;
    int counter;
    std::vector<int> inUse;
    std::vector<int> existingDataFiles;
    int given;
    int counterAfter;
  } cases[] = {
      {"fresh record", 0, {}, {}, 1000, 1001},
      {"just below the range", 999, {}, {}, 1000, 1001},
      {"inside the range", 1500, {}, {}, 1500, 1501},
      {"last number wraps", 9898, {}, {}, 9898, 1000},
      {"above the range starts again", 12000, {}, {}, 1000, 1001},
      {"negative", -5, {}, {}, 1000, 1001},
      {"held by a definition", 9897, {9897}, {}, 9898, 1000},
      {"wrapped onto held numbers", 9898, {9898, 1000, 1001}, {}, 1002, 1003},
      {"data file left on disk", 1000, {}, {1000}, 1001, 1002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int n : c.existingDataFiles) WriteBytes("D" + std::to_string(n), Bytes(240, ' '));
    SettingsRecord s = DefaultSettings();
    s.nextFileNumber = static_cast<int16_t>(c.counter);
    EXPECT_EQ(TakeFileNumber(s, c.inUse), c.given);
    EXPECT_EQ(s.nextFileNumber, c.counterAfter);
    // A leftover D1000 would push a later case that expects 1000 on to 1001.
    for (int n : c.existingDataFiles) Remove("D" + std::to_string(n));
  }
}

TEST_F(SettingsFile, TakeFileNumberStopsAfterOneCycle) {
  std::vector<int> all;
  for (int n = 1000; n <= 9898; ++n) all.push_back(n);
  SettingsRecord s = DefaultSettings();
  s.nextFileNumber = 4000;
  // With all 8899 numbers taken, the search must end after one round and leave the counter where
  // it was, not at some point along the way.
  EXPECT_FALSE(TakeFileNumber(s, all).has_value());
  EXPECT_EQ(s.nextFileNumber, 4000);
  all.erase(all.begin() + 10);  // 1010 free
  // Starting at 4000, the only free number lies behind the counter, so it is found only after the
  // wrap from 9898 to 1000.
  EXPECT_EQ(TakeFileNumber(s, all), 1010);
  EXPECT_EQ(s.nextFileNumber, 1011);
}
