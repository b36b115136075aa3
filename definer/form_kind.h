// A form kind: what the definition list editor asks of each kind of definition it edits (report
// forms, data-entry screens, charts): the new record, the panel rows, the per-field columns of the field window,
// the keys of the field window and the texts and frame lines that differ by kind.
//
// The editor keeps the working record as the record's bytes; each kind takes them apart and puts
// them together through its record module, so that every byte it does not change (reserved ones
// included) goes back to the file as it came.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/bytes.h"
#include "records/data_file_definition.h"
#include "records/definitions_file.h"
#include "records/dictionary.h"

namespace definer {

// The column lines under the panel differ by kind.
enum class FrameVariant { kReport, kScreen, kChart };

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
  virtual FrameVariant Frame() const = 0;

  // The kind's fixed labels, drawn with the frame: the two titles of row 1 and the labels of the
  // panel and the field window headings that belong to the kind.
  virtual void DrawLabels() const = 0;

  // The working record of a new definition.
  virtual records::Bytes ClearDefinition() const = 0;

  // The panel for the working record: the name, the kind rows 4..9 and 11 and, as each kind
  // shows it, the data file name on row 10. Also used to refresh the panel from the field window.
  virtual void ShowDefinition(const records::Bytes& record,
                              const records::Dictionary& dictionary) const = 0;

  // The per-field columns (from column 64) of field `field` on window row `row`. `ownFile` says
  // whether the file shown is the definition's own data file; for another file the columns show
  // nothing of the definition.
  virtual void ShowFieldColumns(const records::Bytes& record, int field, int row,
                                bool ownFile) const = 0;

  // The rows the panel bar visits, top to bottom (Down goes forward, Up back, both wrap).
  virtual std::vector<int> PanelRows() const = 0;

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
