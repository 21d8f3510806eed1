#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace db {

// Kinds a value can hold; DateTime is a day count (days since 1899-12-30, time as fraction).
enum class VarType { Null, Bool, Int, Float, DateTime, String, Bytes };

// A nullable value of a field, a parameter or an argument on the wire.
class Variant {
 public:
  Variant() = default;
  Variant(std::nullptr_t) {}
  Variant(bool v) : v_(v) {}
  Variant(int v) : v_(std::int64_t{v}) {}
  Variant(std::int64_t v) : v_(v) {}
  Variant(double v) : v_(v) {}
  Variant(const char* v) : v_(std::string(v)) {}
  Variant(std::string v) : v_(std::move(v)) {}

  static Variant FromDateTime(double dayCount);
  static Variant FromBytes(std::string bytes);

  VarType Type() const;
  bool IsNull() const { return v_.index() == 0; }

  // Conversions never throw for null (empty text, 0, false); a text that is not a number gives 0.
  bool AsBool() const;
  std::int64_t AsInt() const;
  double AsFloat() const;
  // Numbers as plain C-locale text; for display texts use the field's formatting.
  std::string AsString() const;
  const std::string& Bytes() const;

  bool operator==(const Variant& o) const;
  bool operator!=(const Variant& o) const { return !(*this == o); }

 private:
  struct DateTimeValue {
    double days;
    bool operator==(const DateTimeValue&) const = default;
  };
  struct BytesValue {
    std::string data;
    bool operator==(const BytesValue&) const = default;
  };
  std::variant<std::monostate, bool, std::int64_t, double, DateTimeValue, std::string, BytesValue> v_;
};

using VariantList = std::vector<Variant>;

}  // namespace db
