// The README's start command, as a new user types it: it says that it builds and how far it is,
// installs the commands lorven and LORVEN, and starts the system in the data directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/e2e.h"

namespace fs = std::filesystem;

namespace {

// The source tree whose build/ the tests were built in; empty when they were built elsewhere
// (the script builds into build/ beside itself: only there is it up to date and quick to run).
fs::path SourceTree() {
  std::error_code ec;
  const fs::path bin = fs::canonical(testsupport::ProgramPath("lorven"), ec).parent_path();
  const fs::path source = bin.parent_path().parent_path();
  if (ec || bin != source / "build" / "bin" || !fs::exists(source / "tools" / "start.sh"))
    return {};
  return source;
}

// The start command as a user types it, with HOME in a scratch directory; the system takes the
// keys given. What it said, and its status in *status.
std::string Start(const fs::path& source, const testsupport::TempDir& home, const std::string& args,
                  const std::string& keys, int* status) {
  return testsupport::CaptureShell(
      "printf '" + keys + "' | env HOME='" + home.path() + "' LORVEN_COMMANDS='" +
          home.file("bin") +
          "' PATH=/usr/local/bin:/usr/bin:/bin LORVEN_BACKEND=script LORVEN_DUMP=/dev/null bash '" +
          (source / "tools" / "start.sh").string() + "' " + args + " 2>&1",
      status);
}

TEST(StartScript, BuildsVisiblyInstallsTheCommandsAndStartsTheSystem) {
  const fs::path source = SourceTree();
  if (source.empty()) GTEST_SKIP() << "the tests were not built in build/ of the source tree";
  const fs::path bin = source / "build" / "bin";
  std::error_code ec;
  testsupport::TempDir home;
  const std::string commands = home.file("bin");
  const std::string data = home.file("my data");
  int status = -1;
  const std::string out = Start(source, home, "'" + data + "'", "x<Esc>", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Building Lorven in build/"), std::string::npos) << out;
  EXPECT_NE(out.find("Installed the commands lorven and LORVEN in " + commands), std::string::npos)
      << out;
  EXPECT_NE(out.find("is not on your PATH yet"), std::string::npos) << out;
  for (const char* name : {"lorven", "LORVEN"}) {
    EXPECT_EQ(fs::canonical(commands + "/" + name, ec), bin / "lorven") << name;
  }
  EXPECT_TRUE(fs::exists(data + "/SLORVEN")) << "the menu ran in the data directory";
  EXPECT_TRUE(fs::exists(data + "/HELP.LES"));
  EXPECT_FALSE(fs::exists(data + "/PLORVEN")) << "a directory of one's own starts empty";
}

// Without a data directory the system starts on the demo application, made on first use; a
// second start finds the directory as the user left it.
TEST(StartScript, StartsOnTheDemoApplicationMadeOnFirstUse) {
  const fs::path source = SourceTree();
  if (source.empty()) GTEST_SKIP() << "the tests were not built in build/ of the source tree";
  testsupport::TempDir home;
  const std::string demo = home.file("lorven-demo");
  int status = -1;
  std::string out = Start(source, home, "", "x<Esc>", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Making the demo application in " + demo), std::string::npos) << out;
  EXPECT_NE(out.find("Starting Lorven in " + demo), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(demo + "/HELP.LES")) << "the system ran in the demo directory";
  for (const char* f : {"PLORVEN", "CLIENTS.DAT", "D1000", "D1001"})
    EXPECT_TRUE(fs::exists(demo + "/" + f)) << f;

  // The user's own change stays: the demo is never made again over it.
  home.write("lorven-demo/D1001", "");
  out = Start(source, home, "", "x<Esc>", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("Making the demo application"), std::string::npos) << out;
  EXPECT_EQ(home.read("lorven-demo/D1001"), "");
}

}  // namespace
