#include "records/program_changes.h"

#include <fstream>
#include <iterator>

#include "records/file_io.h"
#include "records/record_file.h"

namespace records {
namespace {

constexpr char kMagic[] = "LVJ1";
constexpr char kEnd[] = "END!";
constexpr const char* kProgramsFileName = "PLORVEN";
constexpr const char* kProgramsScratchName = "PLORVEN.NEW";
constexpr const char* kProgramScratchName = "LVPROG.NEW";

class Writer {
 public:
  void Raw(const char* text) { out_.insert(out_.end(), text, text + 4); }
  void U16(uint32_t v) {
    out_.push_back(static_cast<uint8_t>(v & 0xFF));
    out_.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Text(const std::string& s) {
    U16(static_cast<uint32_t>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
  }
  void Blob(const Bytes& b) {
    U32(static_cast<uint32_t>(b.size()));
    out_.insert(out_.end(), b.begin(), b.end());
  }
  Bytes Take() { return std::move(out_); }

 private:
  Bytes out_;
};

class Reader {
 public:
  explicit Reader(ByteView in) : in_(in) {}
  bool ok() const { return ok_; }
  bool AtEnd() const { return at_ == in_.size(); }

  bool Raw(const char* text) {
    if (!Need(4)) return false;
    for (size_t i = 0; i < 4; ++i) {
      if (in_[at_ + i] != static_cast<uint8_t>(text[i])) return ok_ = false;
    }
    at_ += 4;
    return true;
  }
  uint32_t U16() {
    if (!Need(2)) return 0;
    const uint32_t v = in_[at_] | (in_[at_ + 1] << 8);
    at_ += 2;
    return v;
  }
  uint32_t U32() {
    const uint32_t lo = U16();
    return lo | (U16() << 16);
  }
  std::string Text() {
    const size_t n = U16();
    if (!Need(n)) return "";
    std::string s(in_.begin() + static_cast<ptrdiff_t>(at_),
                  in_.begin() + static_cast<ptrdiff_t>(at_ + n));
    at_ += n;
    return s;
  }
  Bytes Blob() {
    const size_t n = U32();
    if (!Need(n)) return {};
    Bytes b(in_.begin() + static_cast<ptrdiff_t>(at_),
            in_.begin() + static_cast<ptrdiff_t>(at_ + n));
    at_ += n;
    return b;
  }

 private:
  bool Need(size_t n) {
    if (!ok_ || in_.size() - at_ < n) ok_ = false;
    return ok_;
  }
  ByteView in_;
  size_t at_ = 0;
  bool ok_ = true;
};

bool SetCount(const UsageCountChange& c) {
  auto file = RecordFile::Open(c.fileName, c.recordLength, false);
  if (!file) return false;
  auto record = file->Read(c.record);
  if (!record) return true;  // the record is gone: nothing left to count
  // The count takes two bytes: in a record of 100, offset 98 is the last accepted.
  if (c.countOffset < 0 || c.countOffset + 2 > c.recordLength) return false;
  if (GetInt16(record->data() + c.countOffset) == c.count) return true;
  PutInt16(record->data() + c.countOffset, c.count);
  return file->Write(c.record, *record);
}

// Each step sets absolute contents, so a step already done is simply done again.
bool Apply(const ProgramChange& change) {
  if (!change.writeName.empty() &&
      !WriteFileAtomically(change.writeName, kProgramScratchName, change.programFile)) {
    return false;
  }
  if (!WriteFileAtomically(kProgramsFileName, kProgramsScratchName, change.programsFile)) {
    return false;
  }
  if (!change.removeName.empty() && change.removeName != change.writeName &&
      !RemoveFile(change.removeName) && FileExists(change.removeName)) {
    return false;
  }
  bool ok = true;
  for (const UsageCountChange& c : change.counts) ok = SetCount(c) && ok;
  // Every step is on the disk before the journal that would redo it goes: the files by their
  // replacements, each count flushed as it is written, and the removal by its directory.
  if (ok && !change.removeName.empty()) SyncDirectoryOf(change.removeName);
  return ok;
}

}  // namespace

Bytes EncodeJournal(const ProgramChange& change) {
  Writer w;
  w.Raw(kMagic);
  w.Text(change.writeName);
  w.Blob(change.programFile);
  w.Text(change.removeName);
  w.Blob(change.programsFile);
  w.U16(static_cast<uint32_t>(change.counts.size()));
  for (const UsageCountChange& c : change.counts) {
    w.Text(c.fileName);
    w.U16(static_cast<uint32_t>(c.recordLength));
    w.U16(static_cast<uint32_t>(c.countOffset));
    w.U32(static_cast<uint32_t>(c.record));
    w.U16(static_cast<uint16_t>(c.count));
  }
  w.Raw(kEnd);
  return w.Take();
}

std::optional<ProgramChange> DecodeJournal(ByteView bytes) {
  Reader r(bytes);
  ProgramChange change;
  r.Raw(kMagic);
  change.writeName = r.Text();
  change.programFile = r.Blob();
  change.removeName = r.Text();
  change.programsFile = r.Blob();
  const uint32_t n = r.U16();
  for (uint32_t i = 0; i < n && r.ok(); ++i) {
    UsageCountChange c;
    c.fileName = r.Text();
    c.recordLength = static_cast<int>(r.U16());
    c.countOffset = static_cast<int>(r.U16());
    c.record = static_cast<int>(r.U32());
    // A count of -1 travels as 65535, and the cast to int16_t makes it -1 again.
    c.count = static_cast<int16_t>(static_cast<uint16_t>(r.U16()));
    change.counts.push_back(std::move(c));
  }
  r.Raw(kEnd);
  // Bytes left over after the end mark are refused just as missing ones are.
  if (!r.ok() || !r.AtEnd()) return std::nullopt;
  return change;
}

bool CommitProgramChange(const ProgramChange& change) {
  if (!WriteFileAtomically(kJournalName, kJournalScratchName, EncodeJournal(change))) return false;
  if (!Apply(change)) return false;
  RemoveFile(kJournalName);
  return true;
}

bool ProgramChangePending() { return FileExists(kJournalName); }

bool RecoverProgramChange() {
  RemoveFile(kJournalScratchName);  // never committed: nothing of it was applied
  if (!FileExists(kJournalName)) return true;
  const auto bytes = ReadWholeFile(kJournalName);
  if (!bytes) return false;
  const auto change = DecodeJournal(*bytes);
  // A committed journal is whole (it was flushed before its rename); one that is not cannot be
  // trusted and is left for the user to see rather than applied.
  if (!change) return false;
  if (!Apply(*change)) return false;
  RemoveFile(kJournalName);
  return true;
}

}  // namespace records
