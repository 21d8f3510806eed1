#include "server/CallContext.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using server::Args;
using server::EArgumentError;

TEST(FrameArgs, ReadersAcceptTheirKindsAndNameTheArgumentOtherwise) {
  const db::VariantList values = {
      db::Variant(),       db::Variant(true),          db::Variant(7), db::Variant(2.5), db::Variant(3.0),
      db::Variant("0001"), db::Variant::FromBytes("b")};
  const char* names[] = {"nil", "bool", "int", "real", "whole_real", "text", "binary"};
  // Columns: reader, which of the values above it accepts (in their order).
  struct Reader {
    const char* name;
    std::function<void(const Args&, std::size_t)> read;
    std::vector<bool> accepts;
  };
  // The readers are strict about text and lenient about numbers: Int takes 3.0 because it has no
  // fraction but refuses 2.5, and the text 0001 is not turned into a number.
  const Reader readers[] = {
      {"Str", [](const Args& a, std::size_t i) { a.Str(i); }, {0, 0, 0, 0, 0, 1, 0}},
      {"Float", [](const Args& a, std::size_t i) { a.Float(i); }, {0, 0, 1, 1, 1, 0, 0}},
      {"Int", [](const Args& a, std::size_t i) { a.Int(i); }, {0, 0, 1, 0, 1, 0, 0}},
      {"Bool", [](const Args& a, std::size_t i) { a.Bool(i); }, {0, 1, 0, 0, 0, 0, 0}},
      {"Date", [](const Args& a, std::size_t i) { a.Date(i); }, {0, 0, 1, 1, 1, 0, 0}},
  };
  const Args args("GetLote", values);
  for (const auto& r : readers)
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (r.accepts[i]) {
        EXPECT_NO_THROW(r.read(args, i)) << r.name << " of " << names[i];
      } else {
        try {
          r.read(args, i);
          ADD_FAILURE() << r.name << " took " << names[i];
        } catch (const EArgumentError& e) {
          // rfind with start 0 can match at the front alone, so this asks for a prefix and leaves
          // the wording after it free; index 0 must read Argumento 1.
          EXPECT_EQ(std::string(e.what()).rfind("Argumento " + std::to_string(i + 1) + " de GetLote deve ser ", 0), 0u)
              << e.what();
        }
      }
    }
  EXPECT_EQ(args.Int(4), 3);
  EXPECT_EQ(args.Float(2), 7.0);
  try {
    args[7];
    ADD_FAILURE() << "past the last argument";
  } catch (const EArgumentError& e) {
    EXPECT_STREQ(e.what(), "Argumento 8 de GetLote não foi enviado.");
  }
}

TEST(FrameArgs, ChangePacketArgumentIsDecodedOrRefused) {
  db::DeltaPacket delta;
  delta.fields = {{"CDFILIAL", db::TFieldType::String, 4}, {"QTPRODLOTE", db::TFieldType::Float}};
  delta.changes = {{db::ChangeKind::Modify, {"0001", 1.0}, {"0001", 2.5}}, {db::ChangeKind::Delete, {"0002", 3.0}, {}}};
  const std::string packet = db::EncodeDeltaPacket(delta);
  // The packet, then: a bad byte, an array, a length beyond the bytes, a text, the packet with a second object after it.
  const Args args("SetAuditoria", {db::Variant::FromBytes(packet), db::Variant::FromBytes("\xc1"),
                                   db::Variant::FromBytes("\x92\x01\x02"),
                                   db::Variant::FromBytes("\xdd\xff\xff\xff\xff"), db::Variant("texto"),
                                   db::Variant::FromBytes(packet + "\xc0")});
  EXPECT_EQ(args.Delta(0), delta);
  for (std::size_t i = 1; i < args.Count(); ++i) EXPECT_THROW(args.Delta(i), EArgumentError) << i;
}

TEST(FrameArgs, OnlyWrittenArgumentsGoBack) {
  Args args("GetAuditoria", {"0001", "T", "T", 0.0});
  // Index 3 is set before index 1, so the checks below prove that Written goes by position and
  // leaves out 0 and 2.
  args.Set(3, db::Variant::FromDateTime(45000));
  args.Set(1, "_1_2");
  const auto written = args.Written();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].first, 1u);
  EXPECT_EQ(written[0].second, db::Variant("_1_2"));
  EXPECT_EQ(written[1].first, 3u);
  EXPECT_EQ(written[1].second, db::Variant::FromDateTime(45000));
  EXPECT_EQ(args.Str(1), "_1_2");
  EXPECT_THROW(args.Set(4, "x"), EArgumentError);
}

}  // namespace
