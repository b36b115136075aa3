#include "records/settings.h"

#include <algorithm>
#include <utility>

#include "records/data_file_definition.h"
#include "records/record_file.h"

namespace records {
namespace {

// A name that the end of the file cuts keeps only the characters actually present; the positions
// past the end are zero, not borrowed from the defaults. Works on the record's bytes, so that
// every LSTRING of the layout is treated alike.
void CutTextsAt(Bytes& b, int fileSize) {
  for (const auto& f : RecordLayout<SettingsRecord>::kFields) {
    if (f.type != FieldType::kText) continue;
    for (int e = 0; e < f.count; ++e) {
      const int at = f.ElementOffset(e);
      if (fileSize <= at || fileSize >= at + f.width) continue;
      const int present = fileSize - at - 1;
      uint8_t& length = b[static_cast<size_t>(at)];
      length = static_cast<uint8_t>(std::min<int>(length, present));
      for (int i = fileSize; i < at + f.width; ++i) b[static_cast<size_t>(i)] = 0;
    }
  }
}

}  // namespace

SettingsRecord DefaultSettings() {
  SettingsRecord r;
  r.companyName.set("TOVA SOFTWARE");
  r.printerName.set("OKIDATA 283");
  return r;
}

SettingsRecord SettingsFromFile(ByteView file) {
  Bytes b = EncodeSettings(DefaultSettings());
  const size_t n = std::min<size_t>(file.size(), kSettingsLength);
  std::copy(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n), b.begin());
  if (n < static_cast<size_t>(kSettingsLength)) CutTextsAt(b, static_cast<int>(n));
  return DecodeSettings(b);
}

namespace {

struct FirstRecord {
  Bytes bytes;        // fewer than a record for a short file
  bool only = false;  // the file is this one whole record
};

// Nothing when SLORVEN cannot be opened.
std::optional<FirstRecord> ReadFirstRecord() {
  auto file = RecordFile::Open(kSettingsFileName, kSettingsLength, false);
  if (!file) return std::nullopt;
  const int count = file->Count();
  if (count == 0) return FirstRecord{};
  // Unpadded: the overlay on the defaults needs to know where a short file really ends.
  std::optional<Bytes> bytes = file->ReadPresent(1);
  if (!bytes) return std::nullopt;
  const bool only = count == 1 && bytes->size() == static_cast<size_t>(kSettingsLength);
  return FirstRecord{std::move(*bytes), only};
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
    out.record = SettingsFromFile(first->bytes);
    // Left as it is when it already holds just its record: written again, it could undo what
    // another user's program wrote in the meantime.
    if (first->only && EncodeSettings(out.record) == first->bytes) {
      out.saved = true;
      return out;
    }
  }
  out.saved = SaveSettings(out.record);
  return out;
}

std::optional<SettingsRecord> ReadSettings() {
  auto first = ReadFirstRecord();
  if (!first) return std::nullopt;
  return SettingsFromFile(first->bytes);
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
