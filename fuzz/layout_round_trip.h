// The promise of every record layout's decoder (records/field_list.h): bytes of any length and
// contents are read without a read outside them (the sanitizers watch that: libFuzzer hands over
// a buffer of exactly the input's size), and encoding what was read gives the input back, cut or
// padded with zero bytes to the record's length, each LSTRING's length byte taken as at most its
// size. Read again, the record is the same.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "records/field_list.h"

template <class R>
void CheckRoundTrip(const uint8_t* data, size_t size) {
  const records::ByteView input(data, size);
  const R record = records::DecodeRecord<R>(input);
  const records::Bytes output = records::EncodeRecord(record);

  records::Bytes expected =
      records::PaddedCopy(input, static_cast<size_t>(records::RecordLayout<R>::kLength));
  for (const auto& field : records::RecordLayout<R>::kFields) {
    if (field.type != records::FieldType::kText) continue;
    for (int e = 0; e < field.count; ++e) {
      uint8_t& length = expected[static_cast<size_t>(field.ElementOffset(e))];
      if (length > field.width - 1) length = static_cast<uint8_t>(field.width - 1);
    }
  }
  FUZZ_CHECK(output == expected);
  FUZZ_CHECK(records::DecodeRecord<R>(output) == record);
}
