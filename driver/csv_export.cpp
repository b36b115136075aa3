#include <cerrno>
#include <cstdio>

#include "driver/csv.h"
#include "driver/data_exchange.h"
#include "driver/defined_files.h"
#include "driver/field_values.h"
#include "driver/output_file.h"
#include "driver/text_encoding.h"
#include "kit/chain.h"
#include "records/data_file.h"
#include "records/record_file.h"

namespace driver {
namespace {

int Fail(const std::string& what) { return ExchangeFailed("export", what); }

}  // namespace

int ExportCsv(const CommandLine& command) {
  const auto found = ReadDefinedFile(command.name);
  if (const auto* message = std::get_if<std::string>(&found)) return Fail(*message);
  const DefinedFile& file = std::get<DefinedFile>(found);
  const std::vector<ExportField> fields = FieldsOf(file.definition);
  const DateForm dates = command.storedDates ? DateForm::kStored : DateForm::kIso;

  // A data file that was never opened by the runner holds no records yet.
  std::optional<records::DataFile> data;
  if (records::FileExists(file.dataFile)) {
    errno = 0;
    data = records::DataFile::OpenExisting(file.dataFile);
    if (!data) return Fail(file.dataFile + " cannot be read" + ErrnoReason());
  }
  errno = 0;
  auto out = Output::Open(command.path);
  if (!out) return Fail(command.path + " cannot be written" + ErrnoReason());

  std::vector<CsvValue> line;
  for (const ExportField& f : fields) line.push_back({Utf8OfCp437(f.name), false});
  bool written = out->Write(CsvLine(line));
  if (data) {
    records::DataFileReader reader(*data);
    while (written) {
      const auto rec = reader.Next();
      if (!rec) break;
      if (records::IsDeleted(*rec)) continue;
      line.clear();
      for (const ExportField& f : fields) {
        const FieldValue v = ValueOfField(f.slot, records::FieldView(*rec, f.span), dates);
        const bool number =
            v.type == FieldValue::Type::kInteger || v.type == FieldValue::Type::kReal;
        line.push_back({number ? v.text : Utf8OfCp437(v.text), number});
      }
      written = out->Write(CsvLine(line));
    }
    if (reader.Failed()) return Fail(file.dataFile + " cannot be read" + ErrnoReason());
  }
  errno = 0;
  if (!written || !out->Finish()) return Fail(out->Name() + " cannot be written" + ErrnoReason());
  return kit::kStatusDone;
}

}  // namespace driver
