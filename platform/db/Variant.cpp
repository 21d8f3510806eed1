#include "platform/db/Variant.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace db {

Variant Variant::FromDateTime(double dayCount) {
  Variant v;
  v.v_ = DateTimeValue{dayCount};
  return v;
}

Variant Variant::FromBytes(std::string bytes) {
  Variant v;
  v.v_ = BytesValue{std::move(bytes)};
  return v;
}

VarType Variant::Type() const {
  static constexpr VarType kinds[] = {VarType::Null,     VarType::Bool,   VarType::Int,  VarType::Float,
                                      VarType::DateTime, VarType::String, VarType::Bytes};
  return kinds[v_.index()];
}

bool Variant::AsBool() const {
  switch (Type()) {
    case VarType::Bool: return std::get<bool>(v_);
    case VarType::String: {
      const auto& s = std::get<std::string>(v_);
      return s == "1" || s == "S" || s == "s" || s == "T" || s == "true" || s == "True";
    }
    default: return AsFloat() != 0;
  }
}

std::int64_t Variant::AsInt() const {
  switch (Type()) {
    case VarType::Int: return std::get<std::int64_t>(v_);
    case VarType::Bool: return std::get<bool>(v_) ? 1 : 0;
    default: return static_cast<std::int64_t>(AsFloat());
  }
}

double Variant::AsFloat() const {
  switch (Type()) {
    case VarType::Null: return 0;
    case VarType::Bool: return std::get<bool>(v_) ? 1 : 0;
    case VarType::Int: return static_cast<double>(std::get<std::int64_t>(v_));
    case VarType::Float: return std::get<double>(v_);
    case VarType::DateTime: return std::get<DateTimeValue>(v_).days;
    case VarType::String: {
      const auto& s = std::get<std::string>(v_);
      double d = 0;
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
    case VarType::Bool: return std::get<bool>(v_) ? "True" : "False";
    case VarType::Int: return std::to_string(std::get<std::int64_t>(v_));
    case VarType::String: return std::get<std::string>(v_);
    case VarType::Bytes: return std::get<BytesValue>(v_).data;
    case VarType::Float:
    case VarType::DateTime: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.15g", AsFloat());
      return buf;
    }
  }
  return {};
}

const std::string& Variant::Bytes() const {
  static const std::string empty;
  if (auto* b = std::get_if<BytesValue>(&v_)) return b->data;
  return empty;
}

bool Variant::operator==(const Variant& o) const { return v_ == o.v_; }

}  // namespace db
