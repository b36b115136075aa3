/*
 * Derives the file name of a program from its blank-padded name and checks whether a new name may
 * be taken.
 */
#include "records/program_name.h"

#include <algorithm>

namespace records {
namespace {

// The characters that name the file: those before the first blank.
std::string BaseName(const LString<8>& name) {
  const std::string text = name.text();
  // Without a blank, find gives npos and substr takes the whole text, so a full 8-character name
  // such as INVOICES stays whole.
  return text.substr(0, text.find(' '));
}

bool PlainCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return c != '/' && c != '\\' && u >= 0x20 && u != 0x7F;
}

}  // namespace

std::string ProgramFileName(const LString<8>& name) { return BaseName(name) + ".DAT"; }

ProgramNameCheck CheckProgramName(const LString<8>& name, std::span<const LString<8>> others) {
  if (std::any_of(others.begin(), others.end(),
                  [&](const LString<8>& other) { return SameText(other, name); })) {
    return ProgramNameCheck::kNameUsed;
  }
  const std::string base = BaseName(name);
  if (base.empty()) return ProgramNameCheck::kNoFileName;
  // Reading base[0] relies on the empty base having returned above.
  if (base[0] == '.') return ProgramNameCheck::kLeadingDot;
  if (!std::all_of(base.begin(), base.end(), PlainCharacter)) {
    return ProgramNameCheck::kNotAPlainName;
  }
  // Compares derived names, since MY PROG and MY DATA differ as names but both give MY.DAT.
  const std::string file = ProgramFileName(name);
  if (std::any_of(others.begin(), others.end(),
                  [&](const LString<8>& other) { return ProgramFileName(other) == file; })) {
    return ProgramNameCheck::kFileOfAnother;
  }
  return ProgramNameCheck::kFine;
}

}  // namespace records
