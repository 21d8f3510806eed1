// Backups a plant can trust: taken while a server saves, restored beside the original, holding every
// save acknowledged before the backup began and passing the engine's own check.
#include "server/DatabaseBackup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "ServerFixture.h"

namespace server {
namespace {

using servertest::TestServer;

TEST(DatabaseBackup, ACopyTakenWhileSavesRunRestoresEverySaveAcknowledgedBeforeIt) {
  TestServer server;
  auto writer = server.NewClient();
  ASSERT_FALSE(writer->Call("Note", {"antes"}).IsError());
  std::atomic<bool> stop{false};
  std::atomic<long> acknowledged{1};
  std::thread saves([&] {
    while (!stop)
      if (!writer->Call("Note", {"durante"}).IsError()) ++acknowledged;
  });
  while (acknowledged < 20) std::this_thread::yield();
  // Firebird's embedded engine keeps a database to the process that opened it: there the copy is
  // taken with the server stopped, as the program's help says.
  const bool embeddedFirebird = servertest::OnFirebird() && !dbtest::TestsOnFirebirdServer();
  if (embeddedFirebird) {
    stop = true;
    saves.join();
    server.Stop();
  }
  const long before = acknowledged;
  const auto database = db::DatabaseAddress::Parse(server.DatabasePath());
  const std::string copy = server.Folder().File("copia.bak");
  BackupDatabase(database, {}, copy);
  if (!embeddedFirebird) {
    stop = true;
    saves.join();
  }
  struct stat mode {};
  ASSERT_EQ(stat(copy.c_str(), &mode), 0);
  EXPECT_EQ(mode.st_mode & 0777, 0600u) << "the copy holds the password hashes";
  EXPECT_THROW(BackupDatabase(database, {}, copy), db::EDatabaseError) << "a copy is never overwritten";

  const std::string restoredFile = server.Folder().File(servertest::OnFirebird() ? "restaurado.fdb" : "restaurado.db");
  const std::string restored = servertest::OnFirebird() ? dbtest::FirebirdTestAddress(restoredFile) : restoredFile;
  RestoreDatabase(db::DatabaseAddress::Parse(restored), {}, copy);
  EXPECT_THROW(RestoreDatabase(db::DatabaseAddress::Parse(restored), {}, copy), db::EDatabaseError)
      << "a restore never overwrites a database";
  if (servertest::OnFirebird()) {
    // Firebird's own check of every page and record, before this process attaches to it.
    const std::string check =
        "gfix -v -full '" + db::DatabaseAddress::Parse(restored).FirebirdName() + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0) << check;
  }
  auto db = servertest::OpenTestDatabase(restored);
  EXPECT_GE(db->Query("SELECT COUNT(*) FROM DIAG_NOTE")[0][0].AsInt(), before);
  if (!servertest::OnFirebird()) {
    EXPECT_EQ(db->Query("PRAGMA integrity_check")[0][0], db::Variant("ok"));
  }
}

}  // namespace
}  // namespace server
