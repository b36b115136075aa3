#include "runner/screen_item.h"

#include "kit/attributes.h"
#include "kit/frame.h"
#include "kit/messages.h"
#include "kit/screen.h"
#include "records/field_kind.h"
#include "records/program_item.h"
#include "records/text.h"
#include "runner/field_editing.h"
#include "runner/field_forms.h"
#include "runner/program_compile.h"
#include "runner/screen_rules.h"

namespace runner {
namespace {

constexpr int kFormValueOffset = 16;  // a form's value area stands 16 columns right of its label

// A type the screens do not know works as an inquiry, as its title says.
int KnownTransaction(int type) {
  return type >= records::kInquiry && type <= records::kFileReview ? type : records::kInquiry;
}

const records::ScreenDefinition& ScreenOf(const ItemRun& run) {
  return run.program.screens[static_cast<size_t>(TableIndex(run.item.definition) - 1)];
}

}  // namespace

const char kNoDataForDisplay[] = "THERE IS NO DATA FOR DISPLAY";

void RunScreenItem(ItemRun& run) { ScreenItem(run).Run(); }

// Members are initialised in the order the class declares them, so screen_ must stay declared
// before order_ and line_, which read it. A line screen keeps the enteredBy field in its editing
// order; a form leaves it out.
ScreenItem::ScreenItem(ItemRun& run)
    : run_(run),
      screen_(ScreenOf(run)),
      layout_(records::LayoutOf(run.file)),
      order_(EditingOrder(screen_, screen_.screenType != records::kScreenLine)),
      transaction_(KnownTransaction(run.item.operation)),
      line_(screen_.screenType == records::kScreenLine),
      rec_(records::NewRecord()) {}

void ScreenItem::Run() {
  kit::FrameScreen(
      ScreenTitle(run_.settings.companyName.text(), screen_.name.text(), run_.item.operation),
      kit::attr::kText);
  // The work area and the side borders of the frame are the screen's.
  kit::FillArea({.top = 1, .left = 0, .bottom = 21, .right = 79}, ' ');
  kit::FillArea({.top = 0, .left = 0, .bottom = kit::kFrameBottomRow, .right = 0}, ' ');
  kit::FillArea({.top = 0, .left = 79, .bottom = kit::kFrameBottomRow, .right = 79}, ' ');
  if (line_) {
    RunLines();
  } else {
    RunForm();
  }
}

std::string ScreenItem::Text(records::RecordView rec, int field) const {
  return records::FieldText(rec, layout_(field));
}

void ScreenItem::Recalculate(FormulaMode mode, records::DataRecord& rec, int lineRow) {
  const FormulaResults results = runner::Recalculate(screen_, run_.file, layout_, mode, rec);
  if (mode == FormulaMode::kApply) {
    for (int i : results.set) {
      if (Column(i) == 0) continue;
      if (line_) {
        kit::WriteLine(lineRow, Column(i), kit::attr::kText, Text(rec, i));
      } else {
        kit::WriteLine(Row(i), Column(i) + kFormValueOffset, kit::attr::kBar, Text(rec, i));
      }
    }
  }
  if (!results.tooLarge.empty()) {
    kit::ShowError(ResultTooLargeMessage(Slot(results.tooLarge[0])));
  }
}

kit::Edited<std::string> ScreenItem::Edit(int field, int row, int col, records::RecordView rec) {
  return EditField(Slot(field), row, col, Text(rec, field));
}

void ScreenItem::Store(records::DataRecord& rec, int field, const std::string& text, int lineRow) {
  const bool number = Slot(field).kind == records::kNumberKind;
  if (number) Recalculate(FormulaMode::kTakeBack, rec, lineRow);
  records::PutFieldText(rec, layout_(field), text);
  if (number) Recalculate(FormulaMode::kApply, rec, lineRow);
}

std::string ResultTooLargeMessage(const records::FieldSlot& field) {
  return "RESULT TOO LARGE FOR " + std::string(records::TrimBlanks(field.name.text())) + "  ";
}

}  // namespace runner
