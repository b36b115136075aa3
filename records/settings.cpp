#include "records/settings.h"

#include <algorithm>

#include "records/data_file_definition.h"
#include "records/record_file.h"

namespace records {
namespace {

constexpr int kCompanyOffset = 0;
constexpr int kAlignment1Offset = 31;
constexpr int kPrinterOffset = 32;
constexpr int kAlignment2Offset = 53;
constexpr int kCodesOffset = 54;
constexpr int kCodeStride = 6;
constexpr int kReservedOffset = 120;
constexpr int kNextFileNumberOffset = 200;
constexpr int kUnusedOffset = 202;

int CodeOffset(int index) { return kCodesOffset + kCodeStride * index; }

// A name that the end of the file cuts keeps only the characters actually present; the positions
// past the end are zero, not borrowed from the defaults.
template <int N>
void CutAt(LString<N>& s, int offset, int fileSize) {
  if (fileSize <= offset || fileSize >= offset + LString<N>::kSize) return;
  const int present = fileSize - offset - 1;
  s.length = static_cast<uint8_t>(std::min<int>(s.length, present));
  for (int i = present; i < N; ++i) s.chars[static_cast<size_t>(i)] = 0;
}

}  // namespace

SettingsRecord DefaultSettings() {
  SettingsRecord r;
  r.companyName.set("TOVA SOFTWARE");
  r.printerName.set("OKIDATA 283");
  return r;
}

SettingsRecord DecodeSettings(ByteView bytes) {
  const Bytes b = PaddedCopy(bytes, kSettingsLength);
  const uint8_t* p = b.data();
  SettingsRecord r;
  r.companyName = LString<30>::read(p + kCompanyOffset);
  r.alignment1 = p[kAlignment1Offset];
  r.printerName = LString<20>::read(p + kPrinterOffset);
  r.alignment2 = p[kAlignment2Offset];
  for (int k = 0; k < kPrinterCodeCount; ++k)
    r.printerCodes[static_cast<size_t>(k)] = LString<5>::read(p + CodeOffset(k));
  for (size_t i = 0; i < r.reserved.size(); ++i)
    r.reserved[i] = GetInt16(p + kReservedOffset + 2 * i);
  r.nextFileNumber = GetInt16(p + kNextFileNumberOffset);
  for (size_t i = 0; i < r.unused.size(); ++i) r.unused[i] = p[kUnusedOffset + i];
  return r;
}

Bytes EncodeSettings(const SettingsRecord& r) {
  Bytes b(kSettingsLength, 0);
  uint8_t* p = b.data();
  r.companyName.write(p + kCompanyOffset);
  p[kAlignment1Offset] = r.alignment1;
  r.printerName.write(p + kPrinterOffset);
  p[kAlignment2Offset] = r.alignment2;
  for (int k = 0; k < kPrinterCodeCount; ++k)
    r.printerCodes[static_cast<size_t>(k)].write(p + CodeOffset(k));
  for (size_t i = 0; i < r.reserved.size(); ++i)
    PutInt16(p + kReservedOffset + 2 * i, r.reserved[i]);
  PutInt16(p + kNextFileNumberOffset, r.nextFileNumber);
  for (size_t i = 0; i < r.unused.size(); ++i) p[kUnusedOffset + i] = r.unused[i];
  return b;
}

SettingsRecord SettingsFromFile(ByteView file) {
  Bytes b = EncodeSettings(DefaultSettings());
  const size_t n = std::min<size_t>(file.size(), kSettingsLength);
  std::copy(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n), b.begin());
  SettingsRecord r = DecodeSettings(b);
  if (n < static_cast<size_t>(kSettingsLength)) {
    const int size = static_cast<int>(n);
    CutAt(r.companyName, kCompanyOffset, size);
    CutAt(r.printerName, kPrinterOffset, size);
    for (int k = 0; k < kPrinterCodeCount; ++k)
      CutAt(r.printerCodes[static_cast<size_t>(k)], CodeOffset(k), size);
  }
  return r;
}

namespace {

// The first record's bytes (fewer for a short file); nothing when SLORVEN cannot be opened.
std::optional<Bytes> ReadFirstRecord() {
  auto file = RecordFile::Open(kSettingsFileName, kSettingsLength, false);
  if (!file) return std::nullopt;
  if (file->Count() == 0) return Bytes{};
  // Unpadded: the overlay on the defaults needs to know where a short file really ends.
  return file->ReadPresent(1);
}

}  // namespace

LoadedSettings LoadSettings() {
  LoadedSettings out;
  out.record = DefaultSettings();
  if (FileExists(kSettingsFileName)) {
    auto first = ReadFirstRecord();
    if (!first) {  // there but unreadable: keep it as it is
      out.unreadable = true;
      return out;
    }
    out.record = SettingsFromFile(*first);
  }
  out.saved = SaveSettings(out.record);
  return out;
}

std::optional<SettingsRecord> ReadSettings() {
  auto first = ReadFirstRecord();
  if (!first) return std::nullopt;
  return SettingsFromFile(*first);
}

bool SaveSettings(const SettingsRecord& record) {
  return WriteFileAtomically(kSettingsFileName, kSettingsScratchName, EncodeSettings(record));
}

std::optional<int> TakeFileNumber(SettingsRecord& settings, const std::vector<int>& inUse) {
  std::vector<int> held = inUse;
  std::sort(held.begin(), held.end());
  int counter = settings.nextFileNumber;
  if (counter < kFirstFileNumber || counter > kLastFileNumber) counter = kFirstFileNumber;
  for (int tries = 0; tries <= kLastFileNumber - kFirstFileNumber; ++tries) {
    const int number = counter;
    counter = number + 1 > kLastFileNumber ? kFirstFileNumber : number + 1;
    if (!std::binary_search(held.begin(), held.end(), number) &&
        !FileExists(DataFileName(number))) {
      settings.nextFileNumber = static_cast<int16_t>(counter);
      return number;
    }
  }
  return std::nullopt;
}

}  // namespace records
