// check_includes [TOP [GENERATED]]: checks every `#include "..."` of the sources under TOP (by
// default the current directory) against the table of layers in TOP/README.md, and that no
// components include each other round in a cycle. The sources under GENERATED (the headers the
// build writes, such as kit/help_pages.h) count as files of the tree at the same paths. Prints each
// offence as file:line and ends with status 1 when there is one. Build directories and hidden ones
// are not looked at.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/include_layers.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool IsSource(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".h" || ext == ".cpp" || ext == ".cc" || ext == ".hpp";
}

// Every source under root, by its path from root; build directories and hidden ones left out.
void AddSources(const fs::path& root, includes::SourceTree& tree) {
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string name = it->path().filename().string();
    const bool skipped = name.starts_with(".") || (it.depth() == 0 && name.starts_with("build"));
    if (it->is_directory() && skipped) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && IsSource(it->path())) {
      tree[it->path().lexically_relative(root).generic_string()] = ReadFile(it->path());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path top = argc > 1 ? fs::path(argv[1]) : fs::current_path();
  const std::vector<includes::Layer> layers = includes::ReadLayerTable(ReadFile(top / "README.md"));
  if (layers.empty()) {
    std::fprintf(stderr, "check_includes: %s has no table under \"### Layers\"\n",
                 (top / "README.md").c_str());
    return 2;
  }
  includes::SourceTree tree;
  AddSources(top, tree);
  if (argc > 2) AddSources(fs::path(argv[2]), tree);
  const std::vector<std::string> messages = includes::CheckIncludes(layers, tree);
  for (const std::string& m : messages) std::printf("%s\n", m.c_str());
  if (!messages.empty()) return 1;
  std::printf("Every include keeps to the layers of README.md\n");
  return 0;
}
