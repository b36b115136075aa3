// Failures to read or write a file the system needs: each is shown on the screen in the
// system's style, naming the file; the file keeps what it held; the program goes on or ends with
// a status other than 0. The fault shim stands in for the read-only directory, the full disk
// and the file that cannot be read, since the tests may run as root (which writes into
// read-only directories and reads write-only files) and keep their own files in the directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/chain.h"
#include "tests/e2e/designer_fixture.h"
#include "tests/support/e2e.h"

namespace {

using designertest::ShowsMessage;
using designertest::Str;
using testsupport::FaultEnvironment;
using testsupport::RunResult;

const char* const kMarkers[] = {"DP", "DD", "DR", "DS", "DG", "DW", "DE"};

// The user's own settings: a company name, a printer code and a file counter to lose.
std::string UsersSettings() {
  records::SettingsRecord s = records::DefaultSettings();
  s.companyName.set(designertest::Pad("ACME", 30));
  s.printerCodes[1].set("\x1b\x0f");
  s.nextFileNumber = 1005;
  return Str(records::EncodeSettings(s));
}

class FileFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(testsupport::HelpFilePath(), dir.file("HELP.LES"));
    Reset();
  }
  // The directory as a case starts: the user's settings, nothing else of the system's.
  void Reset() {
    for (const char* f : kMarkers) dir.remove(f);
    for (const char* f : {"SLORVEN.NEW", "FLORVEN", "RLORVEN"}) dir.remove(f);
    std::filesystem::remove_all(dir.file("SLORVEN"));
    dir.write("SLORVEN", UsersSettings());
  }
  // par1 "": the program takes none.
  RunResult Run(const std::string& program, const std::string& par1, const std::string& script,
                const std::map<std::string, std::string>& env) {
    const std::vector<std::string> args =
        par1.empty() ? std::vector<std::string>{} : std::vector<std::string>{par1};
    return testsupport::RunScripted(dir.path(), program, args, script, env);
  }
  std::vector<std::string> MarkersPresent() const {
    std::vector<std::string> present;
    for (const char* m : kMarkers) {
      if (dir.exists(m)) present.push_back(m);
    }
    return present;
  }
  // The message was on the prompt line at some point of the run.
  static bool Told(const RunResult& r, const std::string& message) {
    for (const testsupport::ScreenDump& s : r.screens) {
      if (ShowsMessage(s, message)) return true;
    }
    return false;
  }
  testsupport::TempDir dir;
};

// A SLORVEN that is there but cannot be read (a write-only file, a directory of that name) is
// never replaced by the defaults: the user's company name, codes and counter stay.
TEST_F(FileFailures, AnUnreadableSettingsFileIsShownAndLeftAlone) {
  struct Case {
    const char* program;
    const char* par1;
  };
  const Case programs[] = {{"LVMENU", "0"}, {"LVMENU", "6"}, {"LVDEF", "4"},
                           {"LVDEF", "1"},  {"LVPROG", ""},  {"LVRUN", ""}};
  for (const bool directory : {false, true}) {
    for (const Case& c : programs) {
      SCOPED_TRACE(std::string(c.program) + " " + c.par1 + (directory ? " directory" : " file"));
      Reset();
      std::map<std::string, std::string> env;
      if (directory) {
        dir.remove("SLORVEN");
        std::filesystem::create_directory(dir.file("SLORVEN"));
      } else {
        env = FaultEnvironment("unreadable", "SLORVEN");
      }
      const RunResult r = Run(c.program, c.par1, "<Esc><Esc><Esc>", env);
      EXPECT_EQ(r.status, kit::kStatusFailed) << r.stderrText;
      EXPECT_TRUE(Told(r, "SLORVEN CANNOT BE READ  "));
      if (directory) {
        EXPECT_TRUE(std::filesystem::is_directory(dir.file("SLORVEN")));
      } else {
        EXPECT_EQ(dir.read("SLORVEN"), UsersSettings());
      }
      EXPECT_TRUE(MarkersPresent().empty());
      for (const char* f : {"SLORVEN.NEW", "FLORVEN", "RLORVEN"}) EXPECT_FALSE(dir.exists(f)) << f;
    }
  }
}

// The menu writes SLORVEN at its start only when it is not one whole record; either way its
// first write in a read-only directory is told, and the menu ends with no marker.
TEST_F(FileFailures, AReadOnlyDirectoryEndsTheMenuWithAWordAndNoMarker) {
  struct Case {
    const char* what;
    std::string settings;
    const char* told;
  };
  const Case cases[] = {
      {"the user's settings", UsersSettings(), "MARKER DE CANNOT BE CREATED  "},
      {"an empty SLORVEN, to be made whole", "", "SLORVEN CANNOT BE WRITTEN  "},
  };
  for (const Case& c : cases) {
    for (const char* par1 : {"0", "6"}) {
      SCOPED_TRACE(std::string(c.what) + " " + par1);
      Reset();
      dir.write("SLORVEN", c.settings);
      const RunResult r = Run("LVMENU", par1, "<Esc><Esc><Esc>", FaultEnvironment("readonly"));
      EXPECT_EQ(r.status, kit::kStatusFailed) << r.stderrText;
      EXPECT_TRUE(Told(r, c.told));
      EXPECT_TRUE(MarkersPresent().empty());
      EXPECT_EQ(dir.read("SLORVEN"), c.settings);
    }
  }
}

// The disk fills while the user works: the new company name cannot be saved as the user leaves
// the maintenance menu. The user is told, SLORVEN keeps what it held (and so does the frame's
// title), the menu goes on and the task chosen runs; the menu ends in failure.
TEST_F(FileFailures, AFullDiskAtTheEndIsToldAndTheOldSettingsStay) {
  const RunResult r = Run("LVMENU", "6", "CANEWCO<Enter><Esc><Dump:told>x<Dump:menu><Esc>",
                          FaultEnvironment("full", "SLORVEN.NEW"));
  EXPECT_EQ(r.status, kit::kStatusFailed) << r.stderrText;
  const testsupport::ScreenDump* told = r.find("told");
  ASSERT_NE(told, nullptr);
  EXPECT_TRUE(ShowsMessage(*told, "SLORVEN CANNOT BE WRITTEN  "));
  const testsupport::ScreenDump* menu = r.find("menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->contains("A. APPLICATIONS"));
  EXPECT_TRUE(menu->row(0).find("ACME") != std::string::npos) << menu->row(0);
  EXPECT_EQ(r.last().at(10, 10, 39), "To come back to Lorven : LORVEN [ENTER]");
  EXPECT_EQ(dir.read("SLORVEN"), UsersSettings());
  EXPECT_FALSE(dir.exists("SLORVEN.NEW"));
  EXPECT_EQ(MarkersPresent(), std::vector<std::string>{"DE"});
}

TEST_F(FileFailures, AMarkerThatCannotBeMadeIsShown) {
  const RunResult r = Run("LVMENU", "6", "BA<Dump:told>x", FaultEnvironment("readonly", "DD"));
  EXPECT_EQ(r.status, kit::kStatusFailed) << r.stderrText;
  const testsupport::ScreenDump* told = r.find("told");
  ASSERT_NE(told, nullptr);
  EXPECT_TRUE(ShowsMessage(*told, "MARKER DD CANNOT BE CREATED  "));
  EXPECT_TRUE(MarkersPresent().empty());
  EXPECT_EQ(dir.read("SLORVEN"), UsersSettings()) << "written back unchanged";
}

TEST_F(FileFailures, TheDesignersTellASettingsFileTheyCannotWriteBack) {
  dir.write("FLORVEN", designertest::TwoDataFiles());
  const RunResult r =
      Run("LVDEF", "1", "<Esc><Dump:told>x", FaultEnvironment("full", "SLORVEN.NEW"));
  EXPECT_EQ(r.status, kit::kStatusFailed) << r.stderrText;
  const testsupport::ScreenDump* told = r.find("told");
  ASSERT_NE(told, nullptr);
  EXPECT_TRUE(ShowsMessage(*told, "SLORVEN CANNOT BE WRITTEN  "));
  EXPECT_EQ(dir.read("SLORVEN"), UsersSettings());
}

}  // namespace
