#include "platform/host/DeskSetup.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/db/Errors.h"

namespace host {
namespace {

using Entries = std::vector<std::pair<const char*, const char*>>;

TSettings With(const Entries& entries) {
  TSettings settings;
  for (const auto& [key, value] : entries) settings.Set(key, value);
  return settings;
}

// Which desk the settings make: the demo one only when they name neither a database nor a server.
TEST(DeskSetup, SettingsChooseTheDesksServer) {
  struct Row {
    const char* name;
    Entries settings;
    DeskSetup::Kind kind;
    const char* database;  // what the host and an own server open
    const char* serverHost;
    std::uint16_t serverPort;
  };
  const Row rows[] = {
      {"nothing_named_is_the_own_demo", {}, DeskSetup::Kind::OwnDemo, "/dados/demo.db", "", 0},
      {"a_database_is_served_by_the_desk",
       {{"banco", "firebird://fb/mxt"}},
       DeskSetup::Kind::OwnServer,
       "firebird://fb/mxt",
       "",
       0},
      {"a_server_is_joined",
       {{"servidor", "qualidade:8400"}, {"banco", "firebird://fb/mxt"}},
       DeskSetup::Kind::PlantServer,
       "firebird://fb/mxt",
       "qualidade",
       8400},
  };
  for (const Row& row : rows) {
    const DeskSetup desk = DeskSetup::Read(With(row.settings), "mxt04400.conf", "/dados/demo.db");
    EXPECT_EQ(desk.kind, row.kind) << row.name;
    EXPECT_EQ(desk.database, row.database) << row.name;
    EXPECT_EQ(desk.serverHost, row.serverHost) << row.name;
    EXPECT_EQ(desk.serverPort, row.serverPort) << row.name;
    EXPECT_EQ(desk.HasOwnServer(), row.kind != DeskSetup::Kind::PlantServer) << row.name;
  }
}

TEST(DeskSetup, AWrongSettingIsNamed) {
  struct Row {
    const char* name;
    Entries settings;
    const char* says;
  };
  const Row rows[] = {
      {"server_without_port", {{"servidor", "qualidade"}, {"banco", "x.db"}}, "servidor em mxt04400.conf pede"},
      {"server_with_port_zero", {{"servidor", "qualidade:0"}, {"banco", "x.db"}}, "servidor em mxt04400.conf pede"},
      {"server_without_database", {{"servidor", "qualidade:8400"}}, "informe também banco"},
      {"database_address_without_path", {{"banco", "firebird://fb"}}, "falta o caminho do banco"},
  };
  for (const Row& row : rows) {
    try {
      DeskSetup::Read(With(row.settings), "mxt04400.conf", "/dados/demo.db");
      ADD_FAILURE() << row.name;
    } catch (const db::EDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find(row.says), std::string::npos) << row.name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace host
