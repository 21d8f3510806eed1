#include "server/PacketQuery.h"

#include <gtest/gtest.h>

#include "ServerFixture.h"
#include "server/CallContext.h"

namespace server {
namespace {

using db::TFieldType;

// Values of every stored kind read into fields of every type: the packet encoded while the rows are
// read equals the one built from the rows, conversions included.
TEST(PacketQuery, RowsEncodedAsTheyAreReadEqualThePacketOfTheRows) {
  servertest::TempFolder folder;
  auto conn = db::TSqlConnection::OpenSqlite(folder.File("q.db"));
  conn->Exec(R"(
    CREATE TABLE T (V);
    INSERT INTO T VALUES (NULL), (0), (1), (-42), (2.5), (45726.0), (''), ('0001'), ('12.5'), ('S'),
                         ('um texto mais longo que catorze'), (x'00ff10'), (9007199254740993);
  )");
  const TFieldType types[] = {TFieldType::String,   TFieldType::FixedChar, TFieldType::Float,  TFieldType::Integer,
                              TFieldType::DateTime, TFieldType::Memo,      TFieldType::Boolean};
  for (TFieldType type : types) {
    // A third field beyond the statement's columns is answered null.
    const std::vector<db::FieldDef> fields = {{"V", type, 20}, {"N", TFieldType::Integer}, {"X", type, 4}};
    const char* sql = "SELECT V, rowid FROM T WHERE rowid >= ? ORDER BY rowid";
    const db::Variant streamed = QueryPacketResult(*conn, sql, {db::Variant(1)}, fields);
    const db::Variant built = PacketResult(QueryPacket(*conn, sql, {db::Variant(1)}, fields));
    EXPECT_EQ(streamed, built) << db::FieldTypeName(type);
    EXPECT_EQ(db::DecodeDataPacket(streamed.Bytes()).rows.size(), 13u);
  }
  const db::Variant none = QueryPacketResult(*conn, "SELECT V FROM T WHERE 0", {}, {{"V", TFieldType::String, 4}});
  EXPECT_EQ(none, PacketResult(db::DataPacket{{{"V", TFieldType::String, 4}}, {}}));
}

// Without parts, encoding stops as soon as the answer passes its limit: two million rows are never
// built to be refused.
TEST(PacketQuery, AnAnswerPastItsLimitIsRefusedWhileItIsEncoded) {
  servertest::TempFolder folder;
  auto conn = db::TSqlConnection::OpenSqlite(folder.File("q.db"));
  const char* sql =
      "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 2000000)"
      " SELECT printf('%050d', I) FROM N";
  const std::vector<db::FieldDef> fields = {{"V", TFieldType::String, 50}};
  EXPECT_THROW(QueryPacketResult(*conn, sql, {}, fields, nullptr, 64 * 1024), EAnswerTooLarge);
  EXPECT_NO_THROW(QueryPacketResult(*conn, "SELECT 'um'", {}, fields, nullptr, 64 * 1024));
}

}  // namespace
}  // namespace server
