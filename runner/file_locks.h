// The locks an item takes on its data files (records/locks.h), and what its user is told when one
// is refused. A lock is taken before the item reads the file, and the open file is then made the
// one its name leads to (records::DataFile::Refresh), since another run may have replaced it after
// it was opened; while the lock is held, no other run can replace it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "records/data_file.h"
#include "records/locks.h"
#include "records/store_setting.h"

namespace runner {

// What an item holds of its data files; released when it goes.
using HeldFiles = std::vector<records::Lock>;

// The data file's lock: shared to read it through (a report, a chart, an F7 search, a review) or
// to work on one of its records, alone to rewrite it. Refused, the user is told
// ("FILE IN USE BY ANOTHER USER  ") and nothing is held; so too, told as such, when the file can
// no longer be opened.
std::optional<HeldFiles> HoldFile(records::DataFile& data, bool alone);

// An add data to EOF's two files alone, taken in the order of their numbers (one lock when they
// are one file), and the data file refreshed; the other is opened by its name afterwards.
std::optional<HeldFiles> HoldFilesAlone(records::DataFile& data, const std::string& other);

}  // namespace runner
