// The screen of the data file editor: the three labelled columns (file names, field names, field
// sizes and kinds) between their lines, and the routines that fill them.
#pragma once

#include "records/data_file_definition.h"
#include "records/dictionary.h"

namespace definer {

constexpr int kFirstListRow = 3;
constexpr int kLastListRow = 21;
constexpr int kListRows = kLastListRow - kFirstListRow + 1;  // 19

constexpr int kFileNameColumn = 1;  // columns 1..20
constexpr int kFileNameWidth = 20;
constexpr int kFieldNameColumn = 22;  // columns 22..36
constexpr int kFieldNameWidth = 15;
constexpr int kPatternColumn = 38;  // columns 38..78

// The labels of row 1 and the lines: along row 2, and down columns 21 and 37.
void PaintDataFileLayout();

// Rows fromRow..21 of the file name column: the names of records first, first + 1, ... up to
// the last record, blanks below.
void ShowFileNames(const records::Dictionary& dictionary, int first, int fromRow);

// Blanks the field name and pattern columns of rows 3..21.
void BlankFieldColumns();

// Field slot i of def on a row: its name and its size-and-kind pattern.
void ShowFieldRow(int row, const records::DataFileDefinition& def, int i);

}  // namespace definer
