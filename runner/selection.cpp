#include "runner/selection.h"

#include <utility>

#include "kit/dates.h"
#include "records/field_kind.h"
#include "runner/pieces.h"

namespace runner {
namespace {

std::string Cut(std::string text) {
  if (text.size() > static_cast<size_t>(kCriterionTextLength)) text.resize(kCriterionTextLength);
  return text;
}

}  // namespace

Criterion MakeCriterion(const records::DataFileDefinition& def, int field, std::string from,
                        std::string to) {
  Criterion c{field, records::FieldBounds(def, field), Cut(std::move(from)), Cut(std::move(to))};
  const bool dateField = field >= 1 && field <= records::kMaxFields &&
                         def.field(field).kind == records::kDateKind &&
                         c.span.Width() == records::kDateSize;
  c.fromDate = kit::DateOrder(c.from);
  c.toDate = kit::DateOrder(c.to);
  c.byDate = dateField && c.fromDate >= 0 && c.toDate >= 0;
  return c;
}

namespace {

// Inline in the passes over every record.
[[gnu::always_inline]] inline bool Selects(const Selection& selection, records::RecordView rec) {
  if (selection.wholeFile) return true;
  for (const Criterion& c : selection.criteria) {
    const std::string_view text = records::FieldView(rec, c.span);
    if (c.byDate) {
      const int date = kit::DateOrder(text);
      if (date < c.fromDate || date > c.toDate) return false;
    } else if (records::CompareTexts(c.from, text) > 0 || records::CompareTexts(text, c.to) > 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsSelected(const Selection& selection, records::RecordView rec) {
  return Selects(selection, rec);
}

std::optional<Selection> AskSelection(const records::DataFileDefinition& def, int count,
                                      const std::array<int, kMaxCriteria>& fields,
                                      const AskRange& ask) {
  Selection selection;
  for (int r = 1; r <= count && r <= kMaxCriteria; ++r) {
    const int field = fields[static_cast<size_t>(r - 1)];
    // A field of 0 ends the whole list, not just its own range: {5, 0, 7} asks range 1 only.
    if (field <= 0) break;
    selection.wholeFile = false;
    RangeAnswer answer = ask(r, field);
    if (answer.end == RangeEnd::kAbandoned) return std::nullopt;
    if (answer.end == RangeEnd::kWholeFileAtFrom) {
      // Ranges already stored stay: F7 at the second from leaves one criterion beside the set
      // flag, and IsSelected then ignores it.
      selection.wholeFile = true;
      break;
    }
    selection.criteria.push_back(
        MakeCriterion(def, field, std::move(answer.from), std::move(answer.to)));
    if (answer.end == RangeEnd::kWholeFileAtTo) {
      selection.wholeFile = true;
      break;
    }
  }
  return selection;
}

SplitCounts SplitRecords(records::DataFileReader& reader, const Selection& selection,
                         records::RecordSink* selected, records::RecordSink* others) {
  SplitCounts counts;
  while (auto rec = reader.Next()) {
    if (records::IsDeleted(*rec)) {
      ++counts.deleted;
      continue;
    }
    const bool in = Selects(selection, *rec);
    records::RecordSink* sink = in ? selected : others;
    if (sink != nullptr && !sink->Put(reader.Number(), *rec)) {
      counts.ok = false;
      return counts;
    }
    ++(in ? counts.selected : counts.others);
  }
  if (reader.Failed()) counts.ok = false;
  return counts;
}

std::vector<uint32_t> SelectedIndices(const records::RecordArray& records,
                                      const Selection& selection, kit::Pass* pass) {
  // Each record is read for the first time here, its pages mapped as they are met: the file in
  // pieces side by side, their indices joined in order. Room for every index at once: only what
  // is used of it takes memory, and nothing is copied as the indices come.
  const Pieces pieces(records.Size(), Pieces::For(records.Size()));
  std::vector<std::vector<uint32_t>> parts(pieces.Count());
  PieceStop stop(pass);
  pieces.Each([&](size_t t, size_t from, size_t to) {
    std::vector<uint32_t>& selected = parts[t];
    selected.reserve(to - from);
    // Ask for the records coming early.
    constexpr size_t kAhead = 16;
    for (size_t i = from; i < to; ++i) {
      if (!stop.GoOn(t, i - from, to - from)) return;
      if (i + kAhead < to) {
        const uint8_t* ahead = records[i + kAhead].data();
        __builtin_prefetch(ahead);
        __builtin_prefetch(ahead + 63);
      }
      const records::RecordView rec = records[i];
      if (!records::IsDeleted(rec) && Selects(selection, rec)) {
        selected.push_back(static_cast<uint32_t>(i));
      }
    }
  });
  if (parts.size() == 1) return std::move(parts.front());
  size_t count = 0;
  for (const std::vector<uint32_t>& part : parts) count += part.size();
  std::vector<uint32_t> selected;
  selected.reserve(count);
  for (std::vector<uint32_t>& part : parts) {
    selected.insert(selected.end(), part.begin(), part.end());
    std::vector<uint32_t>().swap(part);
  }
  return selected;
}

}  // namespace runner
