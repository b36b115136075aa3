#include "driver/defined_files.h"

#include <cerrno>
#include <utility>

#include "driver/data_exchange.h"
#include "records/dictionary.h"
#include "records/record_file.h"
#include "records/text.h"
#include "records/text_encoding.h"

namespace driver {

std::variant<std::vector<DefinedFile>, std::string> ReadDefinedFiles() {
  std::vector<DefinedFile> out;
  if (!records::FileExists(records::kDictionaryFileName)) return out;
  errno = 0;
  auto file = records::RecordFile::Open(records::kDictionaryFileName,
                                        records::kDataFileDefinitionLength, false);
  auto all = file ? file->ReadAll() : std::nullopt;
  if (!all) {
    return std::string(records::kDictionaryFileName) + " cannot be read" + ErrnoReason();
  }
  for (size_t k = 0; k < all->size(); ++k) {
    DefinedFile f;
    f.record = static_cast<int>(k) + 1;
    f.definition = records::DecodeDataFileDefinition((*all)[k]);
    f.name = std::string(records::TrimTrailingBlanks(f.definition.name.text()));
    f.dataFile = records::DataFileName(f.definition);
    out.push_back(std::move(f));
  }
  return out;
}

std::variant<DefinedFile, std::string> FindDefinedFile(const std::vector<DefinedFile>& files,
                                                       const std::string& typed) {
  const records::Cp437Text name = records::Cp437OfUtf8(typed);
  const std::string wanted(records::TrimTrailingBlanks(name.text));
  for (const DefinedFile& f : files) {
    if (name.problem.empty() && f.name == wanted) return f;
  }
  for (const DefinedFile& f : files) {
    if (f.dataFile == typed) return f;
  }
  std::string known;
  for (const DefinedFile& f : files)
    known += (known.empty() ? "" : ", ") + records::Utf8OfCp437(f.name);
  return "no data file " + typed + " is defined here" +
         (known.empty() ? std::string(" (there are none)") : " (defined: " + known + ")");
}

std::variant<DefinedFile, std::string> ReadDefinedFile(const std::string& typed) {
  auto defined = ReadDefinedFiles();
  if (auto* message = std::get_if<std::string>(&defined)) return std::move(*message);
  return FindDefinedFile(std::get<std::vector<DefinedFile>>(defined), typed);
}

}  // namespace driver
