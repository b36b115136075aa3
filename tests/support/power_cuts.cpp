#include "tests/support/power_cuts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "tests/support/e2e.h"

namespace testsupport {
namespace {

// The shim writes blanks, '%' and bytes outside printable ASCII of a name as %XX.
std::string Unescaped(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '%' && i + 2 < name.size()) {
      out += static_cast<char>(std::stoi(name.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += name[i];
    }
  }
  return out;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

std::string FileChange::Describe() const {
  switch (kind) {
    case kCreate: return "create " + name;
    case kWrite:
      return "write " + name + " at " + std::to_string(at) + ", " + std::to_string(bytes.size()) +
             " bytes";
    case kTruncate: return "truncate " + name + " to " + std::to_string(at);
    case kReserve: return "reserve " + name + " to " + std::to_string(at);
    case kSync: return "flush " + name;
    case kSyncDirectory: return "flush the directory";
    case kRename: return "rename " + name + " to " + to;
    case kUnlink: return "remove " + name;
  }
  return "?";
}

std::map<std::string, std::string> RecordingFileChanges(const std::string& recordFile) {
  return {{"LD_PRELOAD", FaultShimPath()}, {"LORVEN_FAULT_RECORD", recordFile}};
}

FileRecording TakeFileRecording(const std::string& recordFile, const DirectoryFiles& before) {
  std::ifstream in(recordFile, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ::unlink(recordFile.c_str());
  return ParseFileRecording(text, before);
}

FileRecording ParseFileRecording(const std::string& text, const DirectoryFiles& before) {
  FileRecording recording;
  // The names as the calls left them, and the model's inode of each inode number met.
  std::map<std::string, int> names;
  int inodes = 0;
  for (const auto& [name, bytes] : before) names[name] = inodes++;
  std::map<unsigned long long, int> inodeOf;
  // A file met for the first time is the one its name stands for (a file of the directory
  // before), or else a new one.
  auto resolve = [&](unsigned long long number, const std::string& name) {
    const auto known = inodeOf.find(number);
    if (known != inodeOf.end()) return known->second;
    const auto named = names.find(name);
    return inodeOf[number] = named != names.end() ? named->second : inodes++;
  };
  auto nameOf = [&](int inode) {
    for (const auto& [name, i] : names) {
      if (i == inode) return name;
    }
    return std::string("(unnamed)");
  };

  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? end : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    FileChange c;
    if (w[0] == "key") {
      recording.keys.push_back(recording.calls.size());
      continue;
    } else if (w[0] == "open" && w.size() == 5) {
      c.name = Unescaped(w[1]);
      const unsigned long long number = std::stoull(w[2]);
      if (w[3] == "new") {
        c.kind = FileChange::kCreate;
        c.inode = inodeOf[number] = inodes++;
        names[c.name] = c.inode;
      } else {
        c.inode = resolve(number, c.name);
        names[c.name] = c.inode;
        if (w[4] != "trunc") continue;
        c.kind = FileChange::kTruncate;
        c.at = 0;
      }
    } else if (w[0] == "write" && w.size() == 4) {
      c.kind = FileChange::kWrite;
      c.inode = resolve(std::stoull(w[1]), "");
      c.at = std::stoll(w[2]);
      const size_t length = std::stoull(w[3]);
      c.bytes = text.substr(at, length);
      at += length + 1;
      c.name = nameOf(c.inode);
    } else if ((w[0] == "truncate" || w[0] == "reserve") && w.size() == 3) {
      c.kind = w[0] == "truncate" ? FileChange::kTruncate : FileChange::kReserve;
      c.inode = resolve(std::stoull(w[1]), "");
      c.at = std::stoll(w[2]);
      c.name = nameOf(c.inode);
    } else if (w[0] == "sync" && w.size() == 2) {
      // A file never opened to be changed has nothing of the run's to flush.
      const auto known = inodeOf.find(std::stoull(w[1]));
      if (known == inodeOf.end()) continue;
      c.kind = FileChange::kSync;
      c.inode = known->second;
      c.name = nameOf(c.inode);
    } else if (w[0] == "syncdir") {
      c.kind = FileChange::kSyncDirectory;
    } else if (w[0] == "rename" && w.size() == 4) {
      c.kind = FileChange::kRename;
      c.name = Unescaped(w[1]);
      c.to = Unescaped(w[2]);
      c.inode = resolve(std::stoull(w[3]), c.name);
      names.erase(c.name);
      names[c.to] = c.inode;
    } else if (w[0] == "unlink" && w.size() == 2) {
      c.kind = FileChange::kUnlink;
      c.name = Unescaped(w[1]);
      const auto named = names.find(c.name);
      if (named != names.end()) c.inode = named->second;
      names.erase(c.name);
    } else {
      ADD_FAILURE_AT(__FILE__, __LINE__) << "a recording's line not understood: " << line;
      continue;
    }
    recording.calls.push_back(std::move(c));
  }
  return recording;
}

DirectoryFiles Replay(const FileRecording& recording, const DirectoryFiles& before, size_t point,
                      const std::vector<bool>& lost) {
  std::map<std::string, int> names;
  std::vector<std::string> contents;
  for (const auto& [name, bytes] : before) {
    names[name] = static_cast<int>(contents.size());
    contents.push_back(bytes);
  }
  for (size_t i = 0; i < point && i < recording.calls.size(); ++i) {
    if (i < lost.size() && lost[i]) continue;
    const FileChange& c = recording.calls[i];
    if (c.inode >= 0 && static_cast<size_t>(c.inode) >= contents.size()) {
      contents.resize(static_cast<size_t>(c.inode) + 1);
    }
    switch (c.kind) {
      case FileChange::kCreate: names[c.name] = c.inode; break;
      case FileChange::kWrite: {
        std::string& s = contents[static_cast<size_t>(c.inode)];
        const size_t from = static_cast<size_t>(c.at);
        // A write past the end leaves zeros before it, as a file with a hole reads.
        if (s.size() < from + c.bytes.size()) s.resize(from + c.bytes.size(), '\0');
        s.replace(from, c.bytes.size(), c.bytes);
        break;
      }
      case FileChange::kTruncate:
        contents[static_cast<size_t>(c.inode)].resize(static_cast<size_t>(c.at), '\0');
        break;
      case FileChange::kReserve: {
        std::string& s = contents[static_cast<size_t>(c.inode)];
        if (s.size() < static_cast<size_t>(c.at)) s.resize(static_cast<size_t>(c.at), '\0');
        break;
      }
      case FileChange::kRename:
        names.erase(c.name);
        names[c.to] = c.inode;
        break;
      case FileChange::kUnlink: names.erase(c.name); break;
      case FileChange::kSync:
      case FileChange::kSyncDirectory: break;
    }
  }
  DirectoryFiles files;
  for (const auto& [name, inode] : names) files[name] = contents[static_cast<size_t>(inode)];
  return files;
}

std::vector<size_t> Unflushed(const FileRecording& recording, size_t point) {
  const std::vector<FileChange>& calls = recording.calls;
  point = std::min(point, calls.size());
  std::vector<size_t> unflushed;
  for (size_t i = 0; i < point; ++i) {
    const FileChange& c = calls[i];
    if (c.IsFlush()) continue;
    bool flushed = false;
    for (size_t j = i + 1; j < point && !flushed; ++j) {
      flushed = c.ChangesNames() ? calls[j].kind == FileChange::kSyncDirectory
                                 : calls[j].kind == FileChange::kSync && calls[j].inode == c.inode;
    }
    if (!flushed) unflushed.push_back(i);
  }
  return unflushed;
}

std::vector<PowerCutState> PowerCutStates(const FileRecording& recording,
                                          const DirectoryFiles& before, size_t point) {
  const std::vector<size_t> unflushed = Unflushed(recording, point);
  const size_t n = recording.calls.size();
  std::vector<PowerCutState> states;
  std::set<DirectoryFiles> seen;
  auto add = [&](const std::vector<bool>& lost) {
    DirectoryFiles files = Replay(recording, before, point, lost);
    if (!seen.insert(files).second) return;
    std::string how;
    for (const size_t i : unflushed) {
      if (!lost[i]) continue;
      how += std::string(how.empty() ? "lost: " : ", ") + "call " + std::to_string(i + 1) + " (" +
             recording.calls[i].Describe() + ")";
    }
    states.push_back({how.empty() ? "every change kept" : how, std::move(files)});
  };
  if (unflushed.size() <= kEveryCombinationUpTo) {
    for (size_t mask = 0; mask < (size_t{1} << unflushed.size()); ++mask) {
      std::vector<bool> lost(n, false);
      for (size_t k = 0; k < unflushed.size(); ++k) lost[unflushed[k]] = (mask >> k) & 1;
      add(lost);
    }
    return states;
  }
  std::vector<bool> allLost(n, false);
  for (const size_t i : unflushed) allLost[i] = true;
  add(std::vector<bool>(n, false));
  add(allLost);
  for (const size_t i : unflushed) {
    std::vector<bool> one(n, false);
    one[i] = true;
    add(one);
    std::vector<bool> allBut = allLost;
    allBut[i] = false;
    add(allBut);
  }
  return states;
}

}  // namespace testsupport
