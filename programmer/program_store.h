// The programs of the designer on disk: PLORVEN, the program files and the usage counts of the
// definitions they use. Every save and delete is one journalled change (records/program_changes),
// so the files and the counts agree after a kill at any moment.
//
// The usage counts follow the rule "a definition's count is the number of saved programs that
// use it". Opening a program for editing changes nothing on disk; the save then moves each count
// by what the program's use of it changed (released once when it was used before, added once when
// it is used now, never below 0), so the counts come out as if they had been released at the
// opening, without ever standing too low while the program is open.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "programmer/definition_files.h"
#include "records/program_file.h"
#include "records/program_uses.h"
#include "records/settings.h"

namespace programmer {

// The designer lists and counts at most this many programs; more in PLORVEN are kept.
constexpr int kMaxPrograms = 101;

class ProgramStore {
 public:
  // Reads PLORVEN (created empty when missing); nothing when it can be neither read nor created.
  static std::optional<ProgramStore> Open();

  // The programs the designer works with: the first 101 records.
  int Count() const;
  const records::ProgramRecord& Program(int n) const {
    return programs_.at(static_cast<size_t>(n - 1));
  }

  // The contents of a program's file: nothing when there is none; the message to show when it
  // exists but cannot be read.
  static std::variant<std::optional<records::ProgramContents>, std::string> ReadProgram(
      const records::ProgramRecord& program);

  // Why a program name cannot be stored for record n (a new program: Count() + 1), or nothing.
  std::optional<std::string> RefuseName(int n, const records::LString<8>& name) const;

  // Saves program n: its record, its program file built from the items, the usage counts moved
  // from `before` (what the program used when it was opened; empty for a new one) to what it uses
  // now. The message to show when it cannot be done. A save that is committed but could not be
  // applied to every file stands (records::ProgramChangePending() tells it, and the rest is done
  // before the next change or at the next start); the same for Delete.
  std::optional<std::string> Save(int n, const records::ProgramRecord& record,
                                  const std::vector<records::ProgramItem>& items,
                                  const records::UsedDefinitions& before,
                                  const records::SettingsRecord& settings,
                                  const DefinitionFiles& definitions);

  // Deletes program n and its program file, releasing the uses in `uses` once.
  std::optional<std::string> Delete(int n, const records::UsedDefinitions& uses,
                                    const DefinitionFiles& definitions);

 private:
  ProgramStore() = default;
  std::optional<std::string> Commit(std::vector<records::ProgramRecord> programs,
                                    const std::string& writeName, records::Bytes programFile,
                                    const std::string& removeName,
                                    const records::UsedDefinitions& before,
                                    const records::UsedDefinitions& after,
                                    const DefinitionFiles& definitions);

  std::vector<records::ProgramRecord> programs_;  // every record of PLORVEN
};

// What the user is told while a committed change cannot be applied: "LVPROG.JNL CANNOT BE APPLIED
// ".
std::string JournalMessage();

// Why a program that uses this report cannot be saved: the program file carries columns and
// rows of a report up to 222 only.
std::string ReportBeyond222Message(const records::LString<20>& name);

// The message of a program the load refuses.
std::string RefusalMessage(const records::LoadRefusal& refusal);

}  // namespace programmer
