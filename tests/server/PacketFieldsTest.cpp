#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/StoredValues.h"

namespace server {
namespace {

// Enough fields that the table's probes collide and wrap: every name is found at its own position
// whatever its case, a repeated name gives its first position, and absent names miss.
TEST(PacketFields, FindsEveryFieldByNameWithoutRegardToCase) {
  std::vector<db::FieldDef> fields;
  for (int i = 0; i < 70; ++i) fields.push_back({"Campo" + std::to_string(i), db::TFieldType::String, 10});
  fields.push_back({"CAMPO7", db::TFieldType::String, 10});  // a repeat of position 7
  db::Row row;
  for (int i = 0; i < static_cast<int>(fields.size()); ++i) row.emplace_back(std::int64_t{i});
  const PacketFields byName(fields);
  for (int i = 0; i < 70; ++i) {
    const std::string name = "Campo" + std::to_string(i);
    EXPECT_EQ(byName.Of(row, name).AsInt(), i) << name;
    EXPECT_EQ(byName.Of(row, "cAMPO" + std::to_string(i)).AsInt(), i) << name;
  }
  EXPECT_EQ(byName.Of(row, "campo7").AsInt(), 7);
  for (const char* absent : {"", "Campo", "Campo70", "Campo 1", "CampoX"}) {
    EXPECT_FALSE(byName.Carries(absent)) << absent;
    EXPECT_TRUE(byName.Of(row, absent).IsNull()) << absent;
  }
  // A row shorter than the packet's fields answers null past its end.
  EXPECT_TRUE(byName.Of(db::Row(3), "Campo5").IsNull());
  EXPECT_FALSE(PacketFields({}).Carries("Campo0"));
}

}  // namespace
}  // namespace server
