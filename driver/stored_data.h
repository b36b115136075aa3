// A data file's records opened for a command where the directory's store keeps them, and the
// reasons the commands give when they cannot be read or written.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "records/data_file.h"
#include "records/store.h"

namespace driver {

// ": " and the system's words for errno, or nothing when errno says nothing.
std::string ErrnoReason();

// Why the store could not do what it was asked: ": " and its failure ("DATABASE CANNOT BE
// REACHED"), or, where it has none of its own to tell (the files), ErrnoReason().
std::string FailureReason(const records::Store& store);

// A data file's records where the store keeps them: nothing when it holds none (no run has
// opened the data file yet: no file, no table); the FailureReason when they cannot be opened.
struct Unopened {
  std::string reason;
};
std::variant<std::optional<records::DataFile>, Unopened> OpenData(records::Store& store,
                                                                  const std::string& dataFile);

}  // namespace driver
