#include <cerrno>
#include <cstdio>

#include "driver/check_data.h"
#include "driver/csv.h"
#include "driver/data_exchange.h"
#include "driver/defined_files.h"
#include "driver/field_values.h"
#include "driver/output_file.h"
#include "kit/chain.h"
#include "records/data_file.h"
#include "records/locks.h"
#include "records/record_file.h"
#include "records/store_setting.h"
#include "records/text_encoding.h"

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

  const std::optional<records::Lock> reading = records::TakeFile(file.dataFile, false);
  if (!reading) return FileInUse("export", file.dataFile, file.name);
  // A data file that was never opened by the runner holds no records yet.
  records::Store& store = records::StoreOf(file.dataFile);
  auto opened = OpenData(store, file.dataFile);
  if (const auto* unopened = std::get_if<Unopened>(&opened)) {
    return Fail(file.dataFile + " cannot be read" + unopened->reason);
  }
  const std::optional<records::DataFile>& data = std::get<std::optional<records::DataFile>>(opened);
  errno = 0;
  auto out = Output::Open(command.path);
  if (!out) return Fail(command.path + " cannot be written" + ErrnoReason());

  std::vector<CsvValue> line;
  for (const ExportField& f : fields) line.push_back({records::Utf8OfCp437(f.name), false});
  // Why a write failed, kept for after the warnings: the reason is lost once anything else runs.
  std::string writeReason;
  bool written = true;
  const auto put = [&](const std::string& text) {
    written = out->Write(text);
    if (!written) writeReason = ErrnoReason();
  };
  put(CsvLine(line));
  DataFileFindings damage(file.definition);
  if (data) {
    damage.Length(data->Size());
    records::DataFileReader reader(*data);
    while (written) {
      const auto rec = reader.Next();
      if (!rec) break;
      if (records::IsDeleted(*rec)) continue;
      damage.Record(reader.Number(), *rec);
      line.clear();
      for (const ExportField& f : fields) {
        const FieldValue v = ValueOfField(f.slot, records::FieldView(*rec, f.span), dates);
        const bool number =
            v.type == FieldValue::Type::kInteger || v.type == FieldValue::Type::kReal;
        line.push_back({number ? v.text : records::Utf8OfCp437(v.text), number});
      }
      put(CsvLine(line));
    }
    if (reader.Failed()) {
      const std::string reason = FailureReason(store);
      WarnOfFindings(damage);
      return Fail(file.dataFile + " cannot be read" + reason);
    }
  }
  const bool warned = WarnOfFindings(damage);
  errno = 0;
  if (written && !out->Finish()) writeReason = ErrnoReason(), written = false;
  if (!written) return Fail(out->Name() + " cannot be written" + writeReason);
  if (!warned) return kit::kStatusDone;
  return Fail(out->Name() + " was written; the records warned of are in it as " + file.dataFile +
              " holds them");
}

}  // namespace driver
