// LVPROG, the program designer: the program list, the program editor with its item lines, the
// item dialogue in the editor's work area, and the two printouts. One Designer holds what the
// designer keeps while it runs; each screen is in its own source file.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "kit/key_event.h"
#include "kit/list_window.h"
#include "programmer/definition_files.h"
#include "programmer/program_store.h"
#include "records/program_file.h"
#include "records/program_uses.h"
#include "records/settings.h"

namespace programmer {

// Blanks rows of the editor's work area, columns 55..78.
void ClearWorkArea(int firstRow, int lastRow);

class Designer {
 public:
  Designer(records::SettingsRecord settings, DefinitionFiles definitions, ProgramStore store);

  // From the start of LVPROG to its end: the editor at once when there are no programs, then
  // the program list until ESC (or until the last program is deleted).
  void Run();

 private:
  // ---- the program list (program_list.cpp) ----
  void DrawList();
  void ShowListRows();
  int Selected() const { return list_.UnderBar(); }
  void DeleteFromList(int n);

  // ---- the program editor (program_editor.cpp) ----
  enum class EditorResult { kRefused, kDone };
  EditorResult EditProgram(int n);
  void DrawEditor();
  void DrawWorkArea();
  // Leaving the editor: saved or deleted, or back to the editor (the bar where it was, or moved
  // on after a "no" to deleting an unnamed program).
  enum class Leave { kLeft, kBack, kBackMovingOn };
  Leave LeaveEditor(int n, bool isNew);

  // ---- the item dialogue (item_dialogue.cpp) ----
  // Runs the dialogue for the item on line `line` (1..15); the item changes only when a choice
  // is completed. True when the maintenance part of the dialogue was shown (the caller then
  // draws the whole editor again).
  bool EditItem(int line);
  // The picks of a definition or file (two files for "add data to EOF") into the item; false
  // when abandoned or there is nothing to pick.
  bool PickDefinition(records::ProgramItem& item);
  // One pick from a list of names: the entry chosen, or nothing on ESC.
  std::optional<int> PickFrom(const std::vector<records::LString<20>>& names, int count);
  bool ChooseTransaction(records::ProgramItem& item);
  // The field settings of a maintenance item (field_settings_screen.cpp); ESC stores them
  // (false: the file has no fields).
  bool EditFieldSettings(records::ProgramItem& item);

  // ---- the printouts (printouts.cpp) ----
  void PrintProgram(int n);
  void PrintDefinitions();

  records::SettingsRecord settings_;
  DefinitionFiles definitions_;
  ProgramStore store_;

  // The list position; it survives the editor and the printouts.
  kit::ListWindow list_;

  // The program in the editor.
  records::ProgramRecord program_;
  std::array<records::ProgramItem, records::kMaxProgramItems> items_{};
  records::UsedDefinitions
      opened_;  // what the program used when it was opened (nothing for a new one)
};

}  // namespace programmer
