/*
 * Writes settings to a file, appends lines by hand and reads the result back, then checks how the
 * user data folder follows the environment.
 */
#include "platform/host/TSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace host {
namespace {

TEST(Settings, RoundTripAndFallbacks) {
  const auto dir = std::filesystem::temp_directory_path() / ("mxt-settings-" + std::to_string(::getpid()));
  // The test does not create these folders, so Save has to make them before it can write.
  const auto path = (dir / "sub" / "mxt04400.conf").string();
  EXPECT_FALSE(TSettings::Load(path).Has("filial")) << "a missing file gives empty settings";
  TSettings s;
  s.Set("filial", "0001");
  s.Set("servidor.porta", "8400");
  s.Save(path);
  {
    std::ofstream extra(path, std::ios::app);
    extra << "# comentário\n  operador =  OPQ01 \nsem igual\n";
  }
  TSettings back = TSettings::Load(path);
  EXPECT_EQ(back.Get("filial"), "0001");
  EXPECT_EQ(back.Get("operador"), "OPQ01");
  EXPECT_EQ(back.GetInt("servidor.porta", 0), 8400);
  // "0001" reads as the number 1, while "OPQ01" below is no number and gives the fallback 7.
  EXPECT_EQ(back.GetInt("filial", 7), 1);
  EXPECT_EQ(back.GetInt("operador", 7), 7);
  EXPECT_EQ(back.Get("nada", "padrão"), "padrão");
  std::filesystem::remove_all(dir);
}

TEST(Settings, UserFoldersFollowXdg) {
  setenv("XDG_DATA_HOME", "/tmp/dados", 1);
  EXPECT_EQ(UserDataDir(), "/tmp/dados/mxt04400");
  // With this variable gone, the folder is built from HOME instead.
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", "/home/qualidade", 1);
  EXPECT_EQ(UserDataDir(), "/home/qualidade/.local/share/mxt04400");
}

}  // namespace
}  // namespace host
