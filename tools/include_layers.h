// The layers of the tree as the README's table of layers names them, and the check of every
// `#include "..."` against them (tools/check_includes runs it over the tree).
//
// A row of the table is one layer. Its first column names what belongs to it in backquotes: a
// folder (`kit/`), a component of a folder that stands apart from it (`kit/prompts`: the header
// with its source) or a file, and its library in backquotes without a slash (`lvprompts`). A
// file belongs to the layer whose name of it is the longest. The third column says what the
// layer may include besides itself: folders, components or files in backquotes, the layers
// named by their libraries, or "anything".
#pragma once

#include <map>
#include <string>
#include <vector>

namespace includes {

struct Layer {
  std::vector<std::string> members;  // folders ("kit/"), components ("kit/prompts"), files
  std::vector<std::string> libraries;
  std::vector<std::string> allowed;  // what it may include, the same way, or libraries
  bool anything = false;
};

// The rows of the table under the heading "### Layers"; none when there is no such table.
std::vector<Layer> ReadLayerTable(const std::string& readme);

// Every file of the tree by its path from the top ("kit/console.cpp") and its text.
using SourceTree = std::map<std::string, std::string>;

// One line for each include that its layer does not allow, that names no file of the tree, or
// that lies in a file no layer holds, as "file:line: ..."; and one for each cycle of includes
// between components (a header with its source).
std::vector<std::string> CheckIncludes(const std::vector<Layer>& layers, const SourceTree& tree);

}  // namespace includes
