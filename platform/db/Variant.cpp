/*
 * Keeps each value in raw bytes read and written through memcpy, with the kind byte deciding what
 * the others mean. Longer texts and binaries own a heap block: copying duplicates it, moving hands
 * it over and leaves the source Null, and Release frees it. The conversions switch on the kind,
 * and the numeric ones lean on AsFloat for kinds they do not handle themselves.
 */
#include "platform/db/Variant.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/db/Errors.h"

namespace db {

Variant Variant::FromDateTime(double dayCount) {
  Variant v;
  v.Set(VarType::DateTime, dayCount);
  return v;
}

Variant Variant::FromBytes(std::string bytes) {
  Variant v;
  v.Set(VarType::Bytes, new std::string(std::move(bytes)));
  return v;
}

// Overwrites the bytes without freeing what they held, so it may only run on a value that owns no
// block, as in the constructors.
void Variant::SetText(std::string_view v) {
  raw_[0] = static_cast<char>(VarType::String);
  if (v.size() <= kInline) {
    raw_[1] = static_cast<char>(v.size());
    // An empty view may carry a null pointer, which memcpy must not get even for zero bytes.
    if (!v.empty()) std::memcpy(raw_ + 2, v.data(), v.size());
    return;
  }
  // The block: the length, then the bytes.
  void* block = ::operator new(sizeof(std::size_t) + v.size());
  const std::size_t size = v.size();
  std::memcpy(block, &size, sizeof size);
  std::memcpy(static_cast<char*>(block) + sizeof size, v.data(), v.size());
  raw_[1] = kOnHeap;
  std::memcpy(raw_ + 8, &block, sizeof block);
}

// Numbers and inline texts are whole in the 16 bytes. The other kinds hold a pointer and need a
// block of their own, or two values would free the same one.
void Variant::CopyFrom(const Variant& o) {
  if (o.TextOnHeap()) {
    SetText(o.TextView());
  } else if (o.Type() == VarType::Bytes) {
    Set(VarType::Bytes, new std::string(o.Bytes()));
  } else {
    std::memcpy(raw_, o.raw_, sizeof raw_);
  }
}

Variant& Variant::operator=(const Variant& o) {
  if (this == &o) return *this;
  // Copying first means a failed allocation leaves this value as it was.
  Variant copy(o);
  return *this = std::move(copy);
}

Variant& Variant::operator=(Variant&& o) noexcept {
  // Without this check Release would free the very block that is then taken over.
  if (this == &o) return *this;
  Release();
  std::memcpy(raw_, o.raw_, sizeof raw_);
  o.raw_[0] = 0;
  return *this;
}

std::string_view Variant::TextView() const {
  if (Type() != VarType::String) return {};
  if (raw_[1] != kOnHeap) return {raw_ + 2, static_cast<std::size_t>(static_cast<unsigned char>(raw_[1]))};
  const char* block = static_cast<const char*>(Get<void*>());
  std::size_t size;
  std::memcpy(&size, block, sizeof size);
  return {block + sizeof size, size};
}

bool Variant::AsBool() const {
  switch (Type()) {
    case VarType::Bool: return Get<bool>();
    case VarType::String: {
      const std::string_view s = TextView();
      // Any other text is false, "2" and "TRUE" included; a text is not read as a number here,
      // unlike in AsInt.
      return s == "1" || s == "S" || s == "s" || s == "T" || s == "true" || s == "True";
    }
    default: return AsFloat() != 0;
  }
}

std::int64_t Variant::AsInt() const {
  switch (Type()) {
    case VarType::Int: return Get<std::int64_t>();
    case VarType::Bool: return Get<bool>() ? 1 : 0;
    default: {
      // Past this range (or NaN) the conversion is undefined; such a value is no integer at all.
      const double d = AsFloat();
      // The test is negated so that NaN, which fails both comparisons, throws too.
      if (!(d > -9.2e18 && d < 9.2e18))
        throw EDatabaseError("O valor " + AsString() + " não cabe em um número inteiro.");
      // The fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2.
      return static_cast<std::int64_t>(d);
    }
  }
}

double Variant::AsFloat() const {
  switch (Type()) {
    case VarType::Null: return 0;
    case VarType::Bool: return Get<bool>() ? 1 : 0;
    case VarType::Int: return static_cast<double>(Get<std::int64_t>());
    case VarType::Float:
    case VarType::DateTime: return Get<double>();
    case VarType::String: {
      const std::string_view s = TextView();
      double d = 0;
      // Reads the longest number at the start and leaves d at 0 when there is none: "12abc" gives
      // 12, "1,5" gives 1, and " 12" gives 0 because blanks are not skipped.
      std::from_chars(s.data(), s.data() + s.size(), d);
      return d;
    }
    case VarType::Bytes: return 0;
  }
  return 0;
}

std::string Variant::AsString() const {
  switch (Type()) {
    case VarType::Null: return {};
    case VarType::Bool: return Get<bool>() ? "True" : "False";
    case VarType::Int: return std::to_string(Get<std::int64_t>());
    case VarType::String: return std::string(TextView());
    case VarType::Bytes: return Bytes();
    case VarType::Float:
    case VarType::DateTime: {
      char buf[32];
      // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 gives "0.3".
      std::snprintf(buf, sizeof buf, "%.15g", AsFloat());
      return buf;
    }
  }
  return {};
}

const std::string& Variant::Bytes() const {
  static const std::string empty;
  if (Type() == VarType::Bytes) return *Get<std::string*>();
  return empty;
}

bool Variant::operator==(const Variant& o) const {
  // Kinds are not converted for the comparison: Int 1 differs from Float 1.0 and from the text
  // "1". Two nulls are equal, unlike in SQL.
  if (Type() != o.Type()) return false;
  switch (Type()) {
    case VarType::Null: return true;
    case VarType::Bool: return Get<bool>() == o.Get<bool>();
    case VarType::Int: return Get<std::int64_t>() == o.Get<std::int64_t>();
    case VarType::Float:
    case VarType::DateTime: return Get<double>() == o.Get<double>();
    case VarType::String: return TextView() == o.TextView();
    case VarType::Bytes: return Bytes() == o.Bytes();
  }
  return false;
}

}  // namespace db
