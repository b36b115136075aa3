// The field list of a record layout: one entry per field, saying where the field lies in the
// record, how it is held and which member of the record's struct it fills. Each layout writes its
// list once, as `RecordLayout<R>::kFields`, beside its struct; decoding and encoding are one loop
// each over that list, so a field's offset is written in one place only.
//
//   Field<&R::m>(offset)               a byte, a 16-bit integer or an LSTRING(n), or an array of
//                                      them (elements side by side unless a stride is given)
//   EachField<&R::slots, &S::m>(offset, stride)
//                                      member m of every element of the array of structs slots
//
// A layout's list covers every byte of its record exactly once (reserved bytes included, so they
// are carried through); CoversEveryByteOnce checks that at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "records/bytes.h"
#include "records/lstring.h"

namespace records {

enum class FieldType : uint8_t {
  kByte,   // one unsigned byte
  kInt16,  // 16-bit signed, low byte first
  kText,   // LSTRING(n): a length byte and n character positions
};

template <class R>
struct FieldSpec {
  FieldType type;
  int offset;  // of the first element
  int count;   // elements; 1 for a single value
  int stride;  // bytes from one element to the next
  int width;   // bytes one element takes
  void (*get)(R& record, int element, const uint8_t* at);
  void (*put)(const R& record, int element, uint8_t* at);
  // Names the member, so that its entry can be found at compile time (function addresses are
  // not comparable there under every build, names always are).
  std::string_view member;

  constexpr int ElementOffset(int element) const { return offset + element * stride; }
};

// Specialised by each layout: static constexpr int kLength and FieldSpec<R> kFields[].
template <class R>
struct RecordLayout;

// ---- how one element is held ------------------------------------------------------------------

template <class T>
struct ElementCodec;

template <>
struct ElementCodec<uint8_t> {
  static constexpr FieldType kType = FieldType::kByte;
  static constexpr int kWidth = 1;
  static uint8_t Read(const uint8_t* at) { return at[0]; }
  static void Write(uint8_t v, uint8_t* at) { at[0] = v; }
};

template <>
struct ElementCodec<int16_t> {
  static constexpr FieldType kType = FieldType::kInt16;
  static constexpr int kWidth = 2;
  static int16_t Read(const uint8_t* at) { return GetInt16(at); }
  static void Write(int16_t v, uint8_t* at) { PutInt16(at, v); }
};

template <int N>
struct ElementCodec<LString<N>> {
  static constexpr FieldType kType = FieldType::kText;
  static constexpr int kWidth = LString<N>::kSize;
  static LString<N> Read(const uint8_t* at) { return LString<N>::read(at); }
  static void Write(const LString<N>& v, uint8_t* at) { v.write(at); }
};

// ---- members and their elements ---------------------------------------------------------------

namespace field_list_detail {

template <class M>
struct MemberTraits;
template <class C, class T>
struct MemberTraits<T C::*> {
  using Class = C;
  using Type = T;
};

// A single value is an array of one.
template <class T>
struct Elements {
  using Element = T;
  static constexpr int kCount = 1;
  static T& At(T& v, int) { return v; }
  static const T& At(const T& v, int) { return v; }
};
template <class T, size_t N>
struct Elements<std::array<T, N>> {
  using Element = T;
  static constexpr int kCount = static_cast<int>(N);
  static T& At(std::array<T, N>& a, int i) { return a[static_cast<size_t>(i)]; }
  static const T& At(const std::array<T, N>& a, int i) { return a[static_cast<size_t>(i)]; }
};

template <auto Member>
struct MemberAccess {
  using Record = typename MemberTraits<decltype(Member)>::Class;
  using Of = Elements<typename MemberTraits<decltype(Member)>::Type>;
  using Element = typename Of::Element;
  using Codec = ElementCodec<Element>;
  static constexpr int kCount = Of::kCount;

  static constexpr std::string_view Key() { return __PRETTY_FUNCTION__; }
  static void Get(Record& r, int i, const uint8_t* at) { Of::At(r.*Member, i) = Codec::Read(at); }
  static void Put(const Record& r, int i, uint8_t* at) { Codec::Write(Of::At(r.*Member, i), at); }
};

template <auto Slots, auto Member>
struct SlotAccess {
  using Record = typename MemberTraits<decltype(Slots)>::Class;
  using Of = Elements<typename MemberTraits<decltype(Slots)>::Type>;
  using Element = typename MemberTraits<decltype(Member)>::Type;
  using Codec = ElementCodec<Element>;
  static constexpr int kCount = Of::kCount;

  static constexpr std::string_view Key() { return __PRETTY_FUNCTION__; }
  static void Get(Record& r, int i, const uint8_t* at) {
    Of::At(r.*Slots, i).*Member = Codec::Read(at);
  }
  static void Put(const Record& r, int i, uint8_t* at) {
    Codec::Write(Of::At(r.*Slots, i).*Member, at);
  }
};

template <class Access>
constexpr FieldSpec<typename Access::Record> SpecOf(int offset, int stride) {
  constexpr int width = Access::Codec::kWidth;
  return {Access::Codec::kType, offset,       Access::kCount, stride > 0 ? stride : width, width,
          &Access::Get,         &Access::Put, Access::Key()};
}

template <class Access>
consteval const FieldSpec<typename Access::Record>& FindSpec() {
  for (const auto& f : RecordLayout<typename Access::Record>::kFields) {
    if (f.member == Access::Key()) return f;
  }
  throw "the member has no entry in its layout's field list";  // only ever a compile error
}

}  // namespace field_list_detail

// ---- building a field list --------------------------------------------------------------------

template <auto Member>
constexpr auto Field(int offset, int stride = 0) {
  return field_list_detail::SpecOf<field_list_detail::MemberAccess<Member>>(offset, stride);
}

template <auto Slots, auto Member>
constexpr auto EachField(int offset, int stride) {
  return field_list_detail::SpecOf<field_list_detail::SlotAccess<Slots, Member>>(offset, stride);
}

// The entry of a member in its layout's field list (found at compile time).
template <auto Member>
consteval const auto& FieldOf() {
  return field_list_detail::FindSpec<field_list_detail::MemberAccess<Member>>();
}
template <auto Slots, auto Member>
consteval const auto& FieldOf() {
  return field_list_detail::FindSpec<field_list_detail::SlotAccess<Slots, Member>>();
}

// Where a member lies in its record.
template <auto Member>
consteval int OffsetOf() {
  return FieldOf<Member>().offset;
}

// True when the fields of R's list, element by element, cover bytes 0..kLength-1 exactly once.
template <class R>
constexpr bool CoversEveryByteOnce() {
  constexpr int length = RecordLayout<R>::kLength;
  std::array<int, length> hits{};
  for (const auto& f : RecordLayout<R>::kFields) {
    for (int e = 0; e < f.count; ++e) {
      for (int b = 0; b < f.width; ++b) {
        const int at = f.ElementOffset(e) + b;
        if (at < 0 || at >= length) return false;
        ++hits[static_cast<size_t>(at)];
      }
    }
  }
  for (int h : hits) {
    if (h != 1) return false;
  }
  return true;
}

// ---- the two loops ----------------------------------------------------------------------------

// Field by field from bytes of any length: a short input reads as if padded with zero bytes, an
// LSTRING length above its field's size is taken as that size.
template <class R>
R DecodeRecord(ByteView bytes) {
  const Bytes b = PaddedCopy(bytes, static_cast<size_t>(RecordLayout<R>::kLength));
  R r{};
  for (const auto& f : RecordLayout<R>::kFields) {
    for (int e = 0; e < f.count; ++e) f.get(r, e, b.data() + f.ElementOffset(e));
  }
  return r;
}

// Exactly RecordLayout<R>::kLength bytes.
template <class R>
Bytes EncodeRecord(const R& r) {
  Bytes b(static_cast<size_t>(RecordLayout<R>::kLength), 0);
  for (const auto& f : RecordLayout<R>::kFields) {
    for (int e = 0; e < f.count; ++e) f.put(r, e, b.data() + f.ElementOffset(e));
  }
  return b;
}

// ---- one field of a record held as bytes ------------------------------------------------------

// The value of a single-valued member, read from a record of any length (missing bytes read as
// zero), without decoding the rest.
template <auto Member>
auto ReadField(ByteView record) {
  using Access = field_list_detail::MemberAccess<Member>;
  static_assert(Access::kCount == 1, "ReadField takes single values");
  constexpr int offset = OffsetOf<Member>();
  std::array<uint8_t, Access::Codec::kWidth> part{};
  for (size_t i = 0; i < part.size(); ++i) {
    const size_t at = static_cast<size_t>(offset) + i;
    if (at < record.size()) part[i] = record[at];
  }
  return Access::Codec::Read(part.data());
}

// Writes a single-valued member into a record held as bytes (padded to the layout's length first
// when short); every other byte stays as it is.
template <auto Member, class V>
void WriteField(Bytes& record, const V& value) {
  using Access = field_list_detail::MemberAccess<Member>;
  static_assert(Access::kCount == 1, "WriteField takes single values");
  constexpr size_t length = RecordLayout<typename Access::Record>::kLength;
  if (record.size() < length) record.resize(length, 0);
  Access::Codec::Write(value, record.data() + OffsetOf<Member>());
}

}  // namespace records
