// Form screens: one record at a time, each field under its label at its own row and column.
// The record is found by its key field (or a new one made), edited field by field, and saved
// in place when the user accepts it; a file review shows the records one after another.
//
// Other users may work on the same file meanwhile. A record shown for change is locked, with the
// file's shared lock that keeps its number (no rewrite meanwhile), from when it is found until it
// is saved or left; it is read from the file once locked. Between records the screen holds
// nothing, so that a rewrite of the file may run while its user only sits at the key. A new record
// takes its number when it is saved, under the file's end lock.
#include <atomic>
#include <cstring>
#include <optional>
#include <string_view>

#include "kit/attributes.h"
#include "kit/key_codes.h"
#include "kit/keyboard.h"
#include "kit/messages.h"
#include "kit/screen.h"
#include "records/data_file_image.h"
#include "records/field_kind.h"
#include "records/locks.h"
#include "records/program_item.h"
#include "records/store_setting.h"
#include "runner/field_forms.h"
#include "runner/file_locks.h"
#include "runner/pieces.h"
#include "runner/screen_item.h"
#include "runner/screen_rules.h"

namespace runner {
namespace {

constexpr int kValueOffset = 16;

// The number of the first record whose field holds exactly the text (deleted records are
// counted too: their text never equals a key); 0 when there is none, nothing when the file
// cannot be read. The file's image is scanned where it lies: only the key's bytes are read, in
// pieces side by side, a piece given up once one before it has found the key.
std::optional<int> FindByText(const records::DataFile& data, records::FieldSpan span,
                              std::string_view text) {
  // A database looks for it where the records are.
  if (data.Descriptor() < 0) {
    if (text.size() != static_cast<size_t>(span.Width())) return 0;
    return data.Stored().FirstWith(static_cast<size_t>(span.start), text);
  }
  const std::optional<records::DataFileImage> image = records::DataFileImage::Of(data);
  if (!image) return std::nullopt;
  const size_t width = text.size();
  if (width != static_cast<size_t>(span.Width())) return 0;
  if (width == 0) return image->Size() > 0 ? 1 : 0;
  const size_t n = image->Size();
  const uint8_t first = static_cast<uint8_t>(text[0]);
  const uint8_t* const key = image->Records().data + span.start;
  std::atomic<size_t> found = n;
  const Pieces pieces(n, Pieces::For(n));
  pieces.Each([&](size_t, size_t from, size_t to) {
    const uint8_t* at = key + from * records::kDataRecordLength;
    for (size_t i = from; i < to; ++i, at += records::kDataRecordLength) {
      if (i % 4096 == 0 && found.load(std::memory_order_relaxed) < from) return;
      // The first character turns most records away before the rest is compared.
      if (*at != first || std::memcmp(at, text.data(), width) != 0) continue;
      for (size_t seen = found.load(); i < seen && !found.compare_exchange_weak(seen, i);) {
      }
      return;
    }
  });
  return found < n ? static_cast<int>(found) + 1 : 0;
}

bool IsBackKey(const kit::KeyEvent& key) {
  return key.IsScan(kit::kHome) || key.IsScan(kit::kUp) || key.IsScan(kit::kPgUp);
}

}  // namespace

void ScreenItem::RunForm() {
  if (transaction_ == records::kUpdateAdd || transaction_ == records::kAddToEof) {
    // The record buffer starts as the file's last record: added to the end, a record takes
    // whatever of it the user does not type.
    kit::ShowWait();
    const std::optional<HeldFiles> reading = HoldFile(run_.data, false);
    if (!reading) return;
    if (const int count = run_.data.Count(); count > 0) {
      if (std::optional<records::DataRecord> last = run_.data.Read(count)) rec_ = *last;
    }
  }
  if (transaction_ == records::kAddToEof) NextNewRecord();
  DrawForm();
  if (transaction_ == records::kFileReview) {
    ReviewFile();
    return;
  }
  if (transaction_ != records::kAddToEof && screen_.enteredBy == 0) {
    kit::ShowError("SCREEN HAS NO FIELD TO BE ENTERED BY  ");
    return;
  }
  for (;;) {
    if (transaction_ != records::kAddToEof && !FindByKey()) return;
    if (transaction_ == records::kInquiry) {
      if (kit::GetKey(kit::attr::kPrompt, "Press any key to continue,  ").IsEscape()) return;
    } else {
      const bool saved = EditRecord();
      editing_.clear();  // saved or left: the record is another user's to change
      if (!saved) return;
    }
    DrawForm();
    if (transaction_ == records::kAddToEof) NextNewRecord();
  }
}

void ScreenItem::NextNewRecord() {
  current_ = 0;
  // A deleted record is no start for a new one: what is not typed would stay deleted, the
  // key field (never typed here) first of all.
  if (records::IsDeleted(rec_)) rec_ = records::NewRecord();
}

void ScreenItem::DrawForm() {
  for (int i = 1; i <= records::kMaxFields; ++i) {
    if (Column(i) == 0) continue;
    kit::WriteLine(Row(i), Column(i), kit::attr::kText, FormLabel(Slot(i).name.text()));
    kit::WriteLine(Row(i), Column(i) + kValueOffset, kit::attr::kBar, EmptyValueArea(Slot(i)));
  }
}

void ScreenItem::ShowRecord(records::RecordView rec) {
  for (int i = 1; i <= records::kMaxFields; ++i) {
    if (Column(i) > 0)
      kit::WriteLine(Row(i), Column(i) + kValueOffset, kit::attr::kBar, Text(rec, i));
  }
}

void ScreenItem::ReviewFile() {
  // Read through under the file's shared lock, so that no rewrite changes it between the records.
  const std::optional<HeldFiles> reading = HoldFile(run_.data, false);
  if (!reading) return;
  records::DataFileReader reader(run_.data);
  while (std::optional<records::RecordView> rec = reader.Next()) {
    if (records::IsDeleted(*rec)) continue;
    ShowRecord(*rec);
    if (kit::GetKey(kit::attr::kPrompt, "*** MORE ***    Press any key to continue").IsEscape()) {
      return;
    }
  }
  if (reader.Failed()) kit::ShowError(CannotBeRead(run_.data));
}

bool ScreenItem::FindByKey() {
  const int key = screen_.enteredBy;
  for (;;) {
    std::string hint;
    if (transaction_ == records::kUpdateAdd) hint += " F3 - DELETE ";
    if (HasHelp()) hint += " F7 - HELP ";
    kit::WriteLine(kit::kFrameBottomRow, 30, kit::attr::kText, hint);

    const kit::Edited<std::string> edited = Edit(key, Row(key), Column(key) + kValueOffset, rec_);
    if (edited.key.IsEscape()) return false;
    if (edited.key.IsScan(kit::kF7)) {
      if (HasHelp()) HelpPanel();
      DrawForm();
      continue;
    }
    if (Slot(key).kind == records::kNumberKind && records::FixedOfText(edited.value) <= 0) {
      DrawForm();
      continue;
    }

    const std::string& text = edited.value;
    const records::FieldSpan span = layout_(key);
    std::optional<HeldFiles> held = HoldFile(run_.data, false);
    if (!held) {
      DrawForm();
      continue;
    }
    const Lookup found = Find(span, text, *held);
    if (found.inUse) {
      kit::ShowError(records::StoreFailureOr(run_.data.Name(), records::kRecordInUse));
      DrawForm();
      continue;
    }
    if (!found.read) {
      kit::ShowError(CannotBeRead(run_.data));
      DrawForm();
      continue;
    }
    if (found.number > 0) {
      current_ = found.number;
      rec_ = found.rec;
      ShowRecord(rec_);
      // An inquiry only looks: it holds nothing while the record is on the screen.
      if (transaction_ != records::kInquiry) editing_ = std::move(*held);
      return true;
    }
    held.reset();

    if (transaction_ != records::kUpdateAdd) {
      kit::ShowError("RECORD NOT FOUND,   ");
      DrawForm();
      continue;
    }
    const kit::KeyEvent answer =
        kit::GetKey(kit::attr::kPrompt, "RECORD NOT IN FILE. CREATE NEW RECORD (Y/N)?,   ");
    if (answer.IsEscape()) return false;
    if (answer.IsLetter('Y')) {
      current_ = 0;
      rec_ = records::NewRecord();
      records::PutFieldText(rec_, span, text);
      return true;
    }
    if (answer.IsScan(kit::kF7) && HasHelp()) HelpPanel();
    DrawForm();
  }
}

bool ScreenItem::EditRecord() {
  const int n = static_cast<int>(order_.size());
  int index = 0;
  for (;;) {
    kit::KeyEvent key = kit::KeyEvent::Char(kit::kEnter);  // no field to edit: straight to accept
    if (n > 0) {
      index = index + 1 > n ? 1 : index + 1 < 1 ? n : index + 1;
      const int f = order_[static_cast<size_t>(index - 1)];
      const kit::Edited<std::string> edited = Edit(f, Row(f), Column(f) + kValueOffset, rec_);
      kit::WriteLine(Row(f), Column(f) + kValueOffset, kit::attr::kBar, edited.value);
      Store(rec_, f, edited.value, 0);
      key = edited.key;
    }

    if (key.IsScan(kit::kF7)) {
      if (HasHelp()) HelpPanel();
    } else if (key.IsScan(kit::kF3)) {
      kit::Beep();
      if (kit::GetKey(kit::attr::kAlarm, "DELETE THIS RECORD (Y/N)?,   ").IsLetter('Y')) {
        records::MarkDeleted(rec_);
        if (Save()) return true;
      }
    } else if (IsBackKey(key)) {
      index -= 2;
    } else if (key.IsEscape() || key.IsEnter()) {
      const bool leftWithEscape = key.IsEscape();
      kit::KeyEvent answer;
      for (;;) {
        answer = kit::GetKey(kit::attr::kPrompt, "ACCEPT DATA (Y/N)?,  ");
        if (!answer.IsScan(kit::kF7)) break;
        if (HasHelp()) HelpPanel();
      }
      if (answer.IsEscape()) return false;
      if (answer.IsLetter('Y')) {
        // Not saved, the record stays on the screen to be saved again or left.
        if (Save()) return !leftWithEscape;
      } else if (leftWithEscape) {
        return false;
      }
    }
  }
}

ScreenItem::Lookup ScreenItem::Find(records::FieldSpan span, std::string_view text,
                                    HeldFiles& held) {
  // Each try but the first follows a change by another user: one who goes on changing it has it.
  for (int tries = 0; tries < 3; ++tries) {
    const std::optional<int> found = FindByText(run_.data, span, text);
    if (!found) return {};
    if (*found == 0) return {.read = true};
    // Shown for change, the record is locked before it is read, so that the screen shows it as
    // it is now and nobody else changes it until it is saved or left.
    std::optional<records::Lock> record;
    if (transaction_ != records::kInquiry) {
      record = records::TakeRecord(run_.data.Name(), *found);
      if (!record) return {.read = true, .inUse = true};
    }
    const std::optional<records::DataRecord> rec = run_.data.Read(*found);
    if (!rec) return {};
    // Another user may have deleted it since the search found it: it is looked for again.
    if (records::FieldView(*rec, span) != text) continue;
    if (record) held.push_back(std::move(*record));
    return {.number = *found, .rec = *rec, .read = true};
  }
  return {.read = true, .inUse = true};
}

bool ScreenItem::Save() {
  if (current_ > 0) {
    // Locked since it was shown, the record is written where it stands.
    if (!run_.data.Write(current_, rec_)) {
      kit::ShowError(CannotBeWritten(run_.data));
      return false;
    }
    return true;
  }
  // A new record takes the number after the last under the file's end lock, so that two users
  // adding at once take two numbers.
  const std::optional<HeldFiles> held = HoldFile(run_.data, false);
  if (!held) return false;
  const std::optional<records::Lock> end = records::TakeFileEnd(run_.data.Name());
  if (!end) {
    kit::ShowError(records::StoreFailureOr(run_.data.Name(), records::kRecordInUse));
    return false;
  }
  if (!run_.data.Write(run_.data.Count() + 1, rec_)) {
    kit::ShowError(CannotBeWritten(run_.data));
    return false;
  }
  return true;
}

}  // namespace runner
