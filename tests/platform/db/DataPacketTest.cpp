#include "platform/db/DataPacket.h"

#include <gtest/gtest.h>

#include "platform/db/DateTime.h"
#include "platform/db/Errors.h"

namespace db {
namespace {

DataPacket Sample() {
  DataPacket p;
  p.fields = {{"CDFILIAL", TFieldType::String, 4, true, pfInUpdate | pfInWhere | pfInKey},
              {"NMPRODUTO", TFieldType::String, 50},
              {"QTPRODLOTE", TFieldType::Float},
              {"DTINCLAUDIT", TFieldType::DateTime},
              {"NRSEQ", TFieldType::Integer},
              {"DSOBS", TFieldType::Memo},
              {"IDATIVO", TFieldType::Boolean, 0, false, 0}};
  p.rows = {
      {Variant("0001"), Variant("Pão de açúcar — ção"), Variant(1234.5),
       Variant::FromDateTime(EncodeDate(2026, 12, 18) + EncodeTime(10, 30)), Variant(42), Variant("linha 1\nlinha 2"),
       Variant(true)},
      {Variant("0002"), Variant(), Variant(), Variant(), Variant(), Variant(), Variant()},
      {Variant("0003"), Variant(""), Variant(-0.001), Variant::FromDateTime(0), Variant(-7), Variant(std::string(70000, 'x')),
       Variant(false)},
  };
  return p;
}

TEST(DataPacket, RoundTripKeepsNullsAccentsDatesAndTypes) {
  const DataPacket p = Sample();
  const DataPacket back = DecodeDataPacket(EncodeDataPacket(p));
  EXPECT_EQ(back, p);
  EXPECT_EQ(back.rows[0][3].Type(), VarType::DateTime);
  EXPECT_EQ(back.rows[0][4].Type(), VarType::Int);
  EXPECT_TRUE(back.rows[1][1].IsNull());
  EXPECT_EQ(back.IndexOf("nmproduto"), 1);
  EXPECT_EQ(back.IndexOf("absent"), -1);
}

TEST(DataPacket, EmptyPacketRoundTrips) {
  DataPacket p = Sample();
  p.rows.clear();
  EXPECT_EQ(DecodeDataPacket(EncodeDataPacket(p)), p);
  EXPECT_EQ(DecodeDataPacket(EncodeDataPacket(DataPacket{})), DataPacket{});
}

TEST(DataPacket, DeltaRoundTripKeepsKindsAndBothRows) {
  const DataPacket p = Sample();
  DeltaPacket d;
  d.fields = p.fields;
  d.changes = {{ChangeKind::Insert, {}, p.rows[0]},
               {ChangeKind::Modify, p.rows[1], p.rows[2]},
               {ChangeKind::Delete, p.rows[2], {}}};
  EXPECT_EQ(DecodeDeltaPacket(EncodeDeltaPacket(d)), d);
}

TEST(DataPacket, MalformedBytesAreRefusedWithAMessage) {
  std::string good = EncodeDataPacket(Sample());
  const std::string cases[] = {
      "", "\xc1", good.substr(0, good.size() / 2), "\x93\x01\x02\x03",  // truncated, not a map
      EncodeDeltaPacket(DeltaPacket{}),                                 // a delta is not a data packet
  };
  for (const auto& bytes : cases) EXPECT_THROW(DecodeDataPacket(bytes), EPacketError);
  // A row with the wrong number of values.
  DataPacket bad = Sample();
  bad.rows[0].pop_back();
  EXPECT_THROW(DecodeDataPacket(EncodeDataPacket(bad)), EPacketError);
}

}  // namespace
}  // namespace db

namespace db {
namespace {

TEST(DataPacket, DeclaredLengthsBeyondTheBytesAreRefused) {
  // A map whose "rows" array claims four billion elements in a few bytes.
  const std::string bytes = "\x82\xa6" "fields\x90\xa4rows\xdd\xff\xff\xff\xff";
  EXPECT_THROW(DecodeDataPacket(bytes), EPacketError);
}

}  // namespace
}  // namespace db
