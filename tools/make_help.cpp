// make_help TEXT HELPFILE [HEADER]: writes the help file HELP.LES from its readable text, and
// the header of the pages' names that the programs ask for them by.
//
// The text:
//   - before the first page, only blank lines and lines starting with "#" (notes);
//   - "=== <page> [<Name>] <title>" starts a page; pages 1 to 34 follow one another, each once.
//     The name (a capital letter, then letters and digits) is the page's constant in the header,
//     kit::help::k<Name>, and no two pages share one; a header is written only when every page
//     has a name. The title is for whoever keeps the text; neither is written to the help file;
//   - the lines after a marker are the page's help text: at most 10, each at most 60
//     characters (column 61 lies under the pop-up's frame). Blank lines at the start and end
//     of a page are separators and dropped; blank lines inside it are kept (the viewer skips
//     them, but each one takes one of the 10 lines). Trailing blanks do not count;
//   - printable ASCII only; "\xHH" writes the code page 437 character HH, "\\" a backslash.
//
// The help file is laid out as kit/help_file.h says; positions beyond a line's text are blanks.
//
// Any fault is reported as TEXT:LINE: message, and nothing is written (exit status 1).

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kit/help_file.h"
#include "records/bytes.h"
#include "records/record_file.h"
#include "records/text.h"

namespace {

constexpr int kPageCount = 34;
constexpr int kLinesPerPage = kit::kHelpLines;
constexpr int kMaxLineLength = kit::kHelpLineWidth;

struct Problem {
  int line = 0;  // line of the text, 1-based
  std::string message;
};

struct TextLine {
  int line = 0;
  std::string text;  // decoded, trailing blanks removed
};

struct Page {
  int number = 0;
  int markerLine = 0;
  std::string name;   // empty when the marker gives none
  std::string title;  // the rest of the marker
  std::vector<TextLine> lines;
};

struct ParsedText {
  std::vector<Page> pages;  // in text order
  std::vector<Problem> problems;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Hex(unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02Xh", c);
  return buf;
}

// Turns one line of help text into the characters to store; on a fault returns false with
// the message in error.
bool DecodeLine(const std::string& raw, std::string& out, std::string& error) {
  out.clear();
  for (size_t i = 0; i < raw.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(raw[i]);
    if (c == '\t') {
      error = "tab character (write blanks)";
      return false;
    }
    if (c == '\\') {
      if (i + 1 < raw.size() && raw[i + 1] == '\\') {
        out += '\\';
        ++i;
        continue;
      }
      if (i + 3 < raw.size() && raw[i + 1] == 'x' && HexValue(raw[i + 2]) >= 0 &&
          HexValue(raw[i + 3]) >= 0) {
        int v = HexValue(raw[i + 2]) * 16 + HexValue(raw[i + 3]);
        if (v == 0) {
          error = "\\x00 is not a character";
          return false;
        }
        out += static_cast<char>(v);
        i += 3;
        continue;
      }
      error = "backslash not followed by \\ or xHH";
      return false;
    }
    if (c < 0x20 || c > 0x7E) {
      error = "character " + Hex(c) + " is not printable ASCII (write \\xHH for a code page " +
              "437 character)";
      return false;
    }
    out += static_cast<char>(c);
  }
  out.resize(records::TrimTrailingBlanks(out).size());
  return true;
}

struct Marker {
  int page = -1;  // -1 when the marker holds no page number
  std::string name;
  bool nameMalformed = false;
  std::string title;
};

bool IsName(const std::string& s) {
  if (s.empty() || s[0] < 'A' || s[0] > 'Z') return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

// "=== 12 [FieldList] Field list": the page number, its name and its title.
Marker ReadMarker(const std::string& line) {
  Marker marker;
  size_t i = 3;
  while (i < line.size() && line[i] == ' ') ++i;
  size_t digits = i;
  long value = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9' && value < 100000) {
    value = value * 10 + (line[i] - '0');
    ++i;
  }
  if (i == digits) return marker;
  if (i < line.size() && line[i] != ' ') return marker;
  marker.page = static_cast<int>(value);
  while (i < line.size() && line[i] == ' ') ++i;
  if (i < line.size() && line[i] == '[') {
    const size_t close = line.find(']', i);
    marker.name =
        line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
    marker.nameMalformed = close == std::string::npos || !IsName(marker.name);
    i = close == std::string::npos ? line.size() : close + 1;
    while (i < line.size() && line[i] == ' ') ++i;
  }
  marker.title = line.substr(i);
  return marker;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  std::istringstream in(text);
  while (std::getline(in, current)) {
    if (!current.empty() && current.back() == '\r') current.pop_back();
    lines.push_back(current);
  }
  return lines;
}

void DropSeparatorLines(Page& page) {
  auto& lines = page.lines;
  while (!lines.empty() && lines.back().text.empty()) lines.pop_back();
  size_t first = 0;
  while (first < lines.size() && lines[first].text.empty()) ++first;
  lines.erase(lines.begin(), lines.begin() + static_cast<long>(first));
}

ParsedText ParseHelpText(const std::string& text) {
  ParsedText parsed;
  auto problem = [&](int line, std::string message) {
    parsed.problems.push_back({line, std::move(message)});
  };
  std::map<int, int> markerLineOfPage;
  std::map<std::string, int> markerLineOfName;
  std::vector<std::string> lines = SplitLines(text);

  for (size_t i = 0; i < lines.size(); ++i) {
    int lineNo = static_cast<int>(i) + 1;
    const std::string& raw = lines[i];
    if (raw.rfind("===", 0) == 0) {
      const Marker marker = ReadMarker(raw);
      const int page = marker.page;
      if (page < 1 || page > kPageCount) {
        problem(lineNo,
                "page marker without a page number from 1 to " + std::to_string(kPageCount));
      } else if (markerLineOfPage.count(page)) {
        problem(lineNo, "page " + std::to_string(page) + " appears again (first at line " +
                            std::to_string(markerLineOfPage[page]) + ")");
      } else if (!parsed.pages.empty() && page < parsed.pages.back().number) {
        problem(lineNo, "page " + std::to_string(page) + " out of order (after page " +
                            std::to_string(parsed.pages.back().number) + ")");
      }
      if (page >= 1 && page <= kPageCount && !markerLineOfPage.count(page)) {
        markerLineOfPage[page] = lineNo;
      }
      if (marker.nameMalformed) {
        problem(lineNo, "page name \"" + marker.name +
                            "\" is not a capital letter followed by letters and digits in [ ]");
      } else if (!marker.name.empty() && markerLineOfName.count(marker.name)) {
        problem(lineNo, "page name " + marker.name + " given again (first at line " +
                            std::to_string(markerLineOfName[marker.name]) + ")");
      } else if (!marker.name.empty()) {
        markerLineOfName[marker.name] = lineNo;
      }
      parsed.pages.push_back({page, lineNo, marker.name, marker.title, {}});
      continue;
    }
    if (parsed.pages.empty()) {
      if (!records::IsBlank(raw) && raw[0] != '#')
        problem(lineNo, "text before the first page marker");
      continue;
    }
    std::string decoded, error;
    if (!DecodeLine(raw, decoded, error)) {
      problem(lineNo, error);
      continue;
    }
    if (decoded.size() > kMaxLineLength) {
      problem(lineNo, "line of " + std::to_string(decoded.size()) + " characters (at most " +
                          std::to_string(kMaxLineLength) + ")");
      continue;
    }
    parsed.pages.back().lines.push_back({lineNo, decoded});
  }

  for (Page& page : parsed.pages) {
    DropSeparatorLines(page);
    std::string name = "page " + std::to_string(page.number);
    if (page.lines.size() > kLinesPerPage) {
      problem(page.lines[kLinesPerPage].line,
              name + " has more than " + std::to_string(kLinesPerPage) + " lines");
    }
    if (page.lines.empty()) problem(page.markerLine, name + " has no text");
  }

  int lastLine = static_cast<int>(lines.size());
  for (int p = 1; p <= kPageCount; ++p) {
    if (markerLineOfPage.count(p)) continue;
    auto next = markerLineOfPage.upper_bound(p);
    int where = next == markerLineOfPage.end() ? lastLine : next->second;
    problem(where, "page " + std::to_string(p) + " missing");
  }
  std::stable_sort(parsed.problems.begin(), parsed.problems.end(),
                   [](const Problem& a, const Problem& b) { return a.line < b.line; });
  return parsed;
}

records::Bytes EncodeHelpFile(const std::vector<Page>& pages) {
  std::vector<kit::HelpPage> records(kPageCount, kit::BlankHelpPage());
  for (const Page& page : pages) {
    kit::HelpPage& record = records[static_cast<size_t>(page.number - 1)];
    for (size_t k = 0; k < page.lines.size(); ++k) {
      // A line of text fills the pop-up's 60 columns, so nothing of the screen beneath shows
      // beside a short one; an empty line stays empty (the viewer skips it).
      std::string text = page.lines[k].text;
      if (!text.empty()) text.resize(kit::kHelpLineWidth, ' ');
      record.lines[k].set(text);
    }
  }
  records::Bytes bytes;
  for (const kit::HelpPage& record : records) {
    const records::Bytes encoded = kit::EncodeHelpPage(record);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  return bytes;
}

// Text fit for a // comment of the header: no backslash to join the next line to it.
std::string CommentText(const std::string& s) {
  std::string out;
  for (char c : s) out += c >= 0x20 && c <= 0x7E && c != '\\' ? c : ' ';
  return out;
}

// The pages' names as constants, in page order, with their titles beside them.
std::string HeaderText(const std::vector<Page>& pages, const std::string& textName) {
  std::string out =
      "// The help pages by name, for the prompts' F9 (kit/prompts.h). Written by make_help from\n"
      "// " +
      CommentText(textName) +
      "; the names are given there.\n"
      "#pragma once\n\nnamespace kit::help {\n\n";
  for (const Page& page : pages) {
    out += "constexpr int k" + page.name + " = " + std::to_string(page.number) + ";";
    const std::string title = CommentText(page.title);
    if (!title.empty()) out += "  // " + title;
    out += "\n";
  }
  out += "\n}  // namespace kit::help\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: make_help TEXT HELPFILE [HEADER]\n");
    return 1;
  }
  const std::string textPath = argv[1];
  const std::string helpPath = argv[2];
  const std::string headerPath = argc == 4 ? argv[3] : "";

  std::ifstream in(textPath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "make_help: cannot read %s\n", textPath.c_str());
    return 1;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();

  ParsedText parsed = ParseHelpText(buffer.str());
  if (!headerPath.empty()) {
    for (const Page& page : parsed.pages) {
      if (page.name.empty()) {
        parsed.problems.push_back({page.markerLine, "page " + std::to_string(page.number) +
                                                        " has no name for the header ([Name])"});
      }
    }
    std::stable_sort(parsed.problems.begin(), parsed.problems.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
  }
  if (!parsed.problems.empty()) {
    for (const Problem& p : parsed.problems) {
      std::fprintf(stderr, "%s:%d: %s\n", textPath.c_str(), p.line, p.message.c_str());
    }
    std::fprintf(stderr, "make_help: %s not written\n", helpPath.c_str());
    return 1;
  }

  if (!headerPath.empty()) {
    const std::string textName = textPath.substr(textPath.find_last_of('/') + 1);
    const std::string header = HeaderText(parsed.pages, textName);
    // Left alone when it is the same, so that the build compiles nothing again for it.
    std::ifstream old(headerPath, std::ios::binary);
    std::stringstream oldText;
    if (old) oldText << old.rdbuf();
    if (oldText.str() != header &&
        !records::WriteFileAtomically(headerPath, headerPath + ".new",
                                      records::Bytes(header.begin(), header.end()))) {
      std::fprintf(stderr, "make_help: cannot write %s: %s\n", headerPath.c_str(),
                   std::strerror(errno));
      return 1;
    }
  }

  // Written beside the old file and renamed over it, so a help file is never half-written.
  if (!records::WriteFileAtomically(helpPath, helpPath + ".new", EncodeHelpFile(parsed.pages))) {
    std::fprintf(stderr, "make_help: cannot write %s: %s\n", helpPath.c_str(),
                 std::strerror(errno));
    return 1;
  }
  return 0;
}
