#include "records/dictionary.h"

#include <utility>

namespace records {

Dictionary::Dictionary(RecordFile file, std::string fileName)
    : file_(std::move(file)), fileName_(std::move(fileName)) {}

bool Dictionary::Reload() {
  std::vector<LString<20>> names;
  const int count = file_.Count();
  names.reserve(static_cast<size_t>(count));
  for (int k = 1; k <= count; ++k) {
    auto record = file_.Read(k);
    if (!record) {
      // A table shorter than the file would make the next append overwrite a record: keep
      // nothing and refuse every write instead.
      file_.Close();
      names_.clear();
      return false;
    }
    names.push_back(ReadField<&DataFileDefinition::name>(*record));
  }
  names_ = std::move(names);
  return true;
}

std::optional<Dictionary> OpenDictionary(const std::string& fileName) {
  auto file = RecordFile::Open(fileName, kDataFileDefinitionLength, true);
  if (!file) return std::nullopt;
  Dictionary dict(std::move(*file), fileName);
  if (!dict.Reload()) return std::nullopt;
  return dict;
}

std::optional<DataFileDefinition> Dictionary::ReadDefinition(int k) const {
  if (k < 1 || k > Count()) return std::nullopt;
  auto record = file_.Read(k);
  if (!record) return std::nullopt;
  return DecodeDataFileDefinition(*record);
}

bool Dictionary::WriteDefinition(int k, const DataFileDefinition& def) {
  if (k < 1 || k > Count() + 1) return false;
  // An append goes after the last record on disk, never over one the table does not know.
  if (k == Count() + 1 && file_.Count() != Count()) return false;
  if (!file_.Write(k, EncodeDataFileDefinition(def))) return false;
  if (k == Count() + 1) {
    names_.push_back(def.name);
  } else {
    names_[static_cast<size_t>(k - 1)] = def.name;
  }
  return true;
}

bool Dictionary::DeleteDefinition(int k) {
  if (k < 1 || k > Count()) return false;
  // Streamed record by record: FLORVEN may be far larger than memory allows to copy.
  const bool deleted = DeleteRecord(file_, k, ScratchNameBeside(fileName_, kWorkFileName));
  if (!file_.IsOpen()) {
    // FLORVEN on disk is complete; only this handle is lost. Keep the table true to the disk.
    names_.clear();
    return false;
  }
  if (!deleted) return false;
  return Reload();
}

int Dictionary::FindFile(const LString<20>& name) const {
  for (size_t i = 0; i < names_.size(); ++i) {
    if (SameText(names_[i], name)) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::vector<int> Dictionary::FileNumbersInUse() const {
  std::vector<int> numbers;
  for (int k = 1; k <= Count(); ++k) {
    auto record = file_.Read(k);
    if (record) numbers.push_back(ReadField<&DataFileDefinition::fileNumber>(*record));
  }
  return numbers;
}

std::optional<int> Dictionary::NextFileNumber(SettingsRecord& settings) const {
  auto number = TakeFileNumber(settings, FileNumbersInUse());
  if (number) SaveSettings(settings);
  return number;
}

}  // namespace records
