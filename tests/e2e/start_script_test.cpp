// The README's start command, as a new user types it: it says that it builds and how far it is,
// installs the commands lorven and LORVEN, and starts the system in the data directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/e2e.h"

namespace fs = std::filesystem;

namespace {

TEST(StartScript, BuildsVisiblyInstallsTheCommandsAndStartsTheSystem) {
  // The script builds into build/ beside itself: only where these tests were built that way is
  // it already up to date and quick to run again.
  std::error_code ec;
  const fs::path bin = fs::canonical(testsupport::ProgramPath("lorven"), ec).parent_path();
  const fs::path source = bin.parent_path().parent_path();
  if (ec || bin != source / "build" / "bin" || !fs::exists(source / "tools" / "start.sh")) {
    GTEST_SKIP() << "the tests were not built in build/ of the source tree";
  }
  testsupport::TempDir home;
  const std::string commands = home.file("bin");
  const std::string data = home.file("my data");
  int status = -1;
  const std::string out = testsupport::CaptureShell(
      "printf 'x<Esc>' | env HOME='" + home.path() + "' LORVEN_COMMANDS='" + commands +
          "' PATH=/usr/local/bin:/usr/bin:/bin LORVEN_BACKEND=script LORVEN_DUMP=/dev/null bash '" +
          (source / "tools" / "start.sh").string() + "' '" + data + "' 2>&1",
      &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Building Lorven in build/"), std::string::npos) << out;
  EXPECT_NE(out.find("Installed the commands lorven and LORVEN in " + commands), std::string::npos)
      << out;
  EXPECT_NE(out.find("is not on your PATH yet"), std::string::npos) << out;
  for (const char* name : {"lorven", "LORVEN"}) {
    EXPECT_EQ(fs::canonical(commands + "/" + name, ec), bin / "lorven") << name;
  }
  EXPECT_TRUE(fs::exists(data + "/DE")) << "the system ran in the data directory";
  EXPECT_TRUE(fs::exists(data + "/HELP.LES"));
}

}  // namespace
