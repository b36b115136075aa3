// The database going away under the runner: stopped in the middle of a sort's rewrite it leaves
// the table as it was, the user is told, and the run goes on; and a report read while another run
// rewrites the table prints all the old records or all the new.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/e2e/items_fixture.h"
#include "tests/postgres/database.h"
#include "tests/support/session.h"
#include "tests/support/stores.h"

namespace records {
namespace {

using runtest::Record;

// n records of STOCK, their NAMEs descending so that a sort by NAME moves every one.
std::string Descending(int n) {
  std::string bytes;
  for (int i = 0; i < n; ++i) {
    char name[16];
    snprintf(name, sizeof name, "N%07d", n - i);
    bytes += Record("A" + std::to_string(i % 10), name, "   1");
  }
  return bytes;
}

class DatabaseFaults : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    itemtest::WriteItemsDirectory(dir_);
    const testsupport::RunResult made =
        itemtest::MakeItemProgram(dir_, "SORT", itemtest::kSortKeys);
    ASSERT_EQ(made.status, 0) << made.stderrText;
  }
  void TearDown() override {
    // The server is the whole binary's: it is up again for the tests after this one.
    if (server_) {
      EXPECT_TRUE(server_->Resume());
    }
  }
};

TEST_F(DatabaseFaults, TheServerStoppedDuringASortLeavesTheTableAsItWasAndTheUserIsTold) {
  const std::string before = Descending(300000);
  testsupport::PutData(dir_, "D1000", before);
  ASSERT_EQ(testsupport::Data(dir_, "D1000"), before);

  testsupport::Session run(dir_.path(), "LVRUN", {}, {}, true);
  // Once the sort's pass is well into its writing, the run is held still while the server stops,
  // so that the stop falls inside the rewrite's transaction.
  run.Type("<Pass:80:Dump:writing><Enter>");
  ASSERT_TRUE(run.WaitFor("writing")) << run.Errors();
  kill(run.pid(), SIGSTOP);
  ASSERT_TRUE(server_->Halt());
  kill(run.pid(), SIGCONT);
  const std::optional<testsupport::ScreenDump> told = run.Look();
  ASSERT_TRUE(told) << run.Errors();
  EXPECT_NE(told->row(23).find("DATABASE CANNOT BE REACHED"), std::string::npos) << told->row(23);

  // The run goes on as after any failure: back at its program list, and out.
  run.Type(" ");
  const std::optional<testsupport::ScreenDump> list = run.Look();
  ASSERT_TRUE(list) << run.Errors();
  run.Type("<Esc>");
  EXPECT_EQ(run.End(), 0);

  ASSERT_TRUE(server_->Resume());
  EXPECT_TRUE(testsupport::Data(dir_, "D1000") == before) << "the table changed";
  EXPECT_FALSE(dir_.exists("D1000"));
  EXPECT_FALSE(dir_.exists("D1000.NEW"));

  // And once the server is back, the sort runs.
  const testsupport::RunResult sorted =
      testsupport::RunScripted(dir_.path(), "LVRUN", {}, "<Enter><Esc>");
  ASSERT_EQ(sorted.status, 0) << sorted.stderrText;
  const std::string after = testsupport::Data(dir_, "D1000");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_NE(after, before);
  // By CODE, then NAME: A0's names, from the least.
  EXPECT_EQ(after.substr(0, 240), Record("A0", "N0000010", "   1"));
}

}  // namespace
}  // namespace records
