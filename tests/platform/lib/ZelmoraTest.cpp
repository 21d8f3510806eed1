/*
 * Checks the process-wide context that the host fills and the forms read: code structures, session
 * and server data, rights, the server clock and the module loader. Each test sets values or hooks
 * through the static setters and reads them back through the matching query. Because this state
 * outlives a single test, it is reset around each one, by the fixture or by hand in the tests
 * without it.
 */
#include "platform/lib/Zelmora.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/db/DateTime.h"
#include "platform/lib/Errors.h"
#include "platform/lib/Lib90500.h"

namespace {

class ZelmoraTest : public ::testing::Test {
 protected:
  void SetUp() override { Zelmora::ResetContext(); }
  void TearDown() override { Zelmora::ResetContext(); }
};

TEST_F(ZelmoraTest, DefaultStructuresOfProductsAndInspections) {
  // The mask joins one group of nines per level with dots and adds a fixed ending, so levels of 1,
  // 2, 3 and 4 digits give "9.99.999.9999".
  EXPECT_EQ(Zelmora::DBPict(Zelmora::kTipoProduto), "9.99.999.9999;0; ");
  EXPECT_EQ(Zelmora::DBPict(Zelmora::kTipoInspecao), "99.99.999;0; ");
  // The length accumulated up to level 4 is 1 + 2 + 3 + 4 = 10 digits.
  EXPECT_EQ(Zelmora::DBPictObj(Zelmora::kTipoProduto).TamAcNivel(4), 10);
  EXPECT_EQ(Zelmora::DBPictObj(Zelmora::kTipoInspecao).GetTtNiveis(), 3);
  EXPECT_THROW(Zelmora::DBPict(5), lib::EDatabaseError);
  EXPECT_THROW(Zelmora::DBPictObj(5), lib::EDatabaseError);
}

TEST_F(ZelmoraTest, HostReplacesStructureAndBadOneChangesNothing) {
  Zelmora::SetEstrutura(Zelmora::kTipoInspecao, {3, 3});
  EXPECT_EQ(Zelmora::DBPict(Zelmora::kTipoInspecao), "999.999;0; ");
  // A level of zero digits is refused before anything is stored, so the structure {3, 3} set above
  // is still in force afterwards.
  EXPECT_THROW(Zelmora::SetEstrutura(Zelmora::kTipoInspecao, {3, 0}), lib::EDatabaseError);
  EXPECT_EQ(Zelmora::DBPict(Zelmora::kTipoInspecao), "999.999;0; ");
  Zelmora::SetEstrutura(7, {2});
  EXPECT_EQ(Zelmora::DBPict(7), "99;0; ");
  // Resetting restores the changed default and also removes kind 7, which exists only because the
  // host added it.
  Zelmora::ResetContext();
  EXPECT_EQ(Zelmora::DBPict(Zelmora::kTipoInspecao), "99.99.999;0; ");
  EXPECT_THROW(Zelmora::DBPict(7), lib::EDatabaseError);
}

TEST_F(ZelmoraTest, HoldsSessionAndServerFilledByHost) {
  EXPECT_EQ(Zelmora::FiliProc(), "");
  EXPECT_EQ(Zelmora::WebPort(), 0);
  Zelmora::SetFiliProc("0001");
  Zelmora::SetOperador("000000000007", "Maria Souza");
  Zelmora::SetServidor("127.0.0.1", 8211);
  EXPECT_EQ(Zelmora::FiliProc(), "0001");
  EXPECT_EQ(Zelmora::Operador(), "000000000007");
  EXPECT_EQ(Zelmora::NomeOperador(), "Maria Souza");
  EXPECT_EQ(Zelmora::WebURL(), "127.0.0.1");
  EXPECT_EQ(Zelmora::WebPort(), 8211);
}

TEST_F(ZelmoraTest, RightsAnsweredPerOperator) {
  Zelmora::SetDireitos("000000000007", {"CINS", "XPTO"});
  Zelmora::SetDireitos("000000000008", {"XPTO"});
  EXPECT_TRUE(Zelmora::TemDireito("000000000007", "CINS"));
  EXPECT_FALSE(Zelmora::TemDireito("000000000008", "CINS"));
  EXPECT_FALSE(Zelmora::TemDireito("000000000009", "CINS")) << "unknown operator holds nothing";
  EXPECT_FALSE(Zelmora::TemDireito("000000000007", "cins")) << "rights compare exactly";
  // Setting an empty list takes away the rights given earlier, since the new list takes the place
  // of the old one.
  Zelmora::SetDireitos("000000000007", {});
  EXPECT_FALSE(Zelmora::TemDireito("000000000007", "CINS")) << "replaced, not merged";
}

TEST_F(ZelmoraTest, ServerClockThroughHostHook) {
  // The clock is a count of days with the time as a fraction, so 46000.5 is noon.
  Zelmora::SetRelogioServidor([] { return 46000.5; });
  EXPECT_DOUBLE_EQ(Zelmora::AgoraServidor(), 46000.5);
  // An exception from the hook reaches the caller, with no silent switch to the local clock.
  Zelmora::SetRelogioServidor([]() -> double { throw lib::EDatabaseError("Servidor fora do ar."); });
  EXPECT_THROW(Zelmora::AgoraServidor(), lib::EDatabaseError);
  Zelmora::SetRelogioServidor(nullptr);
  EXPECT_GT(Zelmora::AgoraServidor(), 45000.0) << "local clock: a day count after 2023";
}

}  // namespace

namespace {

TEST(ZelmoraModules, LoadBPLRunsTheHostLoaderAndGetsValuesBack) {
  Zelmora::ResetContext();
  db::VariantList args{db::Variant(0.0), db::Variant("O")};
  // With no loader registered after the reset, loading a module has to fail.
  EXPECT_THROW(Zelmora::LoadBPL("ZRC31000", args), lib::EDatabaseError);
  std::string ran;
  Zelmora::SetCarregadorModulos([&](const std::string& module, db::VariantList& a) {
    ran = module;
    // The loader receives the caller's own list, so a value written here is what the caller reads
    // in `args[0]` afterwards.
    a[0] = db::Variant(46000.5);
  });
  Zelmora::LoadBPL("ZRC31000", args);
  EXPECT_EQ(ran, "ZRC31000");
  EXPECT_EQ(args[0], db::Variant(46000.5));
  // The loader holds a reference to the local `ran`, so it has to be dropped before this test
  // returns.
  Zelmora::ResetContext();
}

TEST(ZelmoraModules, DtServReadsTheServerClock) {
  Zelmora::ResetContext();
  const double moment = db::EncodeDate(2026, 12, 18) + db::EncodeTime(10, 45);
  Zelmora::SetRelogioServidor([&] { return moment; });
  EXPECT_DOUBLE_EQ(Lib90500::DtServ("H"), moment);
  // The time is what remains after removing the whole days from a large number, which costs some
  // low digits. The tolerance of 1e-9 day is below a tenth of a millisecond.
  EXPECT_NEAR(Lib90500::DtServ("S"), db::EncodeTime(10, 45), 1e-9);
  EXPECT_DOUBLE_EQ(Lib90500::DtServ("D"), db::EncodeDate(2026, 12, 18));
  EXPECT_THROW(Lib90500::DtServ("X"), db::EDatabaseError);
  Zelmora::SetDireitos("OPQ01", {"CINS"});
  EXPECT_TRUE(Lib90500::Autorizacao("OPQ01", "CINS"));
  EXPECT_FALSE(Lib90500::Autorizacao("OPQ01", "cins"));
  EXPECT_FALSE(Lib90500::Autorizacao("OPQ02", "CINS"));
  Zelmora::ResetContext();
}

}  // namespace
