// The mxt04400 launcher started as a plant starts its desks: settings that name the plant's
// database, each desk with its own settings and data folders.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "server/DemoData.h"
#include "tests/server/RunningProgram.h"
#include "tests/server/ServerFixture.h"

namespace {

using servertest::TempFolder;

// Every row of every table, as sorted texts: two dumps are equal when nothing was changed.
std::vector<std::string> Dump(const std::string& address) {
  auto db = servertest::OpenTestDatabase(address);
  std::vector<std::string> rows;
  for (const auto& table : servertest::TableNames(*db))
    for (const auto& row : db->Query("SELECT * FROM " + table)) {
      std::string text = table;
      for (const auto& value : row)
        text += '|' + std::to_string(static_cast<int>(value.Type())) + ':' + value.AsString();
      rows.push_back(std::move(text));
    }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Starts the launcher as a desk whose settings are `settings`, with only its own server (no window),
// until it says it serves; then stops it as the system stops it. Answers the whole output.
std::string RunDesk(const TempFolder& folder, const std::string& desk, const std::string& settings) {
  const std::string config = folder.File(desk + "-config");
  std::filesystem::create_directories(config + "/mxt04400");
  std::ofstream(config + "/mxt04400/mxt04400.conf") << settings;
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_DATA_HOME", folder.File(desk + "-data").c_str(), 1);
  servertest::RunningProgram launcher(MXT_LAUNCHER_PROGRAM, {"--server-only"});
  std::string output;
  for (std::string line; (line = launcher.ReadLine()).size();) {
    output += line + "\n";
    if (line == "Ctrl+C encerra.") break;
  }
  launcher.Signal(SIGTERM);
  EXPECT_EQ(launcher.Wait(), 0) << output;
  return output;
}

TEST(LauncherProgram, DesksNamingThePlantsDatabaseChangeNoOperatorAndNoRow) {
  TempFolder folder;
  const std::string address = servertest::DatabaseIn(folder);
  {
    auto db = servertest::OpenTestDatabase(address);
    server::CreateSchema(*db);
    server::InstallAuditTrail(*db);
    server::FillDemoData(*db);
    db->Execute("UPDATE OPERADOR SET DSSENHAOPER = ?", {servertest::TestPasswordHash()});
    // One operator still without a password: a desk gives none to him either.
    db->Execute("UPDATE OPERADOR SET DSSENHAOPER = NULL WHERE CDOPERADOR = '000000000002'");
  }
  const auto before = Dump(address);
  for (const char* desk : {"primeira", "segunda"}) {
    const std::string output = RunDesk(folder, desk, "banco=" + address + "\n");
    EXPECT_NE(output.find("Banco: " + db::DatabaseAddress::Parse(address).Shown()), std::string::npos) << output;
    std::ifstream settings(folder.File(std::string(desk) + "-config/mxt04400/mxt04400.conf"));
    const std::string kept((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept.find("senha_demo"), std::string::npos) << "no demo password is made for the plant's database";
    EXPECT_EQ(Dump(address), before) << desk;
  }
}

}  // namespace
