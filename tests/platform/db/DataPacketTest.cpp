#include "platform/db/DataPacket.h"
#include "platform/db/MsgPackReader.h"

#include <gtest/gtest.h>
#include <msgpack.hpp>

#include "platform/db/DateTime.h"
#include "platform/db/Errors.h"
#include "platform/db/PackedRow.h"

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
      {Variant("0003"), Variant(""), Variant(-0.001), Variant::FromDateTime(0), Variant(-7),
       Variant(std::string(70000, 'x')), Variant(false)},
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

// Field lists that share all but their last bytes, or one that begins as another, encoded and
// decoded in turn (both sides keep the last list they handled) each come out as their own.
TEST(DataPacket, EachFieldListEncodedAndDecodedInTurnIsItsOwn) {
  const std::vector<FieldDef> lists[] = {
      {{"CDFILIAL", TFieldType::String, 4}, {"NRSEQ", TFieldType::Integer}},
      {{"CDFILIAL", TFieldType::String, 4}, {"NRSEQ", TFieldType::Float}},
      {{"CDFILIAL", TFieldType::String, 4}, {"NRSEQ", TFieldType::Integer}, {"DSOBS", TFieldType::Memo}},
  };
  for (int round = 0; round < 2; ++round)
    for (const auto& fields : {lists[0], lists[0], lists[1], lists[0], lists[2], lists[1]}) {
      DeltaPacket d;
      d.fields = fields;
      d.changes = {{ChangeKind::Delete, Row(fields.size(), Variant("x")), {}}};
      EXPECT_EQ(DecodeDeltaPacket(EncodeDeltaPacket(d)), d);
      DataPacket p;
      p.fields = fields;
      EXPECT_EQ(DecodeDataPacket(EncodeDataPacket(p)).fields, fields);
    }
}

TEST(DataPacket, MalformedBytesAreRefusedWithAMessage) {
  std::string good = EncodeDataPacket(Sample());
  const std::string cases[] = {
      "",
      "\xc1",
      good.substr(0, good.size() / 2),
      "\x93\x01\x02\x03",                // truncated, not a map
      EncodeDeltaPacket(DeltaPacket{}),  // a delta is not a data packet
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
  const std::string bytes =
      "\x82\xa6"
      "fields\x90\xa4rows\xdd\xff\xff\xff\xff";
  EXPECT_THROW(DecodeDataPacket(bytes), EPacketError);
}

}  // namespace
}  // namespace db

namespace db {
namespace {

// Rows written one by one give the bytes of the whole packet encoded at once, at every size where
// the row list's header changes form.
TEST(DataPacket, WriterGivesTheBytesOfTheWholePacket) {
  const DataPacket sample = Sample();
  for (std::size_t count : {0u, 1u, 15u, 16u, 65535u, 65536u}) {
    DataPacket p;
    p.fields = sample.fields;
    DataPacketWriter w(p.fields);
    for (std::size_t i = 0; i < count; ++i) {
      // Every sample row once (the third holds a text of 70,000 bytes), then the first two in turn.
      const Row& row = sample.rows[i < sample.rows.size() ? i : i % 2];
      p.rows.push_back(row);
      w.BeginRow();
      for (const Variant& v : row) {
        switch (v.Type()) {
          case VarType::Null: w.Null(); break;
          case VarType::Bool: w.Bool(v.AsBool()); break;
          case VarType::Int: w.Int(v.AsInt()); break;
          case VarType::Float:
          case VarType::DateTime: w.Float(v.AsFloat()); break;
          case VarType::String: w.Text(v.TextView()); break;
          case VarType::Bytes: w.Value(v); break;
        }
      }
    }
    const std::string bytes = w.Finish();
    EXPECT_EQ(bytes, EncodeDataPacket(p)) << count << " rows";
    EXPECT_EQ(DecodeDataPacket(bytes).rows.size(), count);
  }
}

// Whole reals travel as integers, and those past the signed range as unsigned ones: they come back
// as the same reals; an integer field cannot hold one and refuses it.
TEST(DataPacket, WholeRealsPastTheSignedRangeComeBackAsTheyWent) {
  DataPacket p;
  p.fields = {{"QTPRODLOTE", TFieldType::Float}, {"DTINCLAUDIT", TFieldType::DateTime}};
  // 2^64 is where the packer's own test of wholeness would leave an integer's range.
  p.rows = {{Variant(1.8e19), Variant::FromDateTime(1e19)},
            {Variant(-9e18), Variant::FromDateTime(-42)},
            {Variant(0x1p64), Variant::FromDateTime(0x1p64)}};
  const std::string bytes = EncodeDataPacket(p);
  EXPECT_EQ(DecodeDataPacket(bytes), p);

  struct Into final : DataPacketTarget {
    PacketLayout Layout(const std::vector<FieldDef>&) override {
      return {2, {{0, TFieldType::Float}, {1, TFieldType::DateTime}}};
    }
    void Reserve(std::size_t) override {}
    void Add(std::string_view row) override { first.push_back(PackedRow(reinterpret_cast<const std::uint8_t*>(row.data())).Value(0).AsFloat()); }
    std::vector<double> first;
  } into;
  DecodeDataPacketInto(bytes, into);
  EXPECT_EQ(into.first, (std::vector<double>{1.8e19, -9e18, 0x1p64}));

  msgpack::sbuffer out;
  msgpack::packer<msgpack::sbuffer> pk(out);
  pk.pack_map(2);
  pk.pack("fields"), pk.pack_array(1), pk.pack_map(2), pk.pack("name"), pk.pack("NRSEQ"), pk.pack("type"),
      pk.pack("integer");
  pk.pack("rows"), pk.pack_array(1), pk.pack_array(1), pk.pack_uint64(std::uint64_t{1} << 63);
  EXPECT_THROW(DecodeDataPacket(std::string(out.data(), out.size())), EPacketError);
}

// A size no field can have is ignored, as a negative one is, instead of wrapping round.
TEST(DataPacket, AFieldSizeBeyondTheIntRangeIsIgnored) {
  for (const std::uint64_t size : {std::uint64_t{1} << 31, ~std::uint64_t{0}}) {
    msgpack::sbuffer out;
    msgpack::packer<msgpack::sbuffer> pk(out);
    pk.pack_map(2);
    pk.pack("fields"), pk.pack_array(1), pk.pack_map(3), pk.pack("name"), pk.pack("DSOBS"), pk.pack("type"),
        pk.pack("memo"), pk.pack("size"), pk.pack_uint64(size);
    pk.pack("rows"), pk.pack_array(0);
    EXPECT_EQ(DecodeDataPacket(std::string(out.data(), out.size())).fields.at(0).size, 0) << size;
  }
}

// A list in parts joined: the rows in order whatever the parts held, the header of the row list
// growing with the count, byte for byte what one packet of them all would be.
TEST(DataPacket, PartsJoinedAreThePacketOfAllTheirRows) {
  const DataPacket sample = Sample();
  const auto part = [&](std::initializer_list<std::size_t> rows) {
    DataPacket p{sample.fields, {}};
    for (std::size_t r : rows) p.rows.push_back(sample.rows[r]);
    return p;
  };
  const std::vector<std::vector<DataPacket>> cases = {
      {part({0, 1}), part({}), part({2})},
      {part({})},
      std::vector<DataPacket>(10, part({1, 0})),
  };
  for (const auto& parts : cases) {
    DataPacketJoin join;
    DataPacket all{sample.fields, {}};
    for (const DataPacket& p : parts) {
      join.Add(EncodeDataPacket(p));
      all.rows.insert(all.rows.end(), p.rows.begin(), p.rows.end());
    }
    EXPECT_EQ(join.Finish(), EncodeDataPacket(all)) << all.rows.size() << " rows";
  }

  DataPacket otherFields = part({0});
  otherFields.fields[1].size = 60;
  DataPacket shortRow = part({0});
  shortRow.rows[0].pop_back();
  for (const DataPacket& refused : {otherFields, shortRow}) {
    DataPacketJoin join;
    join.Add(EncodeDataPacket(part({1})));
    EXPECT_THROW(join.Add(EncodeDataPacket(refused)), EPacketError);
  }
}

// What another MessagePack library may write: keys in another order, keys of its own (skipped at any
// depth), and the compact integer and float32 forms.
TEST(DataPacket, DecodesPacketsOfOtherWriters) {
  static const char kBytes[] =
      "\x83"
      "\xa4rows\x92"
      "\x93\xd0\xf9\xca\x3f\xc0\x00\x00\xa2ok"
      "\x93\xcd\x01\x00\xcc\x2a\xc0"
      "\xa5"
      "extra\x81\xa1k\x92\x91\x90\xc4\x01z"
      "\xa6"
      "fields\x93"
      "\x82\xa4name\xa1I\xa4type\xa7integer"
      "\x83\xa4type\xa5"
      "float\xa4name\xa1"
      "F\xa5other\x91\x80"
      "\x83\xa4name\xa1S\xa4type\xa6string\xa4size\xd0\x05";
  const DataPacket p = DecodeDataPacket(std::string(kBytes, sizeof kBytes - 1));
  ASSERT_EQ(p.fields.size(), 3u);
  EXPECT_EQ(p.fields[1].name, "F");
  EXPECT_EQ(p.fields[2].size, 5) << "a size written as a signed integer";
  ASSERT_EQ(p.rows.size(), 2u);
  EXPECT_EQ(p.rows[0], (Row{Variant(std::int64_t{-7}), Variant(1.5), Variant("ok")}));
  EXPECT_EQ(p.rows[1], (Row{Variant(std::int64_t{256}), Variant(42.0), Variant()}));
}

// An unknown key may hold nested values, up to 64 levels.
TEST(DataPacket, NestingBeyondTheLimitIsRefused) {
  auto packet = [](int depth) {
    std::string bytes =
        "\x83\xa6"
        "fields\x90\xa4rows\x90\xa1x";
    bytes += std::string(static_cast<std::size_t>(depth), '\x91') + '\xc0';
    return bytes;
  };
  EXPECT_EQ(DecodeDataPacket(packet(kMaxMsgPackNesting)), DataPacket{});
  EXPECT_THROW(DecodeDataPacket(packet(kMaxMsgPackNesting + 1)), EPacketError);
}

}  // namespace
}  // namespace db

namespace db {
namespace {

// A change packet of another writer: the changes before the fields, keys in other orders, unknown
// keys and repeated ones (the first counts) decode as the packet this encoder writes.
TEST(DataPacket, DecodesChangePacketsOfOtherWriters) {
  msgpack::sbuffer out;
  msgpack::packer<msgpack::sbuffer> pk(out);
  auto field = [&](const char* name, const char* type) {
    pk.pack_map(4);
    pk.pack("extra"), pk.pack_array(1), pk.pack_map(0);
    pk.pack("type"), pk.pack(type);
    pk.pack("name"), pk.pack(name);
    pk.pack("name"), pk.pack("REPETIDO");
  };
  pk.pack_map(4);
  pk.pack("changes"), pk.pack_array(2);
  pk.pack_map(3), pk.pack("new"), pk.pack_array(2), pk.pack("b"), pk.pack(2), pk.pack("kind"), pk.pack("modify"),
      pk.pack("old"), pk.pack_array(2), pk.pack("a"), pk.pack(1);
  pk.pack_map(4), pk.pack("old"), pk.pack_nil(), pk.pack("x"), pk.pack(true), pk.pack("new"), pk.pack_array(2),
      pk.pack("c"), pk.pack_nil(), pk.pack("kind"), pk.pack("insert");
  pk.pack("outra"), pk.pack_array(1), pk.pack_array(0);
  pk.pack("fields"), pk.pack_array(2);
  field("S", "string");
  field("N", "integer");
  pk.pack("changes"), pk.pack_array(0);
  const DeltaPacket expected{{{"S", TFieldType::String}, {"N", TFieldType::Integer}},
                             {RowChange{ChangeKind::Modify, {Variant("a"), Variant(1)}, {Variant("b"), Variant(2)}},
                              RowChange{ChangeKind::Insert, {}, {Variant("c"), Variant()}}}};
  EXPECT_EQ(DecodeDeltaPacket(std::string(out.data(), out.size())), expected);
}

}  // namespace
}  // namespace db
