#include "programmer/definitions_printout.h"

#include "records/field_kind.h"
#include "records/text.h"

namespace programmer {
namespace {

// A section of numbered names, left out when there are none; the two empty lines after it stay.
void NameSection(std::vector<std::string>& out, const char* title,
                 const std::vector<records::LString<20>>& names) {
  if (!names.empty()) {
    out.emplace_back(title);
    for (size_t k = 0; k < names.size(); ++k) {
      out.push_back(records::RightAligned(std::to_string(k + 1), 5) + "." + names[k].text());
    }
  }
  out.emplace_back();
  out.emplace_back();
}

}  // namespace

std::string KindText(const records::FieldSlot& field) {
  if (field.kind == records::kDateKind) return "MM-DD-YY";
  const char letter = static_cast<char>(field.kind);
  std::string text(field.size, letter);
  if (field.decimals > 0) text += "." + std::string(field.decimals, letter);
  return text;
}

std::vector<std::string> DefinitionsPrintout(const std::string& date, const std::string& time,
                                             const DefinitionsOnFile& definitions) {
  std::vector<std::string> out;
  out.push_back("PROGRAMMING HELP for " + date + "  " + time);
  out.emplace_back();
  out.emplace_back();
  NameSection(out, "Avaiable graphics :", definitions.charts);
  NameSection(out, "Avaiable screens :", definitions.screens);
  NameSection(out, "Avaiable reports :", definitions.reports);

  out.emplace_back("AVAIABLE DATA FILES");
  out.emplace_back();
  out.emplace_back(" fl#   file name");
  out.emplace_back("     fl#.#     field name     field kind");
  out.emplace_back();
  for (size_t k = 0; k < definitions.dataFiles.size(); ++k) {
    const records::DataFileDefinition& file = definitions.dataFiles[k];
    const std::string number = records::RightAligned(std::to_string(k + 1), 2);
    out.push_back("FL" + number + " - " + file.name.text());
    const int count = records::FieldCount(file);
    for (int j = 1; j <= count; ++j) {
      std::string name = file.field(j).name.text();
      name.resize(15, ' ');
      out.push_back("     FL" + number + "." + records::RightAligned(std::to_string(j), 2) + " - " +
                    name + "  " + KindText(file.field(j)));
    }
    out.emplace_back();
  }
  out.emplace_back("\f");
  return out;
}

}  // namespace programmer
