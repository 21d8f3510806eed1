#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "OperationCalls.h"
#include "ServerFixture.h"
#include "platform/db/DataPacket.h"
#include "server/DemoData.h"

namespace {

using db::Variant;

// One argument of an operation's contract on the wire: a value it takes and values it must refuse.
struct Arg {
  Variant valid;
  std::vector<Variant> wrong;
};

const Variant kBadUtf8("\xc3\x28");
const Variant kNaN(std::nan(""));

Arg Text(const char* value = "0001") { return {Variant(value), {Variant(42), Variant(true), kBadUtf8, Variant()}}; }
Arg Date() { return {Variant(46000.0), {Variant("2026-01-01"), kNaN, Variant(HUGE_VAL), Variant(1.0), Variant(1e6)}}; }
Arg Number() { return {Variant(10.0), {Variant("dez"), kNaN, Variant(-HUGE_VAL)}}; }
Arg NumberOrNil() { return {Variant(), {Variant("dez"), kNaN}}; }
Arg CountOrNil() { return {Variant(), {Variant("5"), Variant(2.5), Variant(1e300), kNaN}}; }
Arg Flag() { return {Variant(false), {Variant("S"), Variant(1)}}; }
Arg Packet() { return {Variant::FromBytes(db::EncodeDeltaPacket({})), {Variant("pacote"), Variant()}}; }
Arg Slot() { return {Variant(), {kBadUtf8}}; }

struct Contract {
  const char* op;
  std::vector<Arg> args;
};

// Every operation of the module with its arguments in order, as docs/protocol.md lists them.
std::vector<Contract> Contracts() {
  const Arg t = Text();
  return {
      {"GetHistorico", {t, t}},
      {"GetAuditoria", {t, t, t, t, t, t, t, t, t, t, t, Date(), Date()}},
      {"GetOP", {t}},
      {"SetAuditoria", {Packet(), t, Text("000000000001"), t, t, t, t, Flag(), t, t, t, t}},
      {"GetPrxAuditoria", {t}},
      {"GetResultado", {t}},
      {"GetPesqPlano", {t, t, NumberOrNil()}},
      {"GetPesqResp", {t, Text("01")}},
      {"GetInspecAudit", {t, t}},
      {"GetItemInsAudit", {t, t, t}},
      {"SetInspecAudit", {Packet(), t, t, t, t, Number(), t, t, t, t}},
      {"SetItemInsAudit", {Packet()}},
      {"GetVdInspUltNiv", {t, t, t, t}},
      {"GetLote", {t, t}},
      {"GetVdLote", {t, t, t, t}},
      {"GetDtIniEtapa", {t, t, t, t}},
      {"GetDtFinEtapa", {t, t, t, t}},
      {"GetudDtFinEtapa", {t, t, t, t}},
      {"GetVerMDtConc", {t, t, t}},
      {"GetVdProduto", {Text("4"), t}},
      {"GetProduto", {Text("4"), t}},
      {"GetProdutoPorLote", {t, t, t}},
      {"GetVdProdutoPorLote", {t, t, t, t}},
      {"GetInfAdcProd", {t}},
      {"GetVdInfAdc", {t}},
      {"GetSitPend", {t, t}},
      {"GetSitConcOK", {t, t}},
      {"GetDtAudit", {t, t}},
      {"GetVerifItemAudit", {t, t}},
      {"GetContador", {t, t, t}},
      {"GetPesqItemInsAudit", {t, t, t}},
      {"GetOrdProd", {t, t, t}},
      {"GetUp_Lote", {Text("A"), t, t, t, t}},
      {"SetGeraTarefas", {t, Text("QUA"), Text("000000000001"), Date()}},
      {"GetTendencia", {t, t, t, CountOrNil(), Slot()}},
  };
}

// Every table's rows, in one text: what "nothing changed" compares.
std::string Snapshot(db::TSqlConnection& db) {
  std::string out;
  for (const auto& table : servertest::TableNames(db)) {
    out += table + ":";
    for (const auto& row : db.Query("SELECT * FROM \"" + table + "\""))
      for (const auto& v : row) out += v.AsString() + "|";
    out += "\n";
  }
  return out;
}

class ServerArguments : public servertest::ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    server::FillDemoData(*Test().OpenDatabase());
  }

  // The call must be refused as invalid arguments, naming the problem, with nothing written back.
  net::RpcResponse ExpectRefused(const char* op, const db::VariantList& args, const std::string& why) {
    const auto r = Client().Call(op, args);
    EXPECT_TRUE(r.error) << op << " took " << why;
    if (r.error) {
      EXPECT_EQ(r.error->code, net::kErrInvalidArguments) << op << " " << why << ": " << r.error->message;
    }
    EXPECT_TRUE(r.refs.empty()) << op << " " << why;
    return r;
  }
};

TEST_F(ServerArguments, EveryOperationRefusesWrongCountsAndKindsOnEveryArgument) {
  const auto contracts = Contracts();
  // The table covers every operation the module registers.
  std::vector<std::string> covered;
  for (const auto& c : contracts) covered.push_back(c.op);
  server::OperationRegistry diagnostics;
  servertest::RegisterDiagnostics(diagnostics);
  for (const auto& name : diagnostics.Names()) covered.push_back(name);
  for (const auto& name : Server().Operations().Names())
    EXPECT_NE(std::find(covered.begin(), covered.end(), name), covered.end()) << name << " has no contract here";

  ASSERT_EQ(servertest::ErrorOf(Client().Call("GetOP", {"0001"})), "");  // logged in before the snapshot
  const std::string before = Snapshot(*Test().OpenDatabase());
  for (const auto& c : contracts) {
    db::VariantList valid;
    for (const auto& a : c.args) valid.push_back(a.valid);
    db::VariantList fewer(valid.begin(), valid.end() - 1), more = valid;
    more.push_back(Variant("extra"));
    ExpectRefused(c.op, fewer, "one argument less");
    ExpectRefused(c.op, more, "one argument more");
    for (std::size_t i = 0; i < c.args.size(); ++i)
      for (const auto& wrong : c.args[i].wrong) {
        db::VariantList call = valid;
        call[i] = wrong;
        const auto r = ExpectRefused(c.op, call, "argument " + std::to_string(i + 1) + " = " + wrong.AsString());
        if (r.error) {
          EXPECT_EQ(r.error->message.rfind("Argumento " + std::to_string(i + 1) + " de " + c.op + " deve ser ", 0), 0u)
              << r.error->message;
        }
      }
  }
  EXPECT_TRUE(Snapshot(*Test().OpenDatabase()) == before) << "a refused call changed the database";
}

TEST_F(ServerArguments, ATextOrAYearOutOfRangeInADateColumnOfAPacketIsRefusedNotStored) {
  db::DeltaPacket delta;
  delta.fields = {{"CDFILIAL", db::TFieldType::String, 4},
                  {"NRAUDITORIA", db::TFieldType::String, 6},
                  {"DTINCLAUDIT", db::TFieldType::DateTime}};
  const auto stored = Test().OpenDatabase()->Query(
      "SELECT CDFILIAL, NRAUDITORIA, DTINCLAUDIT FROM AUDITORIA WHERE CDFILIAL = '0001'");
  ASSERT_FALSE(stored.empty());
  ASSERT_EQ(servertest::ErrorOf(Client().Call("GetOP", {"0001"})), "");  // logged in before the snapshot
  const std::string before = Snapshot(*Test().OpenDatabase());
  // Columns: the new moment, the refusal.
  const std::pair<Variant, std::string> cases[] = {
      {Variant("amanhã"),
       "O campo DTINCLAUDIT do pacote deve ser um número ou uma data, não um texto; nada foi gravado."},
      {Variant(1.0), "O campo DTINCLAUDIT do pacote deve ser uma data entre os anos 1900 e 2200; nada foi gravado."},
      {Variant(110000.0),
       "O campo DTINCLAUDIT do pacote deve ser uma data entre os anos 1900 e 2200; nada foi gravado."},
  };
  for (const auto& [moment, refusal] : cases) {
    delta.changes = {
        {db::ChangeKind::Modify, {stored[0][0], stored[0][1], stored[0][2]}, {Variant(), Variant(), moment}}};
    const db::VariantList args = {Variant::FromBytes(db::EncodeDeltaPacket(delta)),
                                  stored[0][0],
                                  Variant("000000000001"),
                                  Variant(""),
                                  Variant(""),
                                  Variant(""),
                                  Variant(""),
                                  Variant(false),
                                  Variant(""),
                                  Variant(""),
                                  Variant(""),
                                  Variant("")};
    const auto r = Client().Call("SetAuditoria", args);
    ASSERT_TRUE(r.error) << refusal;
    EXPECT_EQ(r.error->code, net::kErrInvalidArguments) << r.error->message;
    EXPECT_EQ(r.error->message, refusal);
  }
  EXPECT_TRUE(Snapshot(*Test().OpenDatabase()) == before) << "a refused call changed the database";
}

}  // namespace
