// The rules every definition keeps: those of the data dictionary, and that a screen, report or
// chart names a data file that is defined and only fields that file has.
#include <string>

#include "driver/check_findings.h"
#include "records/chart_definition.h"
#include "records/field_kind.h"
#include "records/program_uses.h"
#include "records/report_definition.h"
#include "records/screen_definition.h"
#include "records/settings.h"
#include "records/text.h"
#include "records/text_encoding.h"

namespace driver {
namespace {

using records::kAlphaKind;
using records::kDateKind;
using records::kNumberKind;

// Bytes 0x20 to 0x7E are shown as a quoted character, the rest as a decimal number: 0x41 gives 'A'
// and 0x07 gives "byte 7", so a kind byte that is no letter cannot put a control character into a
// message.
std::string Kind(uint8_t kind) {
  if (kind >= 0x20 && kind < 0x7F) return std::string("'") + static_cast<char>(kind) + "'";
  return "byte " + std::to_string(kind);
}

// Field numbers count from 1. Callers pass i only within 1..FieldCount(def), since the name is
// read from the slot without a check here.
std::string FieldLabel(const records::DataFileDefinition& def, int i) {
  return "field " + std::to_string(i) + " (" + Shown(def.field(i).name) + ")";
}

// What is wrong with one field slot of a definition; empty when nothing.
std::string SlotProblem(const records::FieldSlot& f) {
  const int s = f.size, d = f.decimals;
  switch (f.kind) {
    case kAlphaKind:
      if (s > records::kMaxAlphaSize) {
        return "alphanumeric of " + std::to_string(s) + " characters (at most 30)";
      }
      if (d != 0) return "alphanumeric with " + std::to_string(d) + " decimals";
      return {};
    case kNumberKind:
      if (s + d > records::kMaxNumberDigits) {
        return "numeric of " + std::to_string(s) + " digits and " + std::to_string(d) +
               " decimals (at most 9 in all)";
      }
      return {};
    case kDateKind:
      if (s != records::kDateSize || d != 0) {
        return "a date of size " + std::to_string(s) + " (always 8)";
      }
      return {};
    default: return "kind " + Kind(f.kind) + " is none of A, N, D";
  }
}

void CheckDictionary(const std::vector<records::DataFileDefinition>& files, Findings& out) {
  if (files.size() > static_cast<size_t>(records::kMaxDefinitions)) {
    out.push_back("FLORVEN: " + std::to_string(files.size()) +
                  " definitions; the designers know only the first 100");
  }
  for (size_t k = 0; k < files.size(); ++k) {
    const records::DataFileDefinition& def = files[k];
    const int record = static_cast<int>(k) + 1;
    const std::string label = RecordLabel("FLORVEN", record, def.name);
    if (records::IsBlank(def.name.text())) out.push_back(label + ": the file name is blank");
    if (def.fileNumber < records::kFirstFileNumber || def.fileNumber > records::kLastFileNumber) {
      out.push_back(label + ": file number " + std::to_string(def.fileNumber) +
                    " is outside 1000..9898");
    }
    for (size_t j = 0; j < k; ++j) {
      if (records::SameText(files[j].name, def.name)) {
        out.push_back(label + ": the same name as record " + std::to_string(j + 1));
      }
      if (files[j].fileNumber == def.fileNumber) {
        out.push_back(label + ": file number " + std::to_string(def.fileNumber) + ", as record " +
                      std::to_string(j + 1) + "'s: both keep their records in " +
                      records::DataFileName(def));
      }
    }
    const int count = records::FieldCount(def);
    for (int i = 1; i <= count; ++i) {
      if (const std::string p = SlotProblem(def.field(i)); !p.empty()) {
        out.push_back(label + ", " + FieldLabel(def, i) + ": " + p);
      }
      for (int j = 1; j < i; ++j) {
        if (records::SameText(def.field(j).name, def.field(i).name)) {
          out.push_back(label + ", " + FieldLabel(def, i) + ": the same name as field " +
                        std::to_string(j));
        }
      }
    }
    if (const int width = records::RecordWidth(def); width > records::kMaxRecordWidth) {
      out.push_back(label + ": its fields are " + std::to_string(width) +
                    " characters wide; a record holds 238");
    }
  }
}

// A screen, report or chart: its data file (by name among the first 100 definitions, as LVPROG
// finds it) and the fields it names. `fieldsNamed` gives (what, field number, kind wanted or 0).
struct FieldUse {
  // Worded to stand before "is field 7" or "is field 7 (NAME)" in the message.
  std::string what;
  // Counted from 1; 0 or less means that no field is named, and CheckUses passes over it.
  int field;
  uint8_t kind;  // 0: any
};

void CheckUses(const std::string& label, const records::LString<20>& dataFileName,
               const std::vector<records::DataFileDefinition>& files,
               const std::vector<FieldUse>& uses, Findings& out) {
  std::vector<records::LString<20>> names;
  for (size_t k = 0; k < files.size() && k < static_cast<size_t>(records::kMaxDefinitions); ++k) {
    names.push_back(files[k].name);
  }
  const int record = records::FindName(names, dataFileName);
  if (record == 0) {
    out.push_back(label + ": its data file " + Shown(dataFileName) + " is not defined");
    return;
  }
  const records::DataFileDefinition& def = files[static_cast<size_t>(record - 1)];
  const int count = records::FieldCount(def);
  for (const FieldUse& use : uses) {
    if (use.field <= 0) continue;
    if (use.field > count) {
      out.push_back(label + ": " + use.what + " is field " + std::to_string(use.field) + ", and " +
                    Shown(def.name) + " has " + std::to_string(count) + " fields");
    } else if (use.kind != 0 && def.field(use.field).kind != use.kind) {
      out.push_back(label + ": " + use.what + " is " + FieldLabel(def, use.field) + ", not a " +
                    (use.kind == kDateKind ? "date" : "numeric") + " field");
    }
  }
}

// Works for a definition type whose name member suits both SameText and RecordLabel. The vector
// must hold the records in file order, because the positions are printed as record numbers.
template <class Definition>
void CheckNamesUnique(const char* file, const std::vector<Definition>& defs, Findings& out) {
  for (size_t k = 0; k < defs.size(); ++k) {
    for (size_t j = 0; j < k; ++j) {
      if (records::SameText(defs[j].name, defs[k].name)) {
        out.push_back(RecordLabel(file, static_cast<int>(k) + 1, defs[k].name) +
                      ": the same name as record " + std::to_string(j + 1) +
                      " (programs find only that one)");
        // Stops at the earliest match, unlike the dictionary's check: with one name in records 1,
        // 2 and 3, both 2 and 3 are reported against record 1.
        break;
      }
    }
  }
}

}  // namespace

void CheckDefinitions(const DefinitionFiles& d, Findings& out) {
  CheckDictionary(d.files, out);

  std::vector<records::ScreenDefinition> screens;
  for (const records::Bytes& b : d.screens) screens.push_back(records::DecodeScreen(b));
  CheckNamesUnique("QLORVEN", screens, out);
  for (size_t k = 0; k < screens.size(); ++k) {
    const records::ScreenDefinition& s = screens[k];
    std::vector<FieldUse> uses = {{"the field it is entered by", s.enteredBy, 0},
                                  {"its help field", s.helpField, 0}};
    for (size_t i = 0; i < 100; ++i) {
      if (s.operand1[i] == 0) continue;
      const std::string of = "the formula of field " + std::to_string(i + 1);
      uses.push_back({of + " (first operand)", s.operand1[i], 0});
      if (s.operation[i] != 0) uses.push_back({of + " (second operand)", s.operand2[i], 0});
    }
    CheckUses(RecordLabel("QLORVEN", static_cast<int>(k) + 1, s.name), s.dataFileName, d.files,
              uses, out);
  }

  std::vector<records::ReportDefinition> reports;
  for (const records::Bytes& b : d.reports) reports.push_back(records::DecodeReport(b));
  CheckNamesUnique("RLORVEN", reports, out);
  for (size_t k = 0; k < reports.size(); ++k) {
    const records::ReportDefinition& r = reports[k];
    std::vector<FieldUse> uses;
    for (size_t i = 0; i < r.selectionFields.size(); ++i) {
      uses.push_back({"selection field " + std::to_string(i + 1), r.selectionFields[i], 0});
    }
    for (size_t i = 0; i < r.sortFields.size(); ++i) {
      uses.push_back({"sort field " + std::to_string(i + 1), r.sortFields[i], 0});
    }
    CheckUses(RecordLabel("RLORVEN", static_cast<int>(k) + 1, r.name), r.dataFileName, d.files,
              uses, out);
  }

  std::vector<records::ChartDefinition> charts;
  for (const records::Bytes& b : d.charts) charts.push_back(records::DecodeChart(b));
  CheckNamesUnique("GLORVEN", charts, out);
  for (size_t k = 0; k < charts.size(); ++k) {
    const records::ChartDefinition& c = charts[k];
    CheckUses(RecordLabel("GLORVEN", static_cast<int>(k) + 1, c.name), c.dataFileName, d.files,
              {{"its X axis", c.xField, kDateKind}, {"its Y axis", c.yField, kNumberKind}}, out);
  }
}

}  // namespace driver
