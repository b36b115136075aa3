// The check of includes against the README's table of layers: which includes a table lets
// through, which it reports and where, and the cycles between components.
#include "tools/include_layers.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using includes::CheckIncludes;
using includes::ReadLayerTable;
using includes::SourceTree;

// A base, a library of two layers in one folder, a program, a tool that may take one component
// of the program, and the tests. The second table is in another section and is not read.
constexpr const char* kReadme = R"(# A tree

### Layers

Some words first.

| layer | holds | may include |
|-------|-------|-------------|
| `base/` (`lvbase`) | bytes | the standard library |
| `ui/` (`lvui`) | the screen | `base/` |
| `ui/help`, `ui/prompts` (`lvhelp`) | the help | `lvui`, `base/` |
| `app/` | the program | `ui/`, `base/`; never another program's folder |
| `tool/` | a tool | `base/`, and the program's store (`app/store`) |
| `tests/` | the tests | anything |

### Something else

| layer | holds | may include |
|-------|-------|-------------|
| `other/` | x | anything |
)";

// The files every case has; each case adds one file that includes one.
SourceTree Tree() {
  SourceTree tree;
  for (const char* file : {"base/bytes.h", "base/bytes.cpp", "ui/screen.h", "ui/help.h",
                           "ui/help.cpp", "app/store.h", "app/main.cpp", "tool/gen.h"}) {
    tree[file] = "// " + std::string(file) + "\n";
  }
  return tree;
}

TEST(IncludeCheck, EachIncludeIsJudgedByTheLayerOfBothEnds) {
  const auto layers = ReadLayerTable(kReadme);
  ASSERT_EQ(layers.size(), 6u);
  struct Case {
    const char* file;
    const char* include;
    const char* message;  // "" when it is allowed
  };
  const Case cases[] = {
      {"base/lstring.h", "base/bytes.h", ""},  // its own layer
      {"base/lstring.h", "bytes.h", ""},       // beside it
      {"base/lstring.h", "ui/screen.h", "base/lstring.h:2: ui/screen.h is not for base/ (lvbase)"},
      {"ui/frame.cpp", "base/bytes.h", ""},
      // The help stands apart from its folder: the rest of the folder may not include it.
      {"ui/frame.cpp", "ui/help.h", "ui/frame.cpp:2: ui/help.h is not for ui/ (lvui)"},
      {"ui/prompts.cpp", "ui/screen.h", ""},  // by the library's name
      {"ui/prompts.cpp", "ui/help.h", ""},
      {"app/menu.cpp", "ui/help.h", ""},  // a folder takes in every layer within it
      {"app/menu.cpp", "tool/gen.h", "app/menu.cpp:2: tool/gen.h is not for app/"},
      {"tool/gen.cpp", "app/store.h", ""},  // one component of a folder
      {"tool/gen.cpp", "app/main.cpp", "tool/gen.cpp:2: app/main.cpp is not for tool/"},
      {"tests/a_test.cpp", "tool/gen.h", ""},
      {"tests/a_test.cpp", "base/gone.h", "tests/a_test.cpp:2: base/gone.h is no file of the tree"},
      {"other/y.h", "base/bytes.h", "other/y.h: no layer of the table holds it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " includes " + c.include);
    SourceTree tree = Tree();
    tree[c.file] = std::string("// a comment\n  #  include \"") + c.include + "\"  // why\n";
    const std::vector<std::string> expected =
        *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
    EXPECT_EQ(CheckIncludes(layers, tree), expected);
  }
}

TEST(IncludeCheck, OnlyQuotedIncludesCount) {
  SourceTree tree = Tree();
  tree["base/lstring.h"] =
      "#include <ui/screen.h>\n"
      "// #include \"ui/screen.h\"\n"
      "#define X \"ui/screen.h\"\n";
  EXPECT_TRUE(CheckIncludes(ReadLayerTable(kReadme), tree).empty());
}

// A header with its source is one component; components that include each other round are
// told once, from the first of them, with the place of each include on the way.
TEST(IncludeCheck, CyclesBetweenComponentsAreTold) {
  SourceTree tree = Tree();
  tree["ui/clock.h"] = "";
  tree["ui/clock.cpp"] = "#include \"ui/clock.h\"\n#include \"ui/setting.h\"\n";
  tree["ui/setting.h"] = "#include \"ui/screen.h\"\n";
  tree["ui/screen.cpp"] = "#include \"ui/screen.h\"\n\n#include \"ui/clock.h\"\n";
  EXPECT_EQ(CheckIncludes(ReadLayerTable(kReadme), tree),
            std::vector<std::string>{
                "ui/clock.cpp:2, ui/setting.h:1, ui/screen.cpp:3: a cycle of includes: "
                "ui/clock -> ui/setting -> ui/screen -> ui/clock"});
  tree["ui/screen.cpp"] = "#include \"ui/screen.h\"\n";
  EXPECT_TRUE(CheckIncludes(ReadLayerTable(kReadme), tree).empty());
}

TEST(IncludeCheck, NoTableNoLayers) {
  EXPECT_TRUE(
      ReadLayerTable("# A tree\n\n| a | b | c |\n|---|---|---|\n| `x/` | y | z |\n").empty());
}

}  // namespace
