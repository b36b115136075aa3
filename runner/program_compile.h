// The compile step: a program file's contents become the compiled program, the work files
// WK31..WK34 and WK55 held in memory in their record layouts, and the program file's header
// line goes into the settings copy (its printer codes and company name).
//
// The program file refers only to what it holds, and LVPROG writes nothing else; but a file cut
// short or changed by hand may name a block it does not hold or carry a value no designer
// enters. Such a program is not run at all: ProgramFault names the first such thing, and every
// index and field number the items and screens use is then known to lie within its table.
#pragma once

#include <optional>
#include <string>

#include "records/program_file.h"
#include "records/settings.h"
#include "runner/item_run.h"

namespace runner {

CompiledProgram CompileProgram(const records::ProgramContents& contents);

// The header line's printer codes and company name into the settings copy; without a header
// line the copy stays as it is.
void ApplyProgramHeader(const records::ProgramContents& contents,
                        records::SettingsRecord& settings);

// The position in its table that an item's index names: 0 and 1 both name the first entry (a
// negative one too).
inline int TableIndex(int index) { return index < 1 ? 1 : index; }

// What makes the program unfit to run, in words for the tests; nothing when it may run.
std::optional<std::string> ProgramFault(const records::ProgramContents& contents,
                                        const CompiledProgram& program);

// "PROGRAM FILE SALES.DAT IS DAMAGED  "
std::string DamagedProgramMessage(const std::string& fileName);

}  // namespace runner
