// The runner's formula evaluation (runner/formulas.h) on any screen, data file and record that
// the compile lets run: the input is a QLORVEN record (670 bytes), a FLORVEN record (1926) and a
// data record (240). Taking the formulas back and applying them never crashes, changes nothing
// outside the fields it names as set, leaves the fields it could not hold as they were, and gives
// each field it sets a text of the field's own width that reads back as a finite number.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fuzz/fuzz_check.h"
#include "records/data_file_definition.h"
#include "records/data_record.h"
#include "records/program_file.h"
#include "records/screen_definition.h"
#include "runner/formulas.h"
#include "runner/program_compile.h"

namespace {

constexpr size_t kScreen = records::kScreenLength;
constexpr size_t kFile = records::kDataFileDefinitionLength;
constexpr size_t kRecord = records::kDataRecordLength;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  records::Bytes in(data, data + size);
  in.resize(kScreen + kFile + kRecord, ' ');
  records::ScreenDefinition screen = records::DecodeScreen(records::ByteView(in.data(), kScreen));
  records::DataFileDefinition file =
      records::DecodeDataFileDefinition(records::ByteView(in.data() + kScreen, kFile));

  // Only what the compile lets run is ever evaluated: a program of this screen on this file.
  records::ProgramContents contents;
  contents.files = {file};
  screen.dataFileName = file.name;
  contents.screens = {records::ScreenBlock{1, screen}};
  records::ProgramItem item;
  item.kind = records::kScreenItem;
  item.definition = 1;
  item.fileIndex = 1;
  contents.items = {item};
  const runner::CompiledProgram program = runner::CompileProgram(contents);
  if (runner::ProgramFault(contents, program)) return 0;

  const records::FieldLayout layout = records::LayoutOf(file);
  for (runner::FormulaMode mode : {runner::FormulaMode::kTakeBack, runner::FormulaMode::kApply}) {
    records::DataRecord rec;
    std::memcpy(rec.data(), in.data() + kScreen + kFile, kRecord);
    const records::DataRecord before = rec;
    const runner::FormulaResults results = runner::Recalculate(screen, file, layout, mode, rec);

    std::vector<bool> inSetField(kRecord, false);
    for (int f : results.set) {
      FUZZ_CHECK(f >= 1 && f <= records::kMaxFields);
      const records::FieldSpan span = records::FieldBounds(file, f);
      FUZZ_CHECK(span.start >= 1 && span.end <= records::kDataTextLength);
      for (int p = span.start; p <= span.end; ++p) inSetField[static_cast<size_t>(p)] = true;
      const std::string text = records::FieldText(rec, span);
      FUZZ_CHECK(static_cast<int>(text.size()) == span.Width());
      FUZZ_CHECK(std::isfinite(records::NumberOfText(text)));
    }
    for (int f : results.tooLarge) {
      const records::FieldSpan span = records::FieldBounds(file, f);
      const bool alsoSet =
          std::find(results.set.begin(), results.set.end(), f) != results.set.end();
      if (alsoSet) continue;
      for (int p = span.start; p <= span.end; ++p)
        FUZZ_CHECK(rec[static_cast<size_t>(p)] == before[static_cast<size_t>(p)]);
    }
    for (size_t p = 0; p < kRecord; ++p) {
      if (!inSetField[p]) FUZZ_CHECK(rec[p] == before[p]);
    }
  }
  return 0;
}
