// The run of a compiled program: its items one after another, in their order, each against its
// data file, which is opened for the item (created empty when it is missing) and closed after
// it. A data file that cannot be opened, or that is not a data file of the item's layout, is
// told and its item passed over; the file is not touched.
#pragma once

#include <optional>
#include <string>

#include "records/data_file.h"
#include "records/data_file_definition.h"
#include "records/settings.h"
#include "runner/item_run.h"

namespace runner {

void RunItems(const CompiledProgram& program, records::SettingsRecord& settings);

// Why a data file cannot serve its definition, in the user's words; nothing when it can. Every
// record the runner writes is 240 bytes and says its text is 238 long, so a length that is not
// a multiple of 240, or a first or last record that says otherwise, is another file.
std::optional<std::string> DataFileMismatch(const records::DataFile& data,
                                            const records::DataFileDefinition& def);

}  // namespace runner
