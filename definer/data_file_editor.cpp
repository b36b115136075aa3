#include "definer/data_file_editor.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "definer/data_file_fields.h"
#include "definer/data_file_screen.h"
#include "kit/attributes.h"
#include "kit/boxes.h"
#include "kit/editors.h"
#include "kit/help_pages.h"
#include "kit/help_viewer.h"
#include "kit/keyboard.h"
#include "kit/list_window.h"
#include "kit/messages.h"
#include "kit/prompts.h"
#include "kit/screen.h"
#include "records/field_kind.h"
#include "records/text.h"

namespace definer {

namespace attr = kit::attr;

namespace {

using records::DataFileDefinition;

const std::string kMoveBar = std::string("\x18\x19") + " - move bar, ";
const std::string kListPrompt = "[ESC]ape - quit,  [ENTER] - update, " + kMoveBar +
                                "[A]dd file, [D]elete file, " +
                                "Home,PgUp,PgDn,End - next/previous screen, ";
const std::string kFieldListPrompt = "[ESC]ape - quit,  [ENTER] - update, " + kMoveBar +
                                     "Home,PgUp,PgDn,End - next/previous screen, ";
const std::string kKindPrompt =
    std::string("[A]lphanumeric, [N]umeric, ") + "[D]ate - select, [ESC]ape to quit,  ";
const char kKindChoices[] = "A-lphanumeric, N-umeric, D-ate";

// Failures of the disk, which the user must hear about since the change did not reach FLORVEN.
const char kCannotRead[] = "FLORVEN CANNOT BE READ  ";
const char kCannotWrite[] = "FLORVEN CANNOT BE WRITTEN  ";
const char kNoFileNumber[] = "NO DATA FILE NUMBER LEFT  ";

constexpr uint8_t kEditMark = attr::kLabel1;  // the file whose fields are being edited
constexpr int kLastFileNameColumn = kFileNameColumn + kFileNameWidth - 1;
constexpr int kLastFieldNameColumn = kFieldNameColumn + kFieldNameWidth - 1;
constexpr int kSizeColumn = 45;
constexpr int kDecimalsLabelColumn = 50;
constexpr int kDecimalsColumn = 60;

class DataFileEditor {
 public:
  DataFileEditor(records::Dictionary& dictionary, records::SettingsRecord& settings)
      : dictionary_(dictionary), settings_(settings) {}

  void Run();

 private:
  enum class ListStep { kLimit, kShowFields, kReadKey };
  enum class NameOutcome { kLeaveEditor, kBackToList, kFields };

  int Count() const { return dictionary_.Count(); }
  int UnderBar() const { return files_.UnderBar(); }

  void ShowDefinitionUnderBar();
  bool Add();  // false when the editor is to end
  void Delete();
  void Edit();
  NameOutcome NameEntry(bool isNew);
  bool FileNameTaken(const records::LString<20>& name) const;
  void FieldList();
  bool LeaveFieldList();
  void ShowSlots();
  void FieldEntry(int i);
  int PlaceNewName(int i, const records::LString<15>& name);
  void EnterKindAndSize(int i);

  records::Dictionary& dictionary_;
  records::SettingsRecord& settings_;

  DataFileDefinition work_;                   // the working record
  std::optional<DataFileDefinition> stored_;  // as read from FLORVEN (nothing for a new one)
  bool readable_ = true;                      // the record under the bar could be read
  int current_ = 1;                           // record number being edited

  // The data file list, and the field list of the definition being edited: all 100 slots.
  kit::ListWindow files_{kit::ScrollingList(kFirstListRow, kListRows, kListRows)};
  kit::ListWindow fields_{kit::ScrollingList(kFirstListRow, kListRows, kListRows)};
};

void DataFileEditor::Run() {
  PaintDataFileLayout();
  ListStep step = ListStep::kLimit;
  for (;;) {
    if (Count() == 0) {
      files_.Place(1, 0);
      if (!Add()) return;
      step = ListStep::kLimit;
      continue;
    }
    if (step == ListStep::kLimit) {
      files_.Clamp(Count());
      ShowFileNames(dictionary_, files_.First(), kFirstListRow);
    }
    if (step != ListStep::kReadKey) ShowDefinitionUnderBar();
    step = ListStep::kReadKey;

    const kit::KeyEvent key =
        kit::AskOnBar({files_.BarRow(), kFileNameColumn, kLastFileNameColumn, attr::kText},
                      attr::kPrompt, kListPrompt, kit::help::kDataFileList);
    if (key.extended) {
      files_.Apply(key, Count());
      step = ListStep::kLimit;
      continue;
    }
    if (key.IsEscape()) return;
    if (key.IsLetter('A')) {
      if (!Add()) return;
      step = ListStep::kLimit;
    } else if (key.IsLetter('D')) {
      Delete();
      step = ListStep::kLimit;
    } else if (key.IsEnter()) {
      Edit();
      step = ListStep::kLimit;
    } else {
      step = ListStep::kShowFields;
    }
  }
}

// A record that cannot be read shows its name and no fields, and cannot be changed or deleted:
// nothing could be written back but guesses.
void DataFileEditor::ShowDefinitionUnderBar() {
  const std::optional<DataFileDefinition> def = dictionary_.ReadDefinition(UnderBar());
  readable_ = def.has_value();
  stored_ = def;
  if (def) {
    work_ = *def;
  } else {
    work_ = records::NewDataFileDefinition();
    work_.name = dictionary_.Name(UnderBar());
  }
  BlankFieldColumns();
  const int shown = std::min(records::FieldCount(work_), kListRows);
  for (int i = 1; i <= shown; ++i) ShowFieldRow(kFirstListRow + i - 1, work_, i);
}

bool DataFileEditor::Add() {
  if (Count() >= records::kMaxDefinitions) {
    kit::ShowError("MAXIMUM 100 FILES");
    return true;
  }
  current_ = Count() + 1;
  work_ = records::NewDataFileDefinition();
  stored_.reset();
  readable_ = true;

  // The new name is typed on the bar row; the files from the bar on move one row down.
  const int bar = files_.BarRow();
  kit::FillArea({.top = bar, .left = kFileNameColumn, .bottom = bar, .right = kLastFileNameColumn},
                ' ');
  BlankFieldColumns();
  if (bar < kLastListRow) ShowFileNames(dictionary_, UnderBar(), bar + 1);

  switch (NameEntry(true)) {
    case NameOutcome::kLeaveEditor: return false;
    case NameOutcome::kBackToList: return true;
    case NameOutcome::kFields: FieldList(); return true;
  }
  return true;
}

void DataFileEditor::Delete() {
  if (!readable_) {
    kit::ShowError(kCannotRead);
    return;
  }
  if (work_.usageCount > 0) {
    kit::ShowError("FILE IS USED BY APPLICATIONS.");
    return;
  }
  kit::ShowWait();
  if (!dictionary_.DeleteDefinition(UnderBar())) kit::ShowError(kCannotWrite);
}

void DataFileEditor::Edit() {
  if (!readable_) {
    kit::ShowError(kCannotRead);
    return;
  }
  current_ = UnderBar();
  if (NameEntry(false) == NameOutcome::kFields) FieldList();
}

DataFileEditor::NameOutcome DataFileEditor::NameEntry(bool isNew) {
  for (;;) {
    const std::optional<kit::TextEdit> text =
        kit::AskText(kFileNameWidth, files_.BarRow(), kFileNameColumn, kit::help::kDataFileName);
    if (!text) return Count() == 0 ? NameOutcome::kLeaveEditor : NameOutcome::kBackToList;
    if (records::IsBlank(text->value)) {
      kit::ShowError("FILE NAME MUST BE PRESENT  ");
      continue;
    }
    const records::LString<20> name = records::LString<20>::of(text->value);
    if (FileNameTaken(name)) {
      kit::ShowError("DUPLICATE FILE NAME,  ");
      continue;
    }
    if (isNew) {
      const std::optional<int> number = dictionary_.NextFileNumber(settings_);
      if (!number) {
        kit::ShowError(kNoFileNumber);
        return Count() == 0 ? NameOutcome::kLeaveEditor : NameOutcome::kBackToList;
      }
      work_.fileNumber = static_cast<int16_t>(*number);
    }
    work_.name = name;
    kit::PaintBar(files_.BarRow(), kFileNameColumn, kLastFileNameColumn, kEditMark);
    return NameOutcome::kFields;
  }
}

// A new name that another definition already has; the file's own name may always be kept.
bool DataFileEditor::FileNameTaken(const records::LString<20>& name) const {
  if (current_ <= Count() && records::SameText(dictionary_.Name(current_), name)) return false;
  for (int k = 1; k <= Count(); ++k) {
    if (records::SameText(dictionary_.Name(k), name)) return true;
  }
  return false;
}

void DataFileEditor::FieldList() {
  fields_.Place(1, 0);
  for (;;) {
    ShowSlots();
    bool redraw = false;
    while (!redraw) {
      const kit::KeyEvent key =
          kit::AskOnBar({fields_.BarRow(), kFieldNameColumn, kLastFieldNameColumn, attr::kText},
                        attr::kPrompt, kFieldListPrompt, kit::help::kFieldList);
      if (key.extended) {
        redraw = fields_.Apply(key, records::kMaxFields);
      } else if (key.IsEscape()) {
        if (LeaveFieldList()) return;
      } else if (key.IsEnter()) {
        FieldEntry(fields_.UnderBar());
        redraw = true;
      }
    }
  }
}

// Writes the definition. One that breaks a rule is not written: the user is told which rule and
// stays in the field list to mend it, unless it is a damaged record left exactly as it was
// read, which then stays in FLORVEN as it is.
bool DataFileEditor::LeaveFieldList() {
  if (const std::optional<std::string> problem = DefinitionProblem(work_)) {
    if (stored_ && work_ == *stored_) return true;
    kit::ShowError(*problem);
    return false;
  }
  if (!dictionary_.WriteDefinition(current_, work_)) kit::ShowError(kCannotWrite);
  return true;
}

void DataFileEditor::ShowSlots() {
  BlankFieldColumns();
  for (int n = 0; n < kListRows; ++n) {
    ShowFieldRow(fields_.RowOfSlot(n), work_, fields_.First() + n);
  }
}

void DataFileEditor::FieldEntry(int i) {
  records::LString<15> name;
  for (;;) {
    const std::optional<kit::TextEdit> edit =
        kit::AskText(kFieldNameWidth, fields_.BarRow(), kFieldNameColumn, kit::help::kFieldName);
    if (!edit) return;
    const std::string& text = edit->value;
    if (records::IsBlank(text)) {
      // A field that saved programs use keeps its place; otherwise it goes.
      if (work_.usageCount <= 0) RemoveField(work_, i);
      return;
    }
    name = records::LString<15>::of(text);
    if (FieldNameRefused(work_, i, name)) {
      kit::ShowError(kDuplicateFieldName);
      continue;
    }
    break;
  }
  EnterKindAndSize(PlaceNewName(i, name));
}

// Names the slot that SlotForNewName chooses and brings the bar onto it.
int DataFileEditor::PlaceNewName(int i, const records::LString<15>& name) {
  const int slot = SlotForNewName(work_, i);
  work_.field(slot).name = name;
  if (slot != i) {
    fields_.PutBarOn(slot, records::kMaxFields);
    ShowSlots();
  }
  return slot;
}

void DataFileEditor::EnterKindAndSize(int i) {
  const int row = fields_.BarRow();
  uint8_t kind = 0;
  for (;;) {
    kit::WriteLine(row, kPatternColumn, attr::kLabel3, kKindChoices);
    const kit::KeyEvent key = kit::AskKey(attr::kPrompt, kKindPrompt, kit::help::kFieldKind);
    if (key.extended) continue;
    if (key.IsEscape()) return;
    kind = static_cast<uint8_t>(std::toupper(key.code));
    if (kind == records::kDateKind) {
      // A date is always 8 wide; in a record with no room for it the field stays as it was.
      if (SizeRefused(work_, i, records::kDateKind, records::kDateSize, 0)) {
        kit::ShowError(kFieldSizeTooBig);
        continue;
      }
      records::FieldSlot& f = work_.field(i);
      f.kind = records::kDateKind;
      f.size = records::kDateSize;
      f.decimals = 0;
      return;
    }
    if (kind == records::kAlphaKind || kind == records::kNumberKind) break;
  }

  kit::FillArea({.top = row, .left = kPatternColumn, .bottom = row, .right = 78}, ' ');
  for (;;) {
    kit::WriteLine(row, kPatternColumn, attr::kLabel2, "Size : ");
    const std::optional<kit::NumberEdit> sized =
        kit::AskNumber(2, 0, row, kSizeColumn, kit::help::kFieldSize);
    const int size = sized ? sized->value : work_.field(i).size;
    if (SizeRefused(work_, i, kind, size, 0)) {
      kit::ShowError(kFieldSizeTooBig);
      continue;
    }
    int decimals = 0;
    if (kind == records::kNumberKind) {
      kit::WriteLine(row, kDecimalsLabelColumn, attr::kLabel3, "Decimal :");
      // F9 here shows the help of size and decimals and goes back to the size.
      const kit::NumberEdit entered = kit::EditNumber(1, 0, row, kDecimalsColumn);
      if (entered.key.IsScan(kit::kF9)) {
        kit::ShowHelp(kit::help::kFieldSize);
        continue;
      }
      decimals = entered.key.IsEscape() ? 0 : entered.value;
      if (SizeRefused(work_, i, kind, size, decimals)) {
        kit::ShowError(kFieldSizeTooBig);
        continue;
      }
    }
    records::FieldSlot& f = work_.field(i);
    f.kind = kind;
    f.size = static_cast<uint8_t>(size);
    f.decimals = static_cast<uint8_t>(decimals);
    return;
  }
}

}  // namespace

void RunDataFileEditor(records::Dictionary& dictionary, records::SettingsRecord& settings) {
  DataFileEditor(dictionary, settings).Run();
}

}  // namespace definer
