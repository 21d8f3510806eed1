#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/DataPacket.h"
#include "platform/db/TSqlConnection.h"
#include "server/StoredValues.h"

namespace server {

// How a save treats a stored column that a client's change packet may carry. Every column a save
// writes has one; docs/protocol.md lists them per save.
enum class Write {
  AsSent,   // stored as sent, its kind, length and range checked
  Checked,  // stored as sent once the save's own check of the value passed (a registered code, a rule)
  Fixed,    // set when the row is made and never changed after: a change is refused
  Derived,  // the server's own value: what a client sends is not read, nor compared for conflicts
  Verdict,  // derived by the server from stored results: a sent value that disagrees is refused
};

enum class Kind { Text, Real, Moment };

// A stored column of a save's table besides its key, as the change packet names it.
struct SavedColumn {
  const char* name;
  Write write;
  Kind kind = Kind::Text;
  int size = 0;  // the longest text, in characters; 0 for reals
};

// One save's table: the columns of its key and of the rest, in the order rows are read and built.
struct SavedTable {
  const char* name;
  std::span<const char* const> key;
  std::span<const SavedColumn> columns;
};

// The row-save routine every save applies: it reads the stored row, checks that what the client read
// is still stored, builds the row the save leaves column by column as the table's policy says, and
// writes only what changed. The saves add their checks and derived values between those steps.
class RowSave {
 public:
  // `fields` are the packet's; both must outlive this.
  RowSave(db::TSqlConnection& db, const SavedTable& table, const PacketFields& fields);

  // Position of a column in the table's columns; the name must be one of them.
  std::size_t At(std::string_view column) const;
  // Whether the packet carries the column.
  bool Carries(std::size_t column) const { return packetAt_[column] >= 0; }
  // The value the packet's row carries for the column; null when not carried.
  const db::Variant& Sent(const db::Row& row, std::size_t column) const {
    return PacketFields::At(row, packetAt_[column]);
  }

  // The stored row with that key, its columns in the table's order; nothing when there is none.
  std::optional<db::Row> Read(const db::VariantList& key) const;
  // Refuses with `message` when a column the client read (carried, neither Derived nor Verdict) no
  // longer holds what it read. `same` may decide a column itself (nothing: compare as stored).
  void CheckUnchanged(const db::Row& original, const db::Row& stored, const std::string& message,
                      const std::function<std::optional<bool>(std::size_t)>& same = {}) const;
  // The row the save leaves: `stored` (all null for a new row) with every carried AsSent and Checked
  // column as sent, converted as stored. A carried Fixed column is taken for a new row; on a stored one
  // a change is refused with `fixedRefusal(column)`. Derived and Verdict columns keep the stored value.
  db::Row Next(const db::Row* stored, const db::Row& current,
               const std::function<std::string(const SavedColumn&)>& fixedRefusal) const;
  // A value as the column stores it, its length and range checked (EArgumentError naming the column).
  db::Variant ToColumn(std::size_t column, const db::Variant& value) const;

  // INSERT of the key and every column that is not null (the table's defaults apply to the rest).
  void Insert(const db::VariantList& key, const db::Row& next) const;
  // UPDATE of the columns that differ from the stored row; false when none does.
  bool Update(const db::VariantList& key, const db::Row& stored, const db::Row& next) const;
  void Delete(const db::VariantList& key) const;

  const SavedTable& Table() const { return table_; }

 private:
  std::string WhereKey() const;

  db::TSqlConnection& db_;
  const SavedTable& table_;
  std::vector<int> packetAt_;  // by column: its position in the packet, or -1
  std::string select_;
};

}  // namespace server
