#include "records/dictionary.h"

#include <utility>

namespace records {
namespace {

// The scratch file sits next to FLORVEN, so that the rename stays in one directory.
std::string ScratchNameFor(const std::string& fileName) {
  const size_t slash = fileName.rfind('/');
  if (slash == std::string::npos) return kWorkFileName;
  return fileName.substr(0, slash + 1) + kWorkFileName;
}

}  // namespace

Dictionary::Dictionary(RecordFile file, std::string fileName)
    : file_(std::move(file)), fileName_(std::move(fileName)) {}

bool Dictionary::Reload() {
  names_.clear();
  const int count = file_.Count();
  names_.reserve(static_cast<size_t>(count));
  for (int k = 1; k <= count; ++k) {
    auto record = file_.Read(k);
    if (!record) return false;
    names_.push_back(ReadField<&DataFileDefinition::name>(*record));
  }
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
  auto all = file_.ReadAll();
  if (!all) return false;
  all->erase(all->begin() + (k - 1));
  if (!ReplaceFile(fileName_, ScratchNameFor(fileName_), kDataFileDefinitionLength, *all))
    return false;
  // The open descriptor still points at the old file; the new one took its name.
  auto reopened = RecordFile::Open(fileName_, kDataFileDefinitionLength, false);
  if (!reopened) {
    // FLORVEN on disk is complete; only this handle is lost. Keep the table true to the disk.
    file_.Close();
    names_.clear();
    return false;
  }
  file_ = std::move(*reopened);
  Reload();
  return true;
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
