#include "platform/db/PackedRow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/db/PackedRowWriter.h"
#include "platform/db/RowStore.h"

namespace db {
namespace {

// One value of each kind, on both sides of every length the encoding switches at.
Row EveryKind() {
  return {Variant(),
          Variant(false),
          Variant(true),
          Variant(std::int64_t{0}),
          Variant(std::numeric_limits<std::int64_t>::min()),
          Variant(std::numeric_limits<std::int64_t>::max()),
          Variant(-0.001),
          Variant(std::numeric_limits<double>::infinity()),
          Variant::FromDateTime(46000.75),
          Variant(""),
          Variant("Pão de açúcar — ção"),
          Variant(std::string(127, 'a')),  // the longest short text
          Variant(std::string(128, 'b')),  // the shortest long one
          Variant(std::string(70000, 'c')),
          Variant::FromBytes(std::string("\0\x01\xff\0", 4)),
          Variant::FromBytes(std::string())};
}

// Every slot read alone and the row read whole give back what was packed, in any order.
void ExpectReadsBack(const Row& row) {
  PackedRowWriter writer;
  RowStore store;
  const PackedRow packed = store.Add(writer.Pack(row));
  ASSERT_EQ(packed.Count(), static_cast<int>(row.size()));
  for (int i = static_cast<int>(row.size()) - 1; i >= 0; --i) {
    const Variant v = packed.Value(i);
    EXPECT_EQ(v.Type(), row[i].Type()) << "slot " << i;
    EXPECT_EQ(v, row[i]) << "slot " << i;
  }
  EXPECT_EQ(packed.Values(static_cast<int>(row.size())), row);
}

TEST(PackedRow, EveryKindOfValueReadsBackFromEverySlot) {
  const Row kinds = EveryKind();
  ExpectReadsBack(kinds);
  // Rows of every width around the checkpoints, values shifted so that each kind sits on one.
  for (int width : {0, 1, 7, 8, 9, 16, 17, 46}) {
    Row row;
    for (int i = 0; i < width; ++i) row.push_back(kinds[(i * 5 + width) % kinds.size()]);
    SCOPED_TRACE(width);
    ExpectReadsBack(row);
  }
}

TEST(PackedRow, ValuesPastSixtyFourKilobytesAreStillFound) {
  // Checkpoints beyond 64 KiB need the wide table; the long text sits in the first group and in the last.
  Row row(20, Variant("x"));
  row[3] = Variant(std::string(70000, 'y'));
  row[17] = Variant(std::string(70000, 'z'));
  row[19] = Variant(2.5);
  ExpectReadsBack(row);
}

TEST(PackedRow, SlotsPastTheRowAndAnEmptyRowReadNull) {
  EXPECT_EQ(PackedRow().Count(), 0);
  EXPECT_TRUE(PackedRow().Value(0).IsNull());
  EXPECT_EQ(PackedRow().Values(2), (Row{Variant(), Variant()}));
  PackedRowWriter writer;
  RowStore store;
  const PackedRow packed = store.Add(writer.Pack({Variant(1), Variant("a")}));
  EXPECT_TRUE(packed.Value(2).IsNull());
  EXPECT_TRUE(packed.Value(-1).IsNull());
  EXPECT_EQ(packed.Values(3), (Row{Variant(1), Variant("a"), Variant()}));
  EXPECT_EQ(packed.Values(1), (Row{Variant(1)}));
}

TEST(PackedRow, NotANumberKeepsItsKind) {
  PackedRowWriter writer;
  RowStore store;
  const PackedRow packed = store.Add(writer.Pack({Variant(std::nan("")), Variant::FromDateTime(std::nan(""))}));
  EXPECT_EQ(packed.Value(0).Type(), VarType::Float);
  EXPECT_TRUE(std::isnan(packed.Value(0).AsFloat()));
  EXPECT_EQ(packed.Value(1).Type(), VarType::DateTime);
}

// Rows written one after the other by one writer (as a packet's are) each keep their own values,
// however many blocks they fill, and stay where they are when the store moves.
TEST(RowStore, RowsStayValidAcrossBlocksAndMoves) {
  PackedRowWriter writer;
  RowStore store;
  std::vector<PackedRow> rows;
  for (int i = 0; i < 5000; ++i) {
    const std::string text = i % 1000 == 999 ? std::string(2'000'000, 'L') : "linha " + std::to_string(i);
    rows.push_back(store.Add(writer.Pack({Variant(i), Variant(text)})));
  }
  RowStore moved = std::move(store);
  for (int i = 0; i < 5000; ++i) {
    ASSERT_EQ(rows[i].Value(0), Variant(i));
    if (i % 1000 == 999) ASSERT_EQ(rows[i].Value(1).TextView().size(), 2'000'000u);
    else ASSERT_EQ(rows[i].Value(1), Variant("linha " + std::to_string(i)));
  }
  // The store moved from is empty and takes rows again.
  EXPECT_EQ(store.Add(writer.Pack({Variant("de novo")})).Value(0), Variant("de novo"));
  moved.Clear();
  EXPECT_EQ(moved.Add(writer.Pack({Variant(1)})).Value(0), Variant(1));
}

}  // namespace
}  // namespace db
