#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/DataPacket.h"
#include "platform/db/Variant.h"

namespace server {

// How the values of a change packet meet stored columns: what a value becomes when stored, and
// whether a value the client read still equals the stored one (the conflict check of every save).

// A stored column as a change packet names it; real columns hold numbers or moments, the others texts.
struct StoredColumn {
  const char* name;
  bool real;
  bool moment = false;  // a real that is a date and time: 0 or within the years 1900 to 2200
};

// "A, B, C": the columns' names for a statement's column list.
std::string ColumnList(std::span<const StoredColumn> columns);

// Null, or a text of blanks only.
bool IsBlank(const db::Variant& v);

// The value as a column stores it: reals as numbers (a blank text is no value), texts as texts.
// A text that is not a number in a real column, a non-finite real or a text that is not UTF-8 throws
// EArgumentError naming the column, never becoming 0.
db::Variant ToStored(const db::Variant& v, bool real, std::string_view column = {});
// The same for a value of that column, and a moment outside the years 1900 to 2200 (other than 0)
// is refused too.
db::Variant ToStored(const db::Variant& v, const StoredColumn& column);

// Equal as the database keeps them: texts without trailing blanks (no value reads as empty), moments
// and numbers to a millisecond's fraction of a day.
bool SameStored(const db::Variant& a, const db::Variant& b, bool real);

// The named field of a row of the packet; null when the packet does not carry the field.
const db::Variant& FieldOf(const db::DeltaPacket& delta, const db::Row& row, const char* name);

// A packet's fields by name, without regard to case, found without a scan of them all: a save
// looks up every stored column in every row it applies. An open-addressed table of positions, hashed
// without regard to case: built per packet with one allocation, no name copied.
class PacketFields {
 public:
  // `fields` must outlive this.
  explicit PacketFields(const std::vector<db::FieldDef>& fields);
  bool Carries(std::string_view name) const { return IndexOf(name) >= 0; }
  // The named field of a row; null when the packet does not carry the field.
  const db::Variant& Of(const db::Row& row, std::string_view name) const { return At(row, IndexOf(name)); }
  // The named field's position in the packet; -1 when the packet does not carry it.
  int IndexOf(std::string_view name) const;
  // The value at a position IndexOf gave; null for -1 or past the row's end.
  static const db::Variant& At(const db::Row& row, int index);

 private:
  static std::size_t Hash(std::string_view name);
  const std::vector<db::FieldDef>& fields_;
  std::vector<int> slots_;  // a field's position, or -1; a power of two at least twice the fields
};

// A request by branch and number.
struct RequestKey {
  std::string branch, number;
};
// The request a change packet is about: `given` (the key values sent beside it), each part that is
// blank taken from the packet's first row.
RequestKey PacketRequest(const db::DeltaPacket& delta, RequestKey given);

}  // namespace server
