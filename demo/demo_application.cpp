/*
 * Builds the demo's files in the current directory in one pass and stops at the first failure,
 * handing its message back up. Settings are saved first, then the dictionary with the screens,
 * reports and charts, then the programs, and the records last. The two data file definitions are
 * passed along by reference: WriteDefinitions sets their file numbers before DataFileName is asked
 * for the names. Files written before a failure stay where they are, so the caller has to discard
 * them.
 */
#include "demo/demo_application.h"

#include "demo/demo_definitions.h"
#include "programmer/definition_files.h"
#include "programmer/program_store.h"
#include "records/data_file.h"
#include "records/definitions_file.h"
#include "records/dictionary.h"
#include "records/settings.h"

namespace demo {
namespace {

// CLIENTS goes in before INVOICES, so in an empty dictionary they become records 1 and 2, the
// numbers by which the program items refer to them. The numbers are set on the caller's own
// definitions, which are used again for the data files.
std::optional<std::string> WriteDefinitions(records::SettingsRecord& settings,
                                            records::DataFileDefinition& clients,
                                            records::DataFileDefinition& invoices) {
  auto dictionary = records::OpenDictionary();
  if (!dictionary) return std::string("FLORVEN cannot be written");
  for (records::DataFileDefinition* def : {&clients, &invoices}) {
    const auto number = dictionary->NextFileNumber(settings);
    if (!number) return std::string("no data file number is free");
    def->fileNumber = static_cast<int16_t>(*number);
    if (!dictionary->WriteDefinition(dictionary->Count() + 1, *def)) {
      return std::string("FLORVEN cannot be written");
    }
  }
  struct Kind {
    const records::DefinitionKind& kind;
    std::vector<records::Bytes> records;
  };
  // The loops below fill this list by position: 0 screens, 1 reports, 2 charts.
  std::vector<Kind> kinds = {
      {records::kScreenKind, {}}, {records::kReportKind, {}}, {records::kChartKind, {}}};
  for (const auto& s : Screens()) kinds[0].records.push_back(records::EncodeScreen(s));
  for (const auto& r : Reports()) kinds[1].records.push_back(records::EncodeReport(r));
  for (const auto& c : Charts()) kinds[2].records.push_back(records::EncodeChart(c));
  for (const Kind& k : kinds) {
    auto file = records::OpenDefinitionsFile(k.kind);
    if (!file) return std::string(k.kind.fileName) + " cannot be written";
    // Append order decides the record numbers, so the lists must keep the order the program items
    // count on.
    for (const records::Bytes& b : k.records) {
      if (!file->Append(b)) return std::string(k.kind.fileName) + " cannot be written";
    }
  }
  return std::nullopt;
}

// Runs after WriteDefinitions, because the definition files are opened here and handed to the
// store with each program.
std::optional<std::string> SavePrograms(const records::SettingsRecord& settings) {
  auto store = programmer::ProgramStore::Open();
  const auto definitions = programmer::DefinitionFiles::Open();
  if (!store || !definitions) return std::string("PLORVEN cannot be written");
  for (const Program& p : Programs()) {
    // A new program each: nothing was used before it.
    if (auto message =
            store->Save(store->Count() + 1, p.record, p.items, {}, settings, *definitions)) {
      return *message;
    }
  }
  return std::nullopt;
}

// Commit comes only after the last record has gone in; a failed Append returns before it.
std::optional<std::string> WriteData(const std::string& name,
                                     const std::vector<records::DataRecord>& recs) {
  auto file = records::ContentsReplacement::Begin(name);
  if (!file) return name + " cannot be written";
  for (const records::DataRecord& r : recs) {
    if (!file->Append(r)) return name + " cannot be written";
  }
  if (!file->Commit()) return name + " cannot be written";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WriteDemoApplication(const Day& today) {
  records::SettingsRecord settings = records::DefaultSettings();
  // As LVMENU stores a name typed in its field: blank-padded to the field's 30 characters.
  settings.companyName = records::LString<30>::of(Padded(kCompanyName, 30));
  if (!records::SaveSettings(settings)) return std::string("SLORVEN cannot be written");

  records::DataFileDefinition clients = ClientsFile();
  records::DataFileDefinition invoices = InvoicesFile();
  if (auto message = WriteDefinitions(settings, clients, invoices)) return message;
  if (auto message = SavePrograms(settings)) return message;

  const DemoRecords data = MakeDemoRecords(clients, invoices, today);
  if (auto message = WriteData(records::DataFileName(clients), data.clients)) return message;
  return WriteData(records::DataFileName(invoices), data.invoices);
}

}  // namespace demo
