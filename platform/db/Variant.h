#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// Kinds a value can hold; DateTime is a day count (days since 1899-12-30, time as fraction).
enum class VarType : std::uint8_t { Null, Bool, Int, Float, DateTime, String, Bytes };

// A nullable value of a field, a parameter or an argument on the wire.
class Variant {
 public:
  Variant() = default;
  Variant(std::nullptr_t) {}
  Variant(bool v) { Set(VarType::Bool, v); }
  Variant(int v) : Variant(std::int64_t{v}) {}
  Variant(std::int64_t v) { Set(VarType::Int, v); }
  Variant(double v) { Set(VarType::Float, v); }
  Variant(const char* v) : Variant(std::string_view(v)) {}
  Variant(const std::string& v) : Variant(std::string_view(v)) {}
  explicit Variant(std::string_view v) { SetText(v); }

  static Variant FromDateTime(double dayCount);
  static Variant FromBytes(std::string bytes);

  Variant(const Variant& o) { CopyFrom(o); }
  Variant(Variant&& o) noexcept {
    std::memcpy(raw_, o.raw_, sizeof raw_);
    o.raw_[0] = 0;
  }
  Variant& operator=(const Variant& o);
  Variant& operator=(Variant&& o) noexcept;
  ~Variant() { Release(); }

  VarType Type() const { return static_cast<VarType>(raw_[0]); }
  bool IsNull() const { return Type() == VarType::Null; }

  // Conversions never throw for null (empty text, 0, false); a text that is not a number gives 0.
  bool AsBool() const;
  std::int64_t AsInt() const;
  double AsFloat() const;
  // Numbers as plain C-locale text; for display texts use the field's formatting.
  std::string AsString() const;
  // The held text itself, without a copy, valid while the value is neither changed nor destroyed;
  // empty when the value is not a text.
  std::string_view TextView() const;
  const std::string& Bytes() const;

  bool operator==(const Variant& o) const;
  bool operator!=(const Variant& o) const { return !(*this == o); }

 private:
  // 16 bytes per value: [0] the kind, [1] an inline text's length or kOnHeap, [2..15] a text of up
  // to kInline bytes; [8..15] a number, a flag, or the block of a longer text (its length, then its
  // bytes) or the string of a binary.
  static constexpr std::size_t kInline = 14;
  static constexpr char kOnHeap = '\xff';

  template <class T>
  void Set(VarType type, T value) {
    raw_[0] = static_cast<char>(type);
    std::memcpy(raw_ + 8, &value, sizeof value);
  }
  template <class T>
  T Get() const {
    T value;
    std::memcpy(&value, raw_ + 8, sizeof value);
    return value;
  }
  bool TextOnHeap() const { return Type() == VarType::String && raw_[1] == kOnHeap; }
  void SetText(std::string_view v);
  void CopyFrom(const Variant& o);
  void Release() noexcept {
    if (TextOnHeap()) {
      ::operator delete(Get<void*>());
      return;
    }
// g++ 12 follows the string pointer read back from the raw bytes into values that never hold one
// and reports the string's destructor as out of bounds; this is the one place it is silenced.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
    if (Type() == VarType::Bytes) delete Get<std::string*>();
#pragma GCC diagnostic pop
  }

  alignas(8) char raw_[16] = {};
};

using VariantList = std::vector<Variant>;
// The values of one record or packet row, one per field.
using Row = std::vector<Variant>;

}  // namespace db
