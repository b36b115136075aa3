// A form kind: what the definition list editor asks of each kind of definition it edits (report
// forms, data-entry screens, charts): the new record, its layout (the frame lines, labels, panel
// rows and per-field columns that differ by kind), the panel, and the keys of the field window.
//
// The editor keeps the working record as the record's bytes; each kind takes them apart and puts
// them together through its record module, so that every byte it does not change (reserved ones
// included) goes back to the file as it came.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/layout.h"
#include "records/bytes.h"
#include "records/data_file_definition.h"
#include "records/definitions_file.h"
#include "records/dictionary.h"

namespace definer {

// What a kind's screen looks like, beyond what the editor draws for every kind.
struct FormLayout {
  // The lines under the panel, and the labels of the kind: the two titles of row 1, the panel's
  // and the field window's headings.
  kit::Layout screen;
  // The rows the panel bar visits, top to bottom (Down goes forward, Up back, both wrap).
  std::vector<int> panelRows;
  // The per-field columns of the field window (from column 64), and what they show for the
  // fields of a file other than the definition's own.
  std::vector<kit::Column> fieldColumns;
  std::vector<std::string> otherFile;
};

// Pieces of the lines under the panel: a heading rule across row 12 or 14 from column 22 to
// `right` (closed at the frame when it reaches column 78), and a column line from row 13 down,
// joining both rules.
kit::Line HeadingRule(int row, int right);
kit::Line ColumnLine(int col);

// The keys of the field window that a kind acts on.
enum class FieldKey { kF1, kF2, kEnter };

// The field of the field window that a key acts on.
struct FieldUnderBar {
  const records::DataFileDefinition& file;  // the definition's own data file
  int field;                                // 1..FieldCount(file)
  int row;                                  // the bar row, 15..21
};

class FormKind {
 public:
  virtual ~FormKind() = default;

  // Its definitions file: name, record length, where the name and the data file name stand.
  virtual const records::DefinitionKind& RecordKind() const = 0;

  virtual const FormLayout& Layout() const = 0;

  // The working record of a new definition.
  virtual records::Bytes ClearDefinition() const = 0;

  // The panel for the working record: the name, the kind rows 4..9 and 11 and, as each kind
  // shows it, the data file name on row 10. Also used to refresh the panel from the field window.
  virtual void ShowDefinition(const records::Bytes& record,
                              const records::Dictionary& dictionary) const = 0;

  // What the per-field columns show for field `field` (1..100) of the definition's own file,
  // one text for each of the layout's fieldColumns.
  virtual std::vector<std::string> FieldColumnTexts(const records::Bytes& record,
                                                    int field) const = 0;

  // ENTER on panel row 11.
  virtual void PanelRow11(records::Bytes& record, const records::Dictionary& dictionary) const = 0;

  // The heading of panel row 4 (40 characters at column 34), and storing the 40 characters
  // entered there. Kinds without a heading give "" and ignore them.
  virtual std::string Heading(const records::Bytes& record) const = 0;
  virtual void SetHeading(records::Bytes& record, const std::string& heading) const = 0;

  // The definition's data file has just been set to another file (already stored in the
  // record): resets the settings that belong to the old file's fields and shows the panel so.
  virtual void ChangeFile(records::Bytes& record, const records::Dictionary& dictionary) const = 0;

  // F1, F2 or ENTER on a field of the field window.
  virtual void OnFieldKey(FieldKey key, records::Bytes& record, const FieldUnderBar& at,
                          const records::Dictionary& dictionary) const = 0;

  // The field window prompt after "[ESC]ape to finish,   ".
  virtual std::string FieldPrompt() const = 0;
};

// Blanks the work area and draws the editor's screen for a kind: the frame's lines, those under
// the panel, and the fixed labels.
void PaintFormScreen(const FormKind& form);

// The three kinds.
const FormKind& ReportForm();
const FormKind& ScreenForm();
const FormKind& ChartForm();

// Small display helpers the kinds share.

// n right-aligned in `width` characters, cut to the width when it does not fit.
std::string Digits(int n, int width);

// The name of field i of `file` (15 characters), or nothing when i is not 1..100.
std::string FieldNameText(const records::DataFileDefinition& file, int i);

// "TYPE : FORM       " for a type byte of 0, else "TYPE : LINE       " (reports and screens).
std::string TypeText(uint8_t type);

// Writes the name of field `field` of `file` at (row, 49), when it is one of its 100 slots
// (an entered-by, help or axis field).
void ShowChosenField(int row, int attr, uint8_t field, const records::DataFileDefinition& file);

// The record of the data file with exactly this name, when FLORVEN holds one.
std::optional<records::DataFileDefinition> FindDataFile(const records::Dictionary& dictionary,
                                                        const records::LString<20>& name);

}  // namespace definer
