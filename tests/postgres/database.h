// A test against the scratch server with a database of its own, and a data directory whose store
// setting names it.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "records/pg_connection.h"
#include "tests/support/e2e.h"
#include "tests/support/stores.h"
#include "tools/postgres_scratch.h"

namespace records {

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string whyNot;
    server_ = pgscratch::PostgresServer::Shared(whyNot);
    // Only a machine without the server's binaries goes without; a server that is there and
    // will not start is a fault.
    if (!server_ && !pgscratch::PostgresBinaries()) {
      GTEST_SKIP() << "no PostgreSQL server for the test: " << whyNot;
    }
    if (!server_) FAIL() << whyNot;
    database_ = testsupport::MakeTestDatabase(*server_);
    if (HasFailure()) return;
    dir_.write("LORVEN.DB", ConnectionString() + "\n");
  }

  // The connection string of the test's own database.
  std::string ConnectionString() const {
    return server_->ConnectionString() + " dbname=" + database_;
  }

  // A statement on the test's database; its first value as text ("" when it gave none).
  std::string Sql(const std::string& sql) { return On(ConnectionString(), sql); }

  void Admin(const std::string& sql) { On(server_->ConnectionString(), sql); }

  pgscratch::PostgresServer* server_ = nullptr;
  std::string database_;
  testsupport::TempDir dir_;

 private:
  static std::string On(const std::string& connection, const std::string& sql) {
    auto opened = PgConnection::Open(connection);
    if (auto* failed = std::get_if<PgFailure>(&opened)) {
      ADD_FAILURE() << failed->detail;
      return "";
    }
    auto done = std::get<PgConnection>(opened).Exec(sql);
    if (auto* failed = std::get_if<PgFailure>(&done)) {
      ADD_FAILURE() << sql << ": " << failed->detail;
      return "";
    }
    const PgResult& rows = std::get<PgResult>(done);
    return rows.Rows() > 0 && rows.Columns() > 0 ? rows.Text(0, 0) : "";
  }
};

}  // namespace records
