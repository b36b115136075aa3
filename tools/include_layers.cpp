#include "tools/include_layers.h"

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

namespace includes {

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  size_t start = row.find('|');
  while (start != std::string::npos) {
    const size_t end = row.find('|', start + 1);
    if (end == std::string::npos) break;
    cells.push_back(row.substr(start + 1, end - start - 1));
    start = end;
  }
  return cells;
}

std::vector<std::string> Quoted(const std::string& cell) {
  std::vector<std::string> words;
  for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
    const size_t close = cell.find('`', open + 1);
    if (close == std::string::npos) break;
    words.push_back(cell.substr(open + 1, close - open - 1));
    open = close + 1;
  }
  return words;
}

std::string WithoutExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// How many characters of the path a member names: a folder its prefix, a component or a file
// the whole path; 0 for none.
size_t Match(const std::string& member, const std::string& path) {
  if (member.empty()) return 0;
  if (member.back() == '/') return path.starts_with(member) ? member.size() : 0;
  return path == member || WithoutExtension(path) == member ? path.size() : 0;
}

int LayerOf(const std::vector<Layer>& layers, const std::string& path) {
  int best = -1;
  size_t bestLength = 0;
  for (size_t i = 0; i < layers.size(); ++i) {
    for (const std::string& m : layers[i].members) {
      const size_t length = Match(m, path);
      if (length > bestLength) {
        best = static_cast<int>(i);
        bestLength = length;
      }
    }
  }
  return best;
}

std::string NameOf(const Layer& layer) {
  std::string name;
  for (const std::string& m : layer.members) name += (name.empty() ? "" : ", ") + m;
  for (const std::string& l : layer.libraries) name += " (" + l + ")";
  return name;
}

bool Allowed(const std::vector<Layer>& layers, int from, const std::string& target) {
  const Layer& layer = layers[from];
  if (layer.anything) return true;
  const int to = LayerOf(layers, target);
  if (to == from) return true;
  for (const std::string& a : layer.allowed) {
    if (Match(a, target) > 0) return true;
    if (to >= 0 && std::ranges::find(layers[to].libraries, a) != layers[to].libraries.end()) {
      return true;
    }
  }
  return false;
}

struct Include {
  std::string file;
  int line = 0;
  std::string written;  // as the directive has it
};

std::vector<Include> IncludesOf(const std::string& file, const std::string& text) {
  std::vector<Include> found;
  int number = 0;
  for (const std::string& line : Lines(text)) {
    ++number;
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') continue;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) continue;
    const size_t open = line.find_first_not_of(" \t", i + 7);
    if (open == std::string::npos || line[open] != '"') continue;
    const size_t close = line.find('"', open + 1);
    if (close == std::string::npos) continue;
    found.push_back({file, number, line.substr(open + 1, close - open - 1)});
  }
  return found;
}

// A component's includes of other components, each with the first place that makes it.
using Graph = std::map<std::string, std::map<std::string, std::string>>;

// The cycles of the graph, one message for each strongly connected set of components, its
// members in order around one cycle.
std::vector<std::string> Cycles(const Graph& graph) {
  std::map<std::string, int> index, low;
  std::set<std::string> onStack;
  std::vector<std::string> stack;
  std::vector<std::vector<std::string>> sets;
  int next = 0;
  std::function<void(const std::string&)> visit = [&](const std::string& v) {
    index[v] = low[v] = next++;
    stack.push_back(v);
    onStack.insert(v);
    if (auto edges = graph.find(v); edges != graph.end()) {
      for (const auto& [w, where] : edges->second) {
        if (!index.contains(w)) {
          visit(w);
          low[v] = std::min(low[v], low[w]);
        } else if (onStack.contains(w)) {
          low[v] = std::min(low[v], index[w]);
        }
      }
    }
    if (low[v] != index[v]) return;
    std::vector<std::string> set;
    std::string w;
    do {
      w = stack.back();
      stack.pop_back();
      onStack.erase(w);
      set.push_back(w);
    } while (w != v);
    if (set.size() > 1) sets.push_back(set);
  };
  for (const auto& [v, edges] : graph) {
    if (!index.contains(v)) visit(v);
  }

  std::vector<std::string> messages;
  for (const std::vector<std::string>& set : sets) {
    const std::set<std::string> members(set.begin(), set.end());
    const std::string first = *members.begin();
    // The shortest way from the first member back to itself, within the set.
    std::map<std::string, std::string> cameFrom;
    std::vector<std::string> queue{first};
    for (size_t q = 0; q < queue.size() && !cameFrom.contains(first); ++q) {
      for (const auto& [w, where] : graph.at(queue[q])) {
        if (members.contains(w) && !cameFrom.contains(w)) {
          cameFrom[w] = queue[q];
          queue.push_back(w);
        }
      }
    }
    std::vector<std::string> around{first};
    for (std::string v = cameFrom.at(first); v != first; v = cameFrom.at(v)) around.push_back(v);
    std::reverse(around.begin() + 1, around.end());
    std::string chain, places;
    for (size_t i = 0; i < around.size(); ++i) {
      const std::string& to = around[(i + 1) % around.size()];
      chain += around[i] + " -> ";
      places += (i ? ", " : "") + graph.at(around[i]).at(to);
    }
    messages.push_back(places + ": a cycle of includes: " + chain + first);
  }
  return messages;
}

}  // namespace

std::vector<Layer> ReadLayerTable(const std::string& readme) {
  std::vector<Layer> layers;
  bool inSection = false;
  int row = 0;
  for (const std::string& line : Lines(readme)) {
    if (line.starts_with("#")) {
      if (inSection) break;
      inSection = line == "### Layers";
      continue;
    }
    if (!inSection || !line.starts_with("|")) {
      if (row > 0) break;  // the table has ended
      continue;
    }
    if (++row <= 2) continue;  // the heading and the line under it
    const std::vector<std::string> cells = Cells(line);
    if (cells.size() < 3) continue;
    Layer layer;
    for (const std::string& word : Quoted(cells[0])) {
      (word.find('/') == std::string::npos ? layer.libraries : layer.members).push_back(word);
    }
    layer.allowed = Quoted(cells[2]);
    layer.anything = cells[2].find("anything") != std::string::npos;
    layers.push_back(layer);
  }
  return layers;
}

std::vector<std::string> CheckIncludes(const std::vector<Layer>& layers, const SourceTree& tree) {
  std::vector<std::string> messages;
  Graph graph;
  for (const auto& [file, text] : tree) {
    const int layer = LayerOf(layers, file);
    if (layer < 0) messages.push_back(file + ": no layer of the table holds it");
    const std::string component = WithoutExtension(file);
    graph[component];
    for (const Include& inc : IncludesOf(file, text)) {
      const std::string place = file + ":" + std::to_string(inc.line);
      std::string target = inc.written;
      if (!tree.contains(target)) target = Folder(file) + inc.written;
      if (!tree.contains(target)) {
        messages.push_back(place + ": " + inc.written + " is no file of the tree");
        continue;
      }
      if (layer >= 0 && !Allowed(layers, layer, target)) {
        messages.push_back(place + ": " + target + " is not for " + NameOf(layers[layer]));
      }
      const std::string to = WithoutExtension(target);
      if (to != component) graph[component].emplace(to, place);
    }
  }
  for (std::string& cycle : Cycles(graph)) messages.push_back(std::move(cycle));
  return messages;
}

}  // namespace includes
