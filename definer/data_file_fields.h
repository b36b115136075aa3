// The rules of a data file definition's fields, apart from any screen: the size-and-kind pattern,
// the checks on names and sizes, and the removal of a field with the packing of the later ones.
#pragma once

#include <optional>
#include <string>

#include "records/data_file_definition.h"
#include "records/lstring.h"

namespace definer {

// Columns 38..78 of the field list hold the pattern.
constexpr int kPatternWidth = 41;

// "MM-DD-YY" for a date; otherwise the kind letter once per digit, then, with decimals, a point
// and the letter once per decimal ("NNNNN.NN", "AAAAAAAAAA"). Cut to kPatternWidth, so a
// damaged size byte cannot run past the screen.
std::string SizeAndKindPattern(const records::FieldSlot& slot);

// True when a slot other than slot i holds exactly this name. An empty name never counts.
bool FieldNameTaken(const records::DataFileDefinition& def, int i,
                    const records::LString<15>& name);

// True when the name typed on slot i is refused as a duplicate: it differs from slot i's own
// name and a slot 1..100 holds it.
bool FieldNameRefused(const records::DataFileDefinition& def, int i,
                      const records::LString<15>& name);

// Where a new name typed on slot i goes: i itself when it is named or every slot before it is;
// otherwise the first unnamed slot, so that a new field never leaves a gap that would hide it
// (and the fields after it) from the report, screen and chart designers.
int SlotForNewName(const records::DataFileDefinition& def, int i);

// Empties slot i (empty name, kind " ", size 0, decimals 0) and moves every named slot after it,
// in order, to the next free position from i on; each slot it leaves is emptied the same way.
void RemoveField(records::DataFileDefinition& def, int i);

// True when slot i may not take this kind, size and decimals: an A field of more than 30
// characters or with decimals, an N field of more than 9 digits in all, or a record wider than
// 238. The width limit refuses only a field that grows: a record that is already too wide (a
// damaged one) can then be brought back within it one field at a time.
bool SizeRefused(const records::DataFileDefinition& def, int i, uint8_t kind, int size,
                 int decimals);

// The message of the first rule the definition breaks, nothing when it keeps them all: the
// record width, the sizes of the named A, N and D fields, and the uniqueness of field names.
std::optional<std::string> DefinitionProblem(const records::DataFileDefinition& def);

// The editor's messages about fields.
extern const char kFieldSizeTooBig[];     // "FIELD SIZE TOO BIG  "
extern const char kDuplicateFieldName[];  // "DUPLICATE FIELD NAME.  "

}  // namespace definer
