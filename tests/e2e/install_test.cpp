// cmake --install into a prefix: the programs in bin/, the help file where the installed driver
// finds it, the manual page; and the installed system starts.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/e2e.h"

namespace fs = std::filesystem;

namespace {

TEST(Install, PutsEverythingWhereTheInstalledDriverFindsIt) {
  std::error_code ec;
  const fs::path build =
      fs::canonical(testsupport::ProgramPath("lorven"), ec).parent_path().parent_path();
  if (ec || !fs::exists(build / "CMakeCache.txt"))
    GTEST_SKIP() << "no build directory beside the programs";
  testsupport::TempDir prefix;
  int status = -1;
  const std::string out = testsupport::CaptureShell(
      "cmake --install '" + build.string() + "' --prefix '" + prefix.path() + "' 2>&1", &status);
  ASSERT_EQ(status, 0) << out;

  for (const char* f :
       {"bin/LVMENU", "bin/LVDEF", "bin/LVPROG", "bin/LVRUN", "bin/lorven", "bin/LORVEN",
        "bin/lorven-demo", "share/lorven/HELP.LES", "share/man/man1/lorven.1"}) {
    EXPECT_TRUE(prefix.exists(f)) << f;
  }
  EXPECT_FALSE(prefix.exists("bin/HELP.LES"));
  EXPECT_EQ(fs::canonical(prefix.file("bin/LORVEN"), ec),
            fs::canonical(prefix.file("bin/lorven"), ec));
  EXPECT_NE(prefix.read("share/man/man1/lorven.1").find(".SH EXIT STATUS"), std::string::npos);

  const std::string installed = prefix.file("bin/lorven");
  EXPECT_EQ(testsupport::CaptureShell("'" + installed + "' --version"),
            testsupport::CaptureShell("'" + testsupport::ProgramPath("lorven") + "' --version"));

  // In a data directory of its own, the installed driver copies the help file from the share
  // directory and starts the installed programs.
  testsupport::TempDir data;
  const std::string run = testsupport::CaptureShell(
      "cd '" + data.path() +
          "' && printf 'x<Esc>' | env -u LORVEN_BIN LORVEN_BACKEND=script "
          "LORVEN_DUMP=/dev/null '" +
          installed + "' 2>&1",
      &status);
  EXPECT_EQ(status, 0) << run;
  EXPECT_TRUE(data.exists("SLORVEN"));  // the menu ran there
  EXPECT_EQ(data.read("HELP.LES"), prefix.read("share/lorven/HELP.LES"));
}

}  // namespace
