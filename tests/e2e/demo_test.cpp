// The demo application: what lorven-demo makes, that the programs take it as their own (the
// driver opens it, LVPROG lists its programs and writes the same files again), and that it
// leaves a directory that holds anything alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "kit/chain.h"
#include "tests/e2e/demo_fixture.h"
#include "tests/support/e2e.h"

namespace fs = std::filesystem;

namespace {

using demotest::DemoDirectory;
using testsupport::Int16At;
using testsupport::LStringAt;

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

class DemoTest : public DemoDirectory {
 protected:
  // The usage count of every definition, file by file in record order.
  std::vector<int> Counts() {
    struct Layout {
      const char* file;
      size_t length, count;
    };
    const Layout layouts[] = {
        {"FLORVEN", 1926, 1924}, {"QLORVEN", 670, 646}, {"RLORVEN", 898, 896}, {"GLORVEN", 92, 88}};
    std::vector<int> counts;
    for (const Layout& l : layouts) {
      const std::string bytes = read(l.file);
      for (size_t at = 0; at + l.length <= bytes.size(); at += l.length) {
        counts.push_back(Int16At(bytes, at + l.count));
      }
    }
    return counts;
  }
};

TEST_F(DemoTest, HoldsASmallBusinessWithItsProgramsAndRightCounts) {
  EXPECT_EQ(LStringAt(read("SLORVEN"), 0), "HARBOR & HILL TRADING         ");
  const std::string florven = read("FLORVEN");
  ASSERT_EQ(florven.size(), 2u * 1926);
  EXPECT_EQ(LStringAt(florven, 2), "CLIENTS             ");
  EXPECT_EQ(Int16At(florven, 0), 1000);
  EXPECT_EQ(LStringAt(florven, 1926 + 2), "INVOICES            ");
  EXPECT_EQ(Int16At(florven, 1926), 1001);
  EXPECT_EQ(Int16At(read("SLORVEN"), 200), 1002);  // the counter, as LVDEF leaves it
  EXPECT_EQ(read("QLORVEN").size(), 4u * 670);
  EXPECT_EQ(read("RLORVEN").size(), 2u * 898);
  EXPECT_EQ(read("GLORVEN").size(), 92u);
  const std::string plorven = read("PLORVEN");
  ASSERT_EQ(plorven.size(), 3u * 52);
  for (const char* program : {"CLIENTS", "INVOICES", "MONTHEND"}) {
    SCOPED_TRACE(program);
    EXPECT_TRUE(exists(std::string(program) + ".DAT"));
  }
  EXPECT_EQ(LStringAt(plorven, 52 + 42), "INVOICES");
  // Both files are used by two programs; every screen, report and chart by one.
  EXPECT_EQ(Counts(), (std::vector<int>{2, 2, 1, 1, 1, 1, 1, 1, 1}));

  // Forty clients; a few hundred invoices over the two years up to the fixed date, a few of them
  // deleted, in date order.
  EXPECT_EQ(demotest::Records(read(demotest::kClients)).size(), 40u);
  const auto invoices = demotest::Records(read(demotest::kInvoices));
  EXPECT_GT(invoices.size(), 300u);
  EXPECT_LT(invoices.size(), 600u);
  std::set<std::string> months;
  int deleted = 0;
  for (const std::string& r : invoices) {
    if (demotest::Deleted(r)) {
      ++deleted;
      continue;
    }
    const std::string date = demotest::Field(r, 14, 8);
    months.insert(date.substr(6, 2) + date.substr(0, 2));
  }
  EXPECT_GT(deleted, 0);
  EXPECT_EQ(months.size(), 24u);
  EXPECT_EQ(*months.begin(), "8504");
  EXPECT_EQ(*months.rbegin(), "8703");

  const auto check = Lorven({"check"});
  EXPECT_EQ(check.status, 0) << check.stdoutText;
  EXPECT_EQ(check.stdoutText, "");
}

// The program files and the counts are exactly what LVPROG writes: opening each program and
// saving it again changes no byte of any file.
TEST_F(DemoTest, LvprogSavesEveryProgramAgainToTheSameBytes) {
  fs::copy_file(testsupport::HelpFilePath(), file("HELP.LES"));
  std::map<std::string, std::string> before;
  for (const auto& e : fs::directory_iterator(path)) {
    before[e.path().filename().string()] = read(e.path().filename().string());
  }
  for (const std::string down : {"", "<Down>", "<Down><Down>"}) {
    SCOPED_TRACE(down);
    const auto r = testsupport::RunScripted(path, "LVPROG", {}, down + "<Enter><Esc><Esc>");
    ASSERT_EQ(r.status, 0) << r.stderrText;
  }
  for (const auto& [name, bytes] : before) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(read(name) == bytes);
  }
}

TEST_F(DemoTest, OpensThroughTheDriverAndLvprogListsItsPrograms) {
  const auto r = Lorven({}, "x<Dump:menu>BE<Dump:programs><Esc><Esc><Esc>");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const auto* menu = r.find("menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(menu->row(0).find("HARBOR & HILL TRADING"), std::string::npos) << menu->row(0);
  const auto* programs = r.find("programs");
  ASSERT_NE(programs, nullptr);
  EXPECT_EQ(programs->program, "LVPROG");
  const char* const rows[][2] = {{"Clients: look up, add, change; the list", "CLIENTS"},
                                 {"Invoices: enter, browse by date, review", "INVOICES"},
                                 {"Month end: sort, list, cards and chart", "MONTHEND"}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(programs->at(3 + k, 8, 40), Padded(rows[k][0], 40));
    EXPECT_EQ(programs->at(3 + k, 52, 8), Padded(rows[k][1], 8));
  }
}

TEST(DemoMaker, LeavesADirectoryThatHoldsAnythingAlone) {
  testsupport::TempDir base;
  fs::create_directory(base.file("mine"));
  base.write("mine/notes.txt", "my own");
  auto r = testsupport::RunScripted(base.path(), "lorven-demo", {"mine"}, "");
  EXPECT_EQ(r.status, kit::kStatusFailed);
  EXPECT_NE(r.stderrText.find("is not an empty directory; it is left as it is"), std::string::npos)
      << r.stderrText;
  EXPECT_EQ(std::distance(fs::directory_iterator(base.file("mine")), fs::directory_iterator()), 1);
  EXPECT_EQ(base.read("mine/notes.txt"), "my own");

  // An empty directory is filled, and nothing is left beside it.
  fs::create_directory(base.file("empty"));
  r = testsupport::RunScripted(base.path(), "lorven-demo", {"empty"}, "");
  EXPECT_EQ(r.status, 0) << r.stderrText;
  EXPECT_TRUE(base.exists("empty/PLORVEN"));
  EXPECT_FALSE(base.exists("empty.making"));
}

}  // namespace
