#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace db {

enum class TFieldType { String, FixedChar, Float, Integer, DateTime, Memo, Boolean };

// Provider flags tell the server how a column takes part in applying a change packet.
enum TProviderFlag : std::uint8_t {
  pfInUpdate = 1,  // the column is written on insert and modify
  pfInWhere = 2,   // the column's original value must still match on modify and delete
  pfInKey = 4,     // the column identifies the row
  pfHidden = 8,    // the column travels but is not shown
};
using TProviderFlags = std::uint8_t;
constexpr TProviderFlags kDefaultProviderFlags = pfInUpdate | pfInWhere;

// The description of one column as it travels in a packet.
struct FieldDef {
  std::string name;
  TFieldType type = TFieldType::String;
  int size = 0;  // characters for texts, 0 otherwise
  bool required = false;
  TProviderFlags providerFlags = kDefaultProviderFlags;
  bool operator==(const FieldDef&) const = default;
};

// Name of a field type as written in packets ("string", "float", ...); FieldTypeFromName throws on an unknown name.
const char* FieldTypeName(TFieldType t);
TFieldType FieldTypeFromName(std::string_view name);
// String, FixedChar and Memo: the types whose values are texts.
bool IsTextFieldType(TFieldType t);

}  // namespace db
