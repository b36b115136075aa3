#include "tools/data_generator.h"

#include <cstdio>
#include <utility>

#include "kit/dates.h"
#include "records/data_file.h"
#include "records/field_kind.h"
#include "runner/field_forms.h"

namespace datagen {
namespace {

constexpr int kWordPool = 5000;

// A numeric word's value limit: "N9:4" is "N9" with values of at most 4 digits.
std::pair<std::string, int> SplitLimit(const std::string& word) {
  // Only N words are split. "A20:4" comes back whole and fails later in ParseField, where the
  // colon is not an accepted separator.
  const size_t colon = word.find(':');
  if (colon == std::string::npos || word.empty() || word[0] != 'N') return {word, 0};
  const std::string digits = word.substr(colon + 1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
      digits.size() > 2) {
    // "?" is too short to be a field, so ParseField rejects the word. The two-digit cap also keeps
    // std::stoi within range.
    return {"?", 0};
  }
  return {word.substr(0, colon), std::stoi(digits)};
}

std::optional<records::FieldSlot> ParseField(const std::string& fieldWord) {
  const auto [word, limit] = SplitLimit(fieldWord);
  records::FieldSlot slot;
  if (word == "D") {
    slot.kind = records::kDateKind;
    slot.size = records::kDateSize;
    return slot;
  }
  // The word's letter is the field's kind.
  const uint8_t kind = word.empty() ? 0 : static_cast<uint8_t>(word[0]);
  if (word.size() < 2 || (kind != records::kAlphaKind && kind != records::kNumberKind)) {
    return std::nullopt;
  }
  int size = 0;
  int decimals = 0;
  char dot = 0;
  const int got = std::sscanf(word.c_str() + 1, "%d%c%d", &size, &dot, &decimals);
  if (got != 1 && !(got == 3 && dot == '.' && kind == records::kNumberKind)) return std::nullopt;
  if (kind == records::kAlphaKind && (size < 1 || size > records::kMaxAlphaSize)) {
    return std::nullopt;
  }
  if (kind == records::kNumberKind &&
      (size < 0 || decimals < 0 || size + decimals > records::kMaxNumberDigits ||
       size + decimals < 1)) {
    return std::nullopt;
  }
  if (limit > size + decimals) return std::nullopt;
  slot.kind = kind;
  slot.size = static_cast<uint8_t>(size);
  slot.decimals = static_cast<uint8_t>(decimals);
  return slot;
}

}  // namespace

std::optional<records::DataFileDefinition> ParseLayout(const std::vector<std::string>& words) {
  if (words.empty() || words.size() > static_cast<size_t>(records::kMaxFields)) return std::nullopt;
  records::DataFileDefinition def = records::NewDataFileDefinition();
  def.fileNumber = 1000;
  def.name = records::LString<20>::of("GENERATED           ");
  for (size_t i = 0; i < words.size(); ++i) {
    auto slot = ParseField(words[i]);
    if (!slot) return std::nullopt;
    std::string name = "F" + std::to_string(i + 1);
    name.resize(15, ' ');
    slot->name = records::LString<15>::of(name);
    def.field(static_cast<int>(i) + 1) = *slot;
  }
  if (records::RecordWidth(def) > records::kDataTextLength) return std::nullopt;
  return def;
}

// Adds one element per word, 0 where no limit is given, so positions match the field numbers.
std::vector<int> ValueDigits(const std::vector<std::string>& words) {
  std::vector<int> digits;
  for (const std::string& w : words) digits.push_back(SplitLimit(w).second);
  return digits;
}

RecordMaker::RecordMaker(const records::DataFileDefinition& def, uint64_t seed,
                         std::vector<int> valueDigits)
    : def_(def),
      layout_(records::LayoutOf(def)),
      fields_(records::FieldCount(def)),
      state_(seed * 0x9E3779B97F4A7C15ull + 1),
      valueDigits_(std::move(valueDigits)) {
  static const char* syllables[] = {"BA", "KE", "LO",  "MI",  "NU",  "RA",  "SE",  "TO",
                                    "VI", "ZA", "DOR", "FEN", "GAL", "HUM", "JOR", "PIX"};
  for (int i = 0; i < kWordPool; ++i) {
    std::string w;
    const int parts = 2 + static_cast<int>(Random() % 4);
    for (int p = 0; p < parts; ++p) w += syllables[Random() % 16];
    words_.push_back(w);
  }
}

uint64_t RecordMaker::Random() {
  // xorshift64*: fast and the same everywhere.
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  // The multiplication scrambles only the result; state_ keeps the unmultiplied value.
  return state_ * 0x2545F4914F6CDD1Dull;
}

records::DataRecord RecordMaker::Next() {
  records::DataRecord rec = records::NewRecord();
  for (int n = 1; n <= fields_; ++n) {
    const records::FieldSlot& f = def_.field(n);
    const records::FieldSpan span = layout_(n);
    std::string text;
    if (f.kind == records::kDateKind) {
      const int year = static_cast<int>((80 + Random() % 30) % 100);
      const int month = 1 + static_cast<int>(Random() % 12);
      const int day =
          1 + static_cast<int>(Random() % static_cast<uint64_t>(kit::MonthLength(month, year)));
      text = kit::MakeDate(month, day, year);
    } else if (f.kind == records::kNumberKind) {
      int64_t limit = 1;
      const size_t at = static_cast<size_t>(n - 1);
      const int digits =
          at < valueDigits_.size() && valueDigits_[at] > 0 ? valueDigits_[at] : f.size + f.decimals;
      for (int d = 0; d < digits; ++d) limit *= 10;
      text = runner::NumberFieldText(static_cast<int64_t>(Random() % static_cast<uint64_t>(limit)),
                                     f.size, f.decimals);
    } else {
      text = runner::AlphaFieldText(words_[Random() % words_.size()], span.Width());
    }
    records::PutFieldText(rec, span, text);
  }
  rec[records::kDataRecordLength - 1] = '\n';
  return rec;
}

// Stops at the first failed append without calling Finish. A count of 0 still creates and finishes
// the file.
bool WriteDataFile(const std::string& name, const records::DataFileDefinition& def, int count,
                   uint64_t seed, const std::vector<int>& valueDigits) {
  auto out = records::DataFileWriter::Create(name);
  if (!out) return false;
  RecordMaker maker(def, seed, valueDigits);
  for (int k = 0; k < count; ++k) {
    if (!out->Append(maker.Next())) return false;
  }
  return out->Finish();
}

}  // namespace datagen
