#include "records/pg_copy.h"

#include <cstring>
#include <iterator>

namespace records {
namespace {

constexpr uint8_t kSignature[] = {'P', 'G', 'C', 'O', 'P', 'Y', '\n', 0xFF, '\r', '\n', 0};
constexpr size_t kHeaderBytes = sizeof kSignature + 8;

void PutWord(std::vector<uint8_t>& out, uint32_t w) {
  out.push_back(static_cast<uint8_t>(w >> 24));
  out.push_back(static_cast<uint8_t>(w >> 16));
  out.push_back(static_cast<uint8_t>(w >> 8));
  out.push_back(static_cast<uint8_t>(w));
}

uint32_t WordAt(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

CopyWriter::CopyWriter() {
  bytes_.assign(std::begin(kSignature), std::end(kSignature));
  PutWord(bytes_, 0);  // flags
  PutWord(bytes_, 0);  // no extension of the header
}

void CopyWriter::Row(uint32_t number, ByteView record) {
  bytes_.push_back(0);
  bytes_.push_back(2);
  PutWord(bytes_, 4);
  PutWord(bytes_, number);
  PutWord(bytes_, static_cast<uint32_t>(record.size()));
  bytes_.insert(bytes_.end(), record.begin(), record.end());
}

void CopyWriter::End() {
  bytes_.push_back(0xFF);
  bytes_.push_back(0xFF);
}

bool CopyReader::Take(const uint8_t* at, size_t bytes) {
  if (bad_) return false;
  // Rows come whole, one a piece, so the piece is read where it lies unless a part of a row
  // waits for it.
  if (!pending_.empty() || bytes < kHeaderBytes + 2) {
    pending_.insert(pending_.end(), at, at + bytes);
    const size_t used = Parse(pending_.data(), pending_.size());
    if (bad_) return false;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(used));
    return true;
  }
  const size_t used = Parse(at, bytes);
  if (bad_) return false;
  pending_.assign(at + used, at + bytes);
  return true;
}

size_t CopyReader::Parse(const uint8_t* at, size_t bytes) {
  size_t used = 0;
  if (ended_) {
    bad_ = bytes > 0;
    return 0;
  }
  if (!headed_) {
    if (bytes < kHeaderBytes) return 0;
    if (std::memcmp(at, kSignature, sizeof kSignature) != 0) {
      bad_ = true;
      return 0;
    }
    used = kHeaderBytes + WordAt(at + sizeof kSignature + 4);
    if (used > bytes) return 0;  // an extension of the header: it comes whole, or not yet
    headed_ = true;
  }
  while (used + 2 <= bytes) {
    const uint8_t* row = at + used;
    const int fields = static_cast<int16_t>((row[0] << 8) | row[1]);
    if (fields == -1) {
      ended_ = true;
      if (used + 2 < bytes) bad_ = true;
      return used + 2;
    }
    // Two fields: a 4-byte number, a record of 1 to 240 bytes.
    if (fields != 2) {
      bad_ = true;
      return used;
    }
    if (used + 2 + 8 + 4 > bytes) break;
    const uint32_t numberBytes = WordAt(row + 2);
    const uint32_t recordBytes = WordAt(row + 10);
    if (numberBytes != 4 || recordBytes == 0 || recordBytes > kDataRecordLength) {
      bad_ = true;
      return used;
    }
    const size_t rowBytes = 2 + 8 + 4 + recordBytes;
    if (used + rowBytes > bytes) break;
    const uint32_t number = WordAt(row + 6);
    if (number == 0 || number > image_.Size()) {
      bad_ = true;
      return used;
    }
    uint8_t* to = image_.Data() + (number - 1) * kDataRecordLength;
    std::memcpy(to, row + 14, recordBytes);
    std::memset(to + recordBytes, ' ', kDataRecordLength - recordBytes);
    ++rows_;
    used += rowBytes;
  }
  return used;
}

}  // namespace records
