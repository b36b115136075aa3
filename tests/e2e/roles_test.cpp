// Several users in one data directory: the roles of the programs and commands. Runs, exports and
// checks share the directory; the designers, the menu's settings, an import and a repair need it
// alone; the menu itself holds nothing. A start refused says why, changes nothing and waits for
// no one; a role goes with its process, however it ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kit/chain.h"
#include "records/locks.h"
#include "records/program_changes.h"
#include "records/settings.h"
#include "tests/e2e/designer_fixture.h"
#include "tests/support/e2e.h"
#include "tests/support/session.h"

namespace {

using designertest::ShowsMessage;
using Files = std::map<std::string, std::string>;

// The system's files of the directory (not the tests' dot files), by name.
Files Snapshot(const testsupport::TempDir& base, const std::string& sub) {
  Files files;
  for (const auto& e : std::filesystem::directory_iterator(base.file(sub))) {
    const std::string name = e.path().filename();
    if (name[0] != '.') files[name] = base.read(sub + "/" + name);
  }
  return files;
}

class Roles : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto made = testsupport::RunScripted(base.path(), "lorven-demo", {"demo"}, "");
    ASSERT_EQ(made.status, 0) << made.stderrText;
    std::filesystem::copy_file(testsupport::HelpFilePath(), dir + "/HELP.LES");
    base.write("demo/in.csv",
               "INVOICE,CLIENT,DATE,ITEM,QTY,PRICE,AMOUNT,PAID\r\n"
               "20001,1001,1987-03-06,Rope,2,42.50,85.00,N\r\n");
  }
  testsupport::TempDir base;
  const std::string dir = base.file("demo");
};

// Each start beside a run (LVRUN at its program list), beside a designer (LVDEF at its list of
// data files), and once both were killed outright, their lock file left behind.
TEST_F(Roles, WhatStartsBesideARunAndBesideADesigner) {
  struct Start {
    const char* what;
    const char* program;
    std::vector<std::string> args;
    const char* script;  // goes on, or dismisses the refusal with its first key
    bool besideRun;
    bool besideDesigner;
  };
  const std::string first = "<Dump:first>";
  const Start starts[] = {
      {"a run", "LVRUN", {}, "<Esc>", true, false},
      {"the data file designer", "LVDEF", {"4"}, "<Esc>", false, false},
      {"the report designer", "LVDEF", {"1"}, "<Esc>", false, false},
      {"the program designer", "LVPROG", {}, "<Esc>", false, false},
      {"the menu", "LVMENU", {"6"}, "<Esc>", true, true},
      {"the menu's settings", "LVMENU", {"6"}, "C<Dump:settings>x<Esc><Esc>", false, false},
      {"the driver", "lorven", {}, "x<Esc>", true, true},
      {"an import", "lorven", {"import", "INVOICES", "in.csv"}, "", false, false},
      {"an export", "lorven", {"export", "INVOICES", "out.csv"}, "", true, false},
      {"a check", "lorven", {"check"}, "", true, false},
  };
  testsupport::Session run(dir, "LVRUN");
  run.Type("<Dump:list>");
  ASSERT_TRUE(run.WaitFor("list"));
  std::optional<testsupport::Session> designer;
  for (const char* beside : {"beside a run", "beside a designer", "after both were killed"}) {
    const std::string situation = beside;
    if (situation == "beside a designer") {
      run.Kill();
      designer.emplace(dir, "LVDEF", std::vector<std::string>{"4"});
      designer->Type("<Dump:list>");
      const std::optional<testsupport::ScreenDump> list = designer->WaitFor("list");
      ASSERT_TRUE(list);
      ASSERT_FALSE(ShowsMessage(*list, records::kOthersWorking)) << "the run's role outlived it";
    } else if (situation == "after both were killed") {
      designer->Kill();
    }
    for (const Start& s : starts) {
      SCOPED_TRACE(std::string(s.what) + " " + beside);
      const bool goesOn = situation == "after both were killed" ||
                          (situation == "beside a run" ? s.besideRun : s.besideDesigner);
      const Files before = Snapshot(base, "demo");
      const bool command = !s.args.empty() && s.program == std::string("lorven");
      const auto r =
          testsupport::RunScripted(dir, s.program, s.args, command ? "" : first + s.script);
      base.remove("demo/DE");  // left by the menu run without a driver
      base.remove("demo/out.csv");
      if (goesOn) {
        EXPECT_EQ(r.status, 0) << r.stderrText;
        for (const testsupport::ScreenDump& screen : r.screens) {
          EXPECT_FALSE(ShowsMessage(screen, records::kOthersWorking)) << screen.label;
        }
        continue;
      }
      const bool menu = s.program == std::string("LVMENU");
      EXPECT_EQ(r.status, menu ? kit::kStatusDone : kit::kStatusInUse) << r.stderrText;
      if (command) {
        EXPECT_NE(r.stderrText.find("other users are working in this directory"), std::string::npos)
            << r.stderrText;
      } else {
        // Told at once, on the program's frame or over the menu, which goes on.
        const testsupport::ScreenDump* told = r.find(menu ? "settings" : "first");
        ASSERT_NE(told, nullptr);
        EXPECT_TRUE(ShowsMessage(*told, records::kOthersWorking));
        EXPECT_EQ(told->program, s.program);
        if (!menu) {
          EXPECT_NE(told->row(0).find("HARBOR & HILL TRADING"), std::string::npos) << told->row(0);
        }
      }
      EXPECT_EQ(Snapshot(base, "demo"), before);
    }
  }
}

// A change of the program designer that a kill cut short is what every run relies on: the next
// run finishes it alone, and then shares the directory as any run does. Beside other runs it is
// left for later, and the run that found it is refused.
TEST_F(Roles, ARunFinishesACutShortChangeAloneAndThenShares) {
  records::ProgramChange change;
  const std::string programs = base.read("demo/PLORVEN");
  change.programsFile.assign(programs.begin(), programs.end());
  const std::string journal = designertest::Str(records::EncodeJournal(change));
  base.write(std::string("demo/") + records::kJournalName, journal);

  testsupport::Session finishing(dir, "LVRUN");
  finishing.Type("<Dump:list>");
  const std::optional<testsupport::ScreenDump> list = finishing.WaitFor("list");
  ASSERT_TRUE(list);
  EXPECT_FALSE(ShowsMessage(*list, records::kOthersWorking));
  EXPECT_FALSE(base.exists(std::string("demo/") + records::kJournalName));
  EXPECT_EQ(testsupport::RunScripted(dir, "LVRUN", {}, "<Esc>").status, kit::kStatusDone);
  EXPECT_EQ(testsupport::RunScripted(dir, "LVPROG", {}, "<Esc>").status, kit::kStatusInUse);

  base.write(std::string("demo/") + records::kJournalName, journal);
  const auto refused = testsupport::RunScripted(dir, "LVRUN", {}, "<Dump:first><Esc>");
  EXPECT_EQ(refused.status, kit::kStatusInUse);
  ASSERT_NE(refused.find("first"), nullptr);
  EXPECT_TRUE(ShowsMessage(*refused.find("first"), records::kOthersWorking));
  EXPECT_EQ(base.read(std::string("demo/") + records::kJournalName), journal);
}

// A user under the driver past its opening notice, at the main menu.
bool AtTheMainMenu(testsupport::Session& user, const std::string& name) {
  user.Type("x<Dump:" + name + " menu>");
  return user.WaitFor(name + " menu").has_value();
}

// Two users in the main menu of one directory, each under a driver of their own: the markers
// are each session's, so what one chooses never starts the other's program. While one designs,
// the other's run and designer are refused and that user's menu goes on.
TEST_F(Roles, EachDriverStartsWhatItsOwnUserChose) {
  testsupport::Session a(dir, "lorven"), b(dir, "lorven");
  ASSERT_TRUE(AtTheMainMenu(a, "a") && AtTheMainMenu(b, "b"));

  a.Type("BA<Dump:a designs>");
  const std::optional<testsupport::ScreenDump> designs = a.WaitFor("a designs");
  ASSERT_TRUE(designs);
  EXPECT_EQ(designs->program, "LVDEF");
  // A place of its own for each session.
  int places = 0;
  for (const auto& place : std::filesystem::directory_iterator(dir + "/.tmp")) {
    EXPECT_TRUE(std::filesystem::is_empty(place.path())) << place.path();
    ++places;
  }
  EXPECT_EQ(places, 2);

  b.Type("A<Dump:b run refused>x<Dump:b back>BA<Dump:b designer refused>x<Dump:b menu again>");
  for (const auto& [label, program] :
       {std::pair{"b run refused", "LVRUN"}, std::pair{"b designer refused", "LVDEF"}}) {
    SCOPED_TRACE(label);
    const std::optional<testsupport::ScreenDump> refused = b.WaitFor(label);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->program, program);
    EXPECT_TRUE(ShowsMessage(*refused, records::kOthersWorking));
  }
  const std::optional<testsupport::ScreenDump> back = b.WaitFor("b back");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->program, "LVMENU");
  EXPECT_EQ(back->at(8, 30, 15), "A. APPLICATIONS");
  const std::optional<testsupport::ScreenDump> again = b.WaitFor("b menu again");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->at(7, 30, 13), "A. DATA FILES");  // the programming menu, where it was left

  // B leaves the system while A designs: B's driver ends; A's designer goes on, and A's next
  // choice starts what A chose.
  b.Type("<Esc><Esc>");
  EXPECT_EQ(b.Wait(), 0) << b.Errors();
  a.Type("<Dump:a still designs><Esc><Dump:a back>C<Dump:a designs screens>");
  const std::optional<testsupport::ScreenDump> still = a.WaitFor("a still designs");
  ASSERT_TRUE(still);
  EXPECT_EQ(still->program, "LVDEF");
  const std::optional<testsupport::ScreenDump> aBack = a.WaitFor("a back");
  ASSERT_TRUE(aBack);
  EXPECT_EQ(aBack->program, "LVMENU");
  const std::optional<testsupport::ScreenDump> screens = a.WaitFor("a designs screens");
  ASSERT_TRUE(screens);
  EXPECT_EQ(screens->program, "LVDEF");
  EXPECT_FALSE(ShowsMessage(*screens, records::kOthersWorking));
  a.Type("<Esc><Esc><Esc>");
  EXPECT_EQ(a.Wait(), 0) << a.Errors();

  // Each place went with its session, and the data directory holds no marker.
  EXPECT_TRUE(std::filesystem::is_empty(dir + "/.tmp"));
  for (const char* m : {"DP", "DD", "DR", "DS", "DG", "DW", "DE"}) {
    EXPECT_FALSE(base.exists(std::string("demo/") + m)) << m;
  }
}

// One user changes the company name while the other sits in the menu: the other's menu, which
// read the settings before, does not undo it when it ends, and the other's own change of a
// printer code is made on the settings as they are now. Only one user at a time is in the
// settings.
TEST_F(Roles, ASettingsChangeByOneIsNotUndoneWhenTheOthersMenuEnds) {
  auto settings = [&] {
    const std::string bytes = base.read("demo/SLORVEN");
    EXPECT_EQ(bytes.size(), 206u);
    return records::DecodeSettings(records::Bytes(bytes.begin(), bytes.end()));
  };
  const records::SettingsRecord original = settings();
  testsupport::Session a(dir, "lorven"), b(dir, "lorven");
  ASSERT_TRUE(AtTheMainMenu(a, "a") && AtTheMainMenu(b, "b"));

  a.Type("CANEWCO<Enter><Dump:a in settings>");
  ASSERT_TRUE(a.WaitFor("a in settings"));
  b.Type("C<Dump:b refused>x<Dump:b menu again>");
  const std::optional<testsupport::ScreenDump> refused = b.WaitFor("b refused");
  ASSERT_TRUE(refused);
  EXPECT_TRUE(ShowsMessage(*refused, records::kOthersWorking));
  ASSERT_TRUE(b.WaitFor("b menu again"));
  EXPECT_EQ(settings(), original);  // written when A leaves the settings

  a.Type("<Esc><Dump:a left settings>");
  ASSERT_TRUE(a.WaitFor("a left settings"));
  EXPECT_EQ(settings().companyName.text(), designertest::Pad("NEWCO", 30));

  b.Type(
      "CB<Dump:b in settings><Down><Down><Enter>27<Enter>15<Enter><Esc><Esc><Esc><Dump:b left "
      "settings>");
  const std::optional<testsupport::ScreenDump> bIn = b.WaitFor("b in settings");
  ASSERT_TRUE(bIn);
  EXPECT_NE(bIn->row(0).find("NEWCO"), std::string::npos) << bIn->row(0);
  ASSERT_TRUE(b.WaitFor("b left settings"));
  records::SettingsRecord expected = original;
  expected.companyName.set(designertest::Pad("NEWCO", 30));
  expected.printerCodes[1].set("\x1b\x0f");
  EXPECT_EQ(settings(), expected);

  a.Type("<Esc>");
  EXPECT_EQ(a.Wait(), 0) << a.Errors();
  EXPECT_EQ(settings(), expected);
  b.Type("<Esc>");
  EXPECT_EQ(b.Wait(), 0) << b.Errors();
  EXPECT_EQ(settings(), expected);
}

}  // namespace
