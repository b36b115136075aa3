// A screen item: the user looks at and changes the records of one data file through a data
// entry screen. A form screen shows one record at a time, each field at its own row and column;
// a line screen shows the selected records one per row, the fields as columns. One ScreenItem
// holds what the item keeps while it runs; the two kinds of screen and the help panel are each
// in a source file of their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/editors.h"
#include "kit/list_window.h"
#include "records/data_record.h"
#include "records/screen_definition.h"
#include "runner/file_locks.h"
#include "runner/formulas.h"
#include "runner/item_run.h"
#include "runner/select_records.h"

namespace runner {

class ScreenItem {
 public:
  explicit ScreenItem(ItemRun& run);
  void Run();

 private:
  const records::FieldSlot& Slot(int field) const { return run_.file.field(field); }
  int Column(int field) const { return screen_.columns[static_cast<size_t>(field - 1)]; }
  int Row(int field) const { return screen_.rows[static_cast<size_t>(field - 1)]; }
  std::string Text(records::RecordView rec, int field) const;
  // The formulas over rec; in apply mode each result is shown where its field stands (a line
  // screen's row `lineRow`, or the form). A result too large for its field is told.
  void Recalculate(FormulaMode mode, records::DataRecord& rec, int lineRow);
  // Edits the field with the editor of its kind at (row, col); the record is not changed.
  kit::Edited<std::string> Edit(int field, int row, int col, records::RecordView rec);
  // The text typed into a numeric field goes in between taking back and applying the formulas.
  void Store(records::DataRecord& rec, int field, const std::string& text, int lineRow);

  // ---- line screens (line_screen.cpp) ----
  void RunLines();
  void DrawLineLayout();
  // The records of the window's rows.
  void ShowLines(const WorkSet& work, const kit::ListWindow& lines);
  // Browse or update until the item ends; then the records are put back.
  void BrowseLines(const WorkSet& work, kit::ListWindow& lines);
  void UpdateLines(WorkSet& work, kit::ListWindow& lines);

  // ---- form screens (form_screen.cpp) ----
  void RunForm();
  void DrawForm();
  void ShowRecord(records::RecordView rec);
  void ReviewFile();
  // Asks the key and finds its record (types 0..2): false when the item ends.
  bool FindByKey();
  // Edits the current record (types 1..3) until it is saved, or the item ends: false then.
  bool EditRecord();
  bool Save();
  // Add to EOF: the record after the last, starting from the one last read or saved.
  void NextNewRecord();
  // The first record whose key field holds the text, under the file's shared lock (held); for
  // change, its record lock joins what is held. A record locked by another user is in use.
  struct Lookup {
    int number = 0;  // 0: none
    records::DataRecord rec{};
    bool read = false;  // false: the file could not be read
    bool inUse = false;
  };
  Lookup Find(records::FieldSpan span, std::string_view text, HeldFiles& held);

  // ---- the F7 help panel (help_panel.cpp) ----
  void HelpPanel();
  bool HasHelp() const { return screen_.helpField > 0; }

  ItemRun& run_;
  const records::ScreenDefinition& screen_;
  const records::FieldLayout layout_;
  const std::vector<int> order_;
  const int transaction_;
  const bool line_;

  // Form screens.
  records::DataRecord rec_;
  int current_ = 0;    // the number of the record on the screen; 0 for a new one
  HeldFiles editing_;  // the locks of a record shown for change (file_locks.h)
};

// "THERE IS NO DATA FOR DISPLAY"
extern const char kNoDataForDisplay[];

// A formula's result that does not fit its field: "RESULT TOO LARGE FOR AMOUNT  ".
std::string ResultTooLargeMessage(const records::FieldSlot& field);

}  // namespace runner
