// Byte buffers and the little-endian 16-bit integers stored in every file of the system. Records
// are always taken apart and put together through these helpers, field by field at their
// offsets, never by laying a struct over the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace records {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// The 16-bit signed integer stored low byte first at p[0], p[1].
inline int16_t GetInt16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// Stores v low byte first at p[0], p[1].
inline void PutInt16(uint8_t* p, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  p[0] = static_cast<uint8_t>(u & 0xFF);
  p[1] = static_cast<uint8_t>(u >> 8);
}

// A copy of bytes cut or padded with zero bytes to exactly length bytes. Decoders work on such a
// copy, so that no input, however short, makes them read outside a buffer.
inline Bytes PaddedCopy(ByteView bytes, size_t length) {
  Bytes out(length, 0);
  for (size_t i = 0; i < length && i < bytes.size(); ++i) out[i] = bytes[i];
  return out;
}

}  // namespace records
