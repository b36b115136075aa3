// The store a test's data directory keeps its records in. Tests written for both stores run on
// files, and once more on a database when LORVEN_TEST_STORE=database is set (a ctest test of
// its own does): the directory then names a fresh database of the scratch server, and the data
// files are put and read through the store.
#pragma once

#include <string>

#include "tests/support/e2e.h"
#include "tools/postgres_scratch.h"

namespace testsupport {

// True when this run's tests keep their records in a database.
bool OnDatabase();

// Makes the current test's own database afresh on the server, named after the test, and gives
// its name; the test fails when it cannot.
std::string MakeTestDatabase(pgscratch::PostgresServer& server);

// Readies the directory's store: on a database, makes the test's own database on the scratch
// server and names it in the directory's LORVEN.DB. A fatal failure of the test when it cannot.
void UseTestStore(const TempDir& dir);

// A data file's records put where the directory keeps them (the file written whole, or, when the
// directory has a store setting, the table replaced), and read back from there ("" when there
// is no such data file).
void PutData(const TempDir& dir, const std::string& name, const std::string& bytes);
std::string Data(const TempDir& dir, const std::string& name);

}  // namespace testsupport
