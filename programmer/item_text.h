// The text of an item line of the program editor ("SCREEN(ENTRY) - update ", ...).
#pragma once

#include <string>

#include "records/program_item.h"
#include "records/program_uses.h"

namespace programmer {

// Item lines stand in columns 1..53 of the editor, left of its vertical line.
constexpr int kItemLineWidth = 53;

// The line of an item (names without their trailing blanks), blank-padded to the line's width;
// an empty item is a blank line. Names come from the name tables; a number outside them gives
// an empty name.
std::string ItemText(const records::ProgramItem& item, const records::NameTables& names);

}  // namespace programmer
