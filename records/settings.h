// SLORVEN, the settings of the installation: one 206-byte record. The field list below is the
// layout; a new installation has the two names of DefaultSettings and every other byte 0.
//
// LVMENU loads the file (creating it when missing) and saves it when its user changed the
// settings; the other programs only read it, and LVDEF writes it back when it hands out a data
// file number.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/bytes.h"
#include "records/field_list.h"
#include "records/lstring.h"

namespace records {

constexpr int kSettingsLength = 206;
constexpr int kPrinterCodeCount = 11;
constexpr const char* kSettingsFileName = "SLORVEN";
constexpr const char* kSettingsScratchName = "SLORVEN.NEW";

// Data file numbers run from 1000 to 9898; the data file of number n is "D" + n (4 digits).
constexpr int kFirstFileNumber = 1000;
constexpr int kLastFileNumber = 9898;

struct SettingsRecord {
  LString<30> companyName;  // default "TOVA SOFTWARE"
  uint8_t alignment1 = 0;
  LString<20> printerName;  // default "OKIDATA 283"
  uint8_t alignment2 = 0;
  // Code k at index k - 1: 0..5 raw bytes sent to the printer as they are.
  std::array<LString<5>, kPrinterCodeCount> printerCodes{};
  std::array<int16_t, 40> reserved{};  // no program reads them
  int16_t nextFileNumber = 0;          // kept by LVDEF
  std::array<uint8_t, 4> unused{};

  bool operator==(const SettingsRecord&) const = default;
};

template <>
struct RecordLayout<SettingsRecord> {
  using R = SettingsRecord;
  static constexpr int kLength = kSettingsLength;
  static constexpr FieldSpec<R> kFields[] = {
      Field<&R::companyName>(0),   Field<&R::alignment1>(31),      Field<&R::printerName>(32),
      Field<&R::alignment2>(53),
      Field<&R::printerCodes>(54),  // code k at 54 + 6 (k - 1)
      Field<&R::reserved>(120),    Field<&R::nextFileNumber>(200), Field<&R::unused>(202),
  };
};
static_assert(CoversEveryByteOnce<SettingsRecord>());

// The record a new installation starts with: the two names, everything else 0.
SettingsRecord DefaultSettings();

// Field by field from bytes of any length: a short input reads as if padded with zero bytes,
// lengths above their field's size are taken as that size.
inline SettingsRecord DecodeSettings(ByteView bytes) { return DecodeRecord<SettingsRecord>(bytes); }

// Exactly kSettingsLength bytes.
inline Bytes EncodeSettings(const SettingsRecord& record) { return EncodeRecord(record); }

// The first record of a SLORVEN whose contents are `file`: its bytes laid over the defaults, so a
// short file keeps whatever it held and takes the rest from the defaults (a name cut by the end of
// the file keeps only the characters present); of a longer file only the first record counts.
SettingsRecord SettingsFromFile(ByteView file);

struct LoadedSettings {
  SettingsRecord record;
  bool saved = false;       // SLORVEN now holds exactly this record
  bool unreadable = false;  // SLORVEN exists but cannot be read: it was left alone
};

// LVMENU's load: reads SLORVEN in the current directory (the defaults when it is missing or
// empty) and writes the record back as the file's only record, unless the file is that record
// already. When SLORVEN exists but cannot be
// read it is left alone and unreadable is set: the caller must not save over it. On any failure
// the record is still usable and saved is false; nothing is retried.
LoadedSettings LoadSettings();

// The other programs' read: the first record of SLORVEN, nothing when it cannot be opened (tell a
// missing file from an unreadable one with FileExists). An
// empty or short file reads as SettingsFromFile takes it (an empty one gives the defaults).
std::optional<SettingsRecord> ReadSettings();

// Makes SLORVEN hold exactly this one record, atomically (through "SLORVEN.NEW").
bool SaveSettings(const SettingsRecord& record);

// Hands out the next data file number from the counter at offset 200: a counter below 1000 (or
// above 9898) starts at 1000; the value is handed out and the counter steps on by one, from 9898
// back to 1000. Numbers still held by a definition (inUse) and numbers whose data file already
// exists in the current directory are stepped over, so a new file never shares records with an
// old one. Nothing when every number is taken (the counter is then left as it was). The caller
// saves the settings at once.
std::optional<int> TakeFileNumber(SettingsRecord& settings, const std::vector<int>& inUse);

}  // namespace records
