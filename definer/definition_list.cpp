#include "definer/definition_list.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "definer/form_kind.h"
#include "kit/attributes.h"
#include "kit/boxes.h"
#include "kit/help_pages.h"
#include "kit/help_viewer.h"
#include "kit/keyboard.h"
#include "kit/layout.h"
#include "kit/list_window.h"
#include "kit/messages.h"
#include "kit/prompts.h"
#include "kit/screen.h"
#include "records/text.h"

namespace definer {

namespace attr = kit::attr;

namespace {

using records::Bytes;
using records::LString;

constexpr int kListTop = 3;  // rows of the definition list
constexpr int kListBottom = 21;
constexpr int kListRows = kListBottom - kListTop + 1;
constexpr int kWindowTop = 15;  // rows of the file and field windows
constexpr int kWindowBottom = 21;
constexpr int kWindowRows = kWindowBottom - kWindowTop + 1;

const std::string kArrows = "\x18\x19";
const std::string kListPrompt = std::string("[ESC]ape to quit, [ENTER] to update,  ") +
                                "[A]dd new form,  [D]elete form,  " + kArrows + " to move bar,  " +
                                "Home,PgUp,PgDn,End - next/previous screen,  ";
const std::string kPanelPrompt =
    std::string("[ESC]ape to finish,  [ENTER] to update,  ") + kArrows + " to move bar,  ";
const std::string kFilePrompt = std::string("[ESC]ape to finish,   ") + "[ENTER] to select file,  ";
const std::string kFieldPromptStart = "[ESC]ape to finish,   ";

// The columns of the field window every kind has: the field name, its kind and its width.
const kit::Column kFieldColumns[] = {{43, 15}, {59, 4}};

// The definition list; and the file and field windows, which keep their bar on a listed entry
// before they come back within the list.
kit::ListOptions DefinitionListOptions() {
  return kit::ScrollingList(kListTop, kListRows, kListRows);
}
kit::ListOptions WindowOptions() {
  kit::ListOptions o = kit::ScrollingList(kWindowTop, kWindowRows, kWindowRows);
  o.limitBarBeforeClamp = true;
  return o;
}

class Editor {
 public:
  Editor(const FormKind& form, records::DefinitionsFile& file, records::Dictionary& dictionary)
      : form_(form), kind_(form.RecordKind()), file_(file), dictionary_(dictionary) {
    list_ = file_.LoadList();
  }

  void Run() {
    DrawScreen();
    ListLoop();
    Finish();
  }

 private:
  // What follows a visit to the panel. kEnd arises only when an unnamed new definition is dropped
  // while the list is empty; ESC in the list ends ListLoop directly.
  enum class Next { kList, kEnd };

  void DrawScreen() const { PaintFormScreen(form_); }

  // ---- display -------------------------------------------------------------------------------

  LString<20> DataFileName() const { return records::RecordDataFileName(kind_, working_); }

  void BlankFieldRow(int row) const {
    kit::BlankColumns(row, kFieldColumns);
    kit::BlankColumns(row, form_.Layout().fieldColumns);
  }

  // The kind's per-field columns of a field; for another file than the definition's own they
  // show nothing of the definition.
  void ShowFieldColumns(int field, int row, bool ownFile) const {
    const FormLayout& layout = form_.Layout();
    // The range check keeps a field number outside 1..kMaxFields from reaching the form's
    // FieldColumnTexts.
    if (ownFile && field >= 1 && field <= records::kMaxFields) {
      kit::WriteColumns(row, attr::kText, layout.fieldColumns,
                        form_.FieldColumnTexts(working_, field));
    } else {
      kit::WriteColumns(row, attr::kText, layout.fieldColumns, layout.otherFile);
    }
  }

  void BlankFieldWindow() const {
    for (int row = kWindowTop; row <= kWindowBottom; ++row) BlankFieldRow(row);
  }

  // Seven data file names from `first` on; the definition's own file stands out.
  void ShowFileNames(int first) const {
    const LString<20> own = DataFileName();
    for (int row = kWindowTop; row <= kWindowBottom; ++row) {
      const int k = first + row - kWindowTop;
      if (k >= 1 && k <= dictionary_.Count()) {
        const auto& name = dictionary_.Name(k);
        kit::WriteAt(row, 22, 20, records::SameText(name, own) ? attr::kHighlight : attr::kText,
                     name.text());
      } else {
        kit::FillArea({.top = row, .left = 22, .bottom = row, .right = 41}, ' ');
      }
    }
  }

  // Fields first.. of a data file, up to its last leading named field. In the field window the
  // name is numbered and cut to 12 characters.
  void ShowFields(const records::DataFileDefinition& def, int first, bool ownFile,
                  bool numbered) const {
    const int count = records::FieldCount(def);
    for (int row = kWindowTop; row <= kWindowBottom; ++row) {
      const int i = first + row - kWindowTop;
      if (i < 1 || i > count) {
        BlankFieldRow(row);
        continue;
      }
      const records::FieldSlot& slot = def.field(i);
      std::string label = slot.name.text();
      // A two-character number, the point and 12 characters make exactly the 15 columns of the
      // name.
      if (numbered) label = Digits(i, 2) + "." + label.substr(0, 12);
      kit::WriteAt(row, 43, 15, attr::kText, label);
      kit::WriteAt(row, 59, 1, attr::kLabel3, std::string(1, static_cast<char>(slot.kind)));
      kit::WriteLine(row, 60, attr::kLabel2, Digits(records::FieldWidth(def, i), 3));
      ShowFieldColumns(i, row, ownFile);
    }
  }

  // The list's view of the working record: panel, file window at its own file, its fields.
  void ShowWorking() const {
    form_.ShowDefinition(working_, dictionary_);
    const int found = dictionary_.FindFile(DataFileName());
    // Puts the definition's file at the top of the window unless that would leave empty rows below
    // the last file. With 10 files and the file at 9, min(9, 10 - 7 + 1) = 4, so files 4..10 are
    // shown. The outer max gives 1 when there are fewer than 7 files or the file is not found.
    ShowFileNames(std::max(1, std::min(found, dictionary_.Count() - kWindowRows + 1)));
    std::optional<records::DataFileDefinition> def;
    if (found > 0) def = dictionary_.ReadDefinition(found);
    if (def) {
      ShowFields(*def, 1, true, false);
    } else {
      BlankFieldWindow();
    }
  }

  void ShowList() const {
    const int count = static_cast<int>(list_.size());
    for (int row = kListTop; row <= kListBottom; ++row) {
      const int p = listWindow_.First() + row - kListTop;
      if (p <= count) {
        kit::WriteAt(row, 1, 20, attr::kText, list_[static_cast<size_t>(p - 1)].name.text());
      } else {
        kit::FillArea({.top = row, .left = 1, .bottom = row, .right = 20}, ' ');
      }
    }
  }

  void ReadWorking(int recordNumber) {
    auto record = file_.Read(recordNumber);
    // A record that cannot be read is replaced by zero bytes of the kind's full record length, so
    // the code that decodes working_ still gets a buffer of the expected size.
    working_ = record ? std::move(*record) : Bytes(static_cast<size_t>(kind_.recordLength), 0);
  }

  // ---- the list ------------------------------------------------------------------------------

  void ListLoop() {
    for (;;) {
      if (list_.empty()) {
        if (Add() == Next::kEnd) return;
        continue;
      }
      const int count = static_cast<int>(list_.size());
      listWindow_.Clamp(count);
      ShowList();
      kit::FillArea({.top = 3, .left = 49, .bottom = 10, .right = 78}, ' ');
      const int p = listWindow_.UnderBar();
      ReadWorking(list_[static_cast<size_t>(p - 1)].recordNumber);
      ShowWorking();

      const kit::KeyEvent key =
          kit::AskOnBar({listWindow_.BarRow(), 1, 20, attr::kText}, attr::kPrompt, kListPrompt,
                        kit::help::kDefinitionList);
      if (key.IsEscape()) return;
      if (key.extended) {
        listWindow_.Apply(key, count);
        continue;
      }

      current_ = p;
      panelRow_ = kListTop;
      ReadWorking(list_[static_cast<size_t>(p - 1)].recordNumber);
      isNew_ = false;
      currentName_ = list_[static_cast<size_t>(p - 1)].name;
      currentRecord_ = list_[static_cast<size_t>(p - 1)].recordNumber;
      Next next = Next::kList;
      if (key.IsLetter('D')) {
        Delete(p);
      } else if (key.IsLetter('A')) {
        next = Add();
      } else if (key.IsEnter()) {
        next = Panel();
      }
      if (next == Next::kEnd) return;
    }
  }

  void Delete(int p) {
    // Looks at the usage count in working_, so the caller must have read entry p into it first, as
    // ListLoop does.
    if (records::RecordUsageCount(kind_, working_) > 0) {
      kit::ShowError("FORM IS USED BY APPLICATIONS AND CAN NOT BE DELETED  ");
      return;
    }
    changed_ = true;
    // The record itself stays in the file until the final rewrite leaves it out.
    list_.erase(list_.begin() + (p - 1));
  }

  Next Add() {
    if (static_cast<int>(list_.size()) >= records::kMaxDefinitions) {
      kit::ShowError("MAXIMUM 100 FORMS");
      return Next::kList;
    }
    // The whole panel is cleared, so that nothing of the definition shown before stays on it.
    kit::FillArea({.top = 3, .left = 49, .bottom = 10, .right = 78}, ' ');
    kit::FillArea({.top = 4, .left = 34, .bottom = 4, .right = 78}, ' ');
    BlankFieldWindow();

    // The new record is written only once the definition has a name, as the record after the
    // last one of the file; a definition dropped unnamed, or a run cut short, leaves the file as
    // it was.
    working_ = form_.ClearDefinition();
    isNew_ = true;
    current_ = static_cast<int>(list_.size()) + 1;
    currentName_ = LString<20>{};
    currentRecord_ = 0;

    form_.ShowDefinition(working_, dictionary_);
    ShowFileNames(1);
    panelRow_ = kListTop;
    return Panel();
  }

  // ---- the panel -----------------------------------------------------------------------------

  Next Panel() {
    // The panel bar visits the kind's rows, wrapping round at both ends.
    const std::vector<int>& rows = form_.Layout().panelRows;
    const int n = static_cast<int>(rows.size());
    kit::ListWindow bar(kit::MenuList(0, n, 1));
    const auto at = std::find(rows.begin(), rows.end(), panelRow_);
    bar.PutBarOn(at == rows.end() ? 1 : static_cast<int>(at - rows.begin()) + 1, n);
    for (;;) {
      panelRow_ = rows[static_cast<size_t>(bar.UnderBar() - 1)];
      const int lastCol = panelRow_ == 4 ? 33 : 48;
      const kit::KeyEvent key = kit::AskOnBar({panelRow_, 22, lastCol, attr::kText}, attr::kPrompt,
                                              kPanelPrompt, kit::help::kPanel);
      if (bar.Apply(key, n)) continue;
      if (key.IsEnter()) {
        switch (panelRow_) {
          case 3: EnterName(); break;
          case 4: EnterHeading(); break;
          case 10: FileSelection(); break;
          case 11: form_.PanelRow11(working_, dictionary_); break;
          default: break;
        }
      } else if (key.IsEscape()) {
        if (records::IsBlank(currentName_.text())) {
          if (!isNew_) {
            kit::ShowError(" FORM NAME MUST BE PRESENT  ");
            continue;
          }
          // An unnamed new definition is dropped.
          if (list_.empty()) return Next::kEnd;
          DrawScreen();
          listWindow_.Place(1, 0);
          return Next::kList;
        }
        records::SetRecordName(kind_, working_, currentName_);
        if (isNew_) {
          const std::optional<int> number = file_.Append(working_);
          if (!number) {
            kit::ShowError("FORMS FILE CAN NOT BE WRITTEN  ");
            continue;
          }
          currentRecord_ = *number;
          list_.push_back({currentName_, currentRecord_});
          isNew_ = false;
        } else {
          list_[static_cast<size_t>(current_ - 1)].name = currentName_;
          if (!file_.Write(currentRecord_, working_)) {
            kit::ShowError("FORMS FILE CAN NOT BE WRITTEN  ");
            continue;
          }
        }
        changed_ = true;
        return Next::kList;
      }
    }
  }

  bool NameTaken(const LString<20>& name) const {
    for (size_t k = 0; k < list_.size(); ++k) {
      // The definition's own entry is passed over so that it may keep its name. Positions count
      // from 1 and k from 0: editing the third entry skips k = 2. A new definition has no entry
      // yet and is compared with the whole list.
      if (!isNew_ && static_cast<int>(k) == current_ - 1) continue;
      if (records::SameText(list_[k].name, name)) return true;
    }
    return false;
  }

  void EnterName() {
    for (;;) {
      const std::optional<kit::TextEdit> text = kit::AskText(20, 3, 49, kit::help::kNameOrHeading);
      if (!text) {
        // Nothing was stored: the field shows the name as it stands.
        kit::WriteAt(3, 49, 20, attr::kHighlight, currentName_.text());
        return;
      }
      const LString<20> name = LString<20>::of(text->value);
      if (NameTaken(name)) {
        kit::ShowError("DUPLICATE FORM NAME  ");
        continue;
      }
      currentName_ = name;
      if (!isNew_) list_[static_cast<size_t>(current_ - 1)].name = name;
      records::SetRecordName(kind_, working_, name);
      return;
    }
  }

  void EnterHeading() {
    const std::optional<kit::TextEdit> text = kit::AskText(40, 4, 34, kit::help::kNameOrHeading);
    if (!text) {
      kit::WriteAt(4, 34, 40, attr::kLabel1, form_.Heading(working_));
      return;
    }
    form_.SetHeading(working_, text->value);
  }

  // ---- file and field windows ----------------------------------------------------------------

  void FileSelection() {
    kit::PaintBar(10, 22, 32, attr::kLabel1);
    kit::ListWindow window(WindowOptions());
    for (;;) {
      const int count = dictionary_.Count();
      if (count == 0) return;
      window.Clamp(count);
      ShowFileNames(window.First());
      const int k = window.UnderBar();
      const bool own = records::SameText(dictionary_.Name(k), DataFileName());
      const auto def = dictionary_.ReadDefinition(k);
      if (def) {
        ShowFields(*def, 1, own, false);
      } else {
        BlankFieldWindow();
      }

      const int bar = window.BarRow();
      const kit::KeyEvent key =
          kit::AskOnBar({bar, 22, 41, own ? attr::kHighlight : attr::kText}, attr::kPrompt,
                        kFilePrompt, kit::help::kFileSelection);
      if (key.IsEscape()) return;
      if (key.IsEnter()) {
        if (!own) {
          records::SetRecordDataFileName(kind_, working_, dictionary_.Name(k));
          form_.ChangeFile(working_, dictionary_);
          kit::WriteAt(10, 49, 20, attr::kText, dictionary_.Name(k).text());
        }
        FieldSelection(k, bar);
      } else {
        window.Apply(key, count);
      }
    }
  }

  void FieldSelection(int k, int fileRow) {
    kit::PaintBar(fileRow, 22, 41, attr::kLabel1);
    const std::string prompt = kFieldPromptStart + form_.FieldPrompt();
    const auto def = dictionary_.ReadDefinition(k);
    if (!def) return;
    const int count = records::FieldCount(*def);
    kit::ListWindow window(WindowOptions());
    for (;;) {
      window.Clamp(count);
      form_.ShowDefinition(working_, dictionary_);
      ShowFields(*def, window.First(), true, true);

      const int bar = window.BarRow();
      const kit::KeyEvent key = kit::AskOnBar({bar, 43, 57, attr::kText}, attr::kPrompt, prompt,
                                              kit::help::kFieldSelection);
      if (key.IsEscape()) return;
      const int field = window.UnderBar();
      const FieldUnderBar at{*def, field, bar};
      if (key.IsScan(kit::kF1)) {
        if (field <= count) form_.OnFieldKey(FieldKey::kF1, working_, at, dictionary_);
      } else if (key.IsScan(kit::kF2)) {
        if (field <= count) form_.OnFieldKey(FieldKey::kF2, working_, at, dictionary_);
      } else if (key.IsEnter()) {
        if (field <= count) form_.OnFieldKey(FieldKey::kEnter, working_, at, dictionary_);
      } else {
        window.Apply(key, count);
      }
    }
  }

  // ---- the end -------------------------------------------------------------------------------

  void Finish() {
    // changed_ is set by a deletion or a stored definition, so a run that only looked leaves the
    // file alone. If the last definition is deleted and the new one then offered is dropped, this
    // still runs and rewrites with an empty list.
    if (!changed_) return;
    kit::ShowWait();
    if (!file_.Rewrite(list_)) kit::ShowError("FORMS FILE CAN NOT BE WRITTEN  ");
  }

  // These refer to objects of the caller, which must outlive the editor.
  const FormKind& form_;
  const records::DefinitionKind& kind_;
  records::DefinitionsFile& file_;
  records::Dictionary& dictionary_;

  // Definitions in the order shown. Position and record number part company after a deletion: with
  // records 1, 2, 3, deleting position 2 leaves record 3 at position 2, so writes go by
  // recordNumber.
  std::vector<records::ListEntry> list_;
  bool changed_ = false;
  // The encoded record being shown or edited; the form decodes it and encodes it again for each
  // change.
  Bytes working_;

  kit::ListWindow listWindow_{DefinitionListOptions()};
  int panelRow_ = kListTop;

  // The definition in the panel.
  int current_ = 0;  // its list position (list count + 1 for a new one)
  bool isNew_ = false;
  LString<20> currentName_;
  int currentRecord_ = 0;  // 0 while a new definition has no record yet
};

// Kinds are told apart by the text of their file name, not by address; one that is neither screen
// nor chart gets the report form.
const FormKind& FormFor(const records::DefinitionKind& kind) {
  if (std::strcmp(kind.fileName, records::kScreenKind.fileName) == 0) return ScreenForm();
  if (std::strcmp(kind.fileName, records::kChartKind.fileName) == 0) return ChartForm();
  return ReportForm();
}

}  // namespace

// Returns false, with nothing drawn, when the definitions file cannot be opened. A failed write
// later on is reported to the user inside the editor and does not change the result, which is then
// true.
bool RunDefinitionEditor(const records::DefinitionKind& kind, records::Dictionary& dictionary) {
  auto file = records::OpenDefinitionsFile(kind);
  if (!file) return false;
  Editor editor(FormFor(kind), *file, dictionary);
  editor.Run();
  return true;
}

}  // namespace definer
