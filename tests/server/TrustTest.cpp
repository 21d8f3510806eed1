// What the server decides on its own, whatever a peer sends: who is logged in, the session's branch
// and operator, the right "CINS", the status rules, the stock transfer and the lot situation, and
// the trail every write leaves. Each refusal leaves the database as it was.
#include <gtest/gtest.h>

#include <functional>

#include "OperationCalls.h"
#include "ServerFixture.h"
#include "platform/db/DateTime.h"

namespace server {
namespace {

using servertest::RunScript;

using db::Variant;
using servertest::ErrorOf;
using servertest::Login;
using servertest::PacketOf;
using Table = std::vector<std::vector<Variant>>;
using namespace std::chrono_literals;

const double kDay = db::EncodeDate(2026, 11, 3);
// One text for a wrong password, operator or branch, so that the reply does not tell which of them
// failed.
const char* const kLoginRefused = "Operador, senha ou filial não conferem.";

// Branches 0001 and 0002; product P1 with both warehouses and lot L1 of 100 in raw material; operators
// 1 (with "CINS"), 4 (without) and 8 (inactive). Requests of 0001: 1 in progress on L1 with its
// inspection done "S", 2 in progress with one pending, 3 concluded OK, 4 of a production order,
// 5 cancelled; branch 0002 has its own request 1.
class Trust : public servertest::ServerFixture {
 protected:
  void SetUp() override {
    auto db = SetUpWithRows(R"(
      INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Matriz'), ('0002', 'Filial Sul');
      INSERT INTO OPERADOR (CDOPERADOR, CDFILIAL, NMOPERADOR, IDSITOPER) VALUES
        ('000000000001', '0001', 'Ana Qualidade', 'A'), ('000000000004', '0001', 'Davi Estoque', 'A'),
        ('000000000008', '0001', 'Ivo Antigo', 'I');
      INSERT INTO ALMOXARIF (CDFILIAL, CDALMOXARIF, NMALMOXARIF, IDTPALMOX) VALUES
        ('0001', 'MP01', 'Matéria prima', 'M'), ('0001', 'PR01', 'Produção', 'P');
      INSERT INTO PRODUTO (CDPRODUTO, CDARVPROD, CDNVPROD, NMPRODUTO, CDALMOXMP, CDALMOXPRD) VALUES
        ('P1', '1010010001', '4', 'Farinha', 'MP01', 'PR01'), ('P2', '1010010002', '4', 'Sal', 'MP01', 'PR01');
      INSERT INTO LOTEESTQ (CDFILIAL, NRLOTEESTQ, CDPRODUTO, QTPRODLOTE, IDSITLOTE) VALUES
        ('0001', 'L1', 'P1', 100, 'I'), ('0001', 'L9', 'P2', 40, 'I'), ('0002', 'L1', 'P1', 7, 'I');
      INSERT INTO ESTOQUE (CDFILIAL, CDALMOXARIF, CDPRODUTO, NRLOTEESTQ, NRSUBLOTE, QTESTOQUE) VALUES
        ('0001', 'MP01', 'P1', 'L1', ' ', 100), ('0001', 'MP01', 'P2', 'L9', ' ', 40);
      INSERT INTO ORDPROD (CDFILIAL, NRORDPROD, CDPRODUTO, IDSITORDPROD) VALUES ('0001', '000101', 'P1', 'A');
      INSERT INTO INSPECAO (CDINSPECAO, IDORIGINSPEC, CDARVINSPEC, CDNVINSPECAO, NMINSPECAO)
        VALUES ('G1', 'QUA', '0101', '2', 'Físico-química'), ('G2', 'QUA', '010101', '3', 'Umidade');
    )");
    auto request = [&](const char* branch, int n, const char* status, const char* order) {
      db->Execute(
          "INSERT INTO AUDITORIA (CDFILIAL, NRAUDITORIA, IDSTATUSAUDI, DTINCLAUDIT, CDOPEINCAUDI, DSREFEAUDIT,"
          " CDPRODUTO, NRLOTEESTQ, NRSUBLOTE, CDFILIALNF, NRORDPROD) VALUES (?, ?, ?, ?, '000000000001',"
          " 'Pedido', 'P1', 'L1', ' ', ?, ?)",
          {branch, Nr(n), status, Variant(kDay + n), branch, order ? Variant(order) : Variant()});
    };
    request("0001", 1, "2", nullptr);
    request("0001", 2, "2", nullptr);
    request("0001", 3, "4", nullptr);
    request("0001", 4, "2", "000101");
    request("0001", 5, "3", nullptr);
    request("0002", 1, "2", nullptr);
    // Concluded "S" on one accepted item, or open on a pending one.
    RunScript(*db,
              "INSERT INTO INSPECAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDINSPCONC, DTINIRINSAUD,"
              " DTFINRINSAUD) VALUES ('0001', '0000000001', '001', 'G1', 'S', NULL, 46331),"
              " ('0001', '0000000002', '001', 'G1', 'P', 46330, NULL), ('0001', '0000000003', '001', 'G1', 'S', 46330, "
              "46331);"
              "INSERT INTO ITEMINSAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDOPCACEITIN, DSOBSINSAUDI)"
              " VALUES ('0001', '0000000001', '001', 'G2', 'S', 'Conferido'),"
              " ('0001', '0000000002', '001', 'G2', 'P', NULL), ('0001', '0000000003', '001', 'G2', 'S', 'Conferido')");
  }

  // Pads to ten characters, so that Nr(10) is "0000000010". An int that is not negative has at
  // most ten digits, so the subtraction cannot wrap around.
  static std::string Nr(int n) {
    const std::string digits = std::to_string(n);
    return std::string(10 - digits.size(), '0') + digits;
  }

  // Gives request n of branch 0001 inspection 001 (G1) with its one item (G2), both in `situation`,
  // concluded at `end` when one is given.
  void OneInspection(int n, const char* situation, const Variant& end = {}) {
    auto db = Test().OpenDatabase();
    db->Execute(
        "INSERT INTO INSPECAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDINSPCONC, DTFINRINSAUD)"
        " VALUES ('0001', ?, '001', 'G1', ?, ?)",
        {Nr(n), situation, end});
    db->Execute(
        "INSERT INTO ITEMINSAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDOPCACEITIN)"
        " VALUES ('0001', ?, '001', 'G2', ?)",
        {Nr(n), situation});
  }

  // Everything a refused call could have touched, the trail included.
  Table Everything() {
    // Rows of six tables go into one list, in a fixed order, so that two calls can be compared
    // with ==. A test takes one before the refused calls and one after them.
    Table all;
    for (const char* table : {"AUDITORIA", "INSPECAUDIT", "ESTOQUE", "MOVESTOQUE", "LOTEESTQ", "HISTORICO"})
      for (auto& row : Test().OpenDatabase()->Query(std::string("SELECT * FROM ") + table + " ORDER BY 1, 2, 3"))
        all.push_back(std::move(row));
    return all;
  }

  // The request's row of the list as the given client reads it at its branch.
  db::Row ListRow(net::RpcClient& client, const std::string& branch, int n) {
    // The packet is kept in list_, because Set and Packet take their columns from it; ListRow
    // therefore has to run before either of them. The dates from 0 to 99999 are wide enough for
    // every request the tests make.
    list_ = PacketOf(client.Call("GetAuditoria", {branch, "", "T", "", "T", "", "T", "T", "", "", "T",
                                                  Variant::FromDateTime(0), Variant::FromDateTime(99999)}));
    for (const auto& row : list_.rows)
      if (row[static_cast<std::size_t>(list_.IndexOf("NRAUDITORIA"))].AsString() == Nr(n)) return row;
    // The failure is recorded, and a blank row of the right width is returned so that a Set on it
    // stays within bounds and the test can go on.
    ADD_FAILURE() << "request " << n << " not listed";
    return db::Row(list_.fields.size());
  }
  // The column is looked up in list_ and the index used as it comes, so the name has to be one the
  // list contains.
  void Set(db::Row& row, const char* field, Variant v) {
    row[static_cast<std::size_t>(list_.IndexOf(field))] = std::move(v);
  }
  // Builds a delta with one change. An insert passes an empty original and a delete an empty
  // current row; a change carries both, so the server can tell which columns differ.
  Variant Packet(db::ChangeKind kind, const db::Row& original, const db::Row& current) {
    return Variant::FromBytes(
        db::EncodeDeltaPacket(db::DeltaPacket{list_.fields, {db::RowChange{kind, original, current}}}));
  }
  // A change of one request of branch 0001 as `client` sends it.
  Variant Edit(int n, const std::function<void(db::Row&)>& change, net::RpcClient* client = nullptr) {
    // The original is read through the same client that will send the change, so it holds what is
    // stored now and only the columns touched by `change` differ. The default client serves when
    // none is given.
    db::Row original = ListRow(client ? *client : Client(), "0001", n), current = original;
    change(current);
    return Packet(db::ChangeKind::Modify, original, current);
  }
  // Sends SetAuditoria with its twelve arguments, of which the tests vary eight. The defaults are
  // those of the ordinary session: branch 0001, operator 000000000001, no transfer, and a blank
  // product and lot.
  static net::RpcResponse Save(net::RpcClient& client, const Variant& packet, const std::string& number,
                               bool transfer = false, const std::string& product = "", const std::string& lot = "",
                               const std::string& branch = "0001", const std::string& operatorCode = "000000000001") {
    return client.Call("SetAuditoria",
                       {packet, branch, operatorCode, product, lot, " ", "", transfer, "", "", number, ""});
  }

  // The list read last by ListRow. It has no columns until then, and a later ListRow replaces it;
  // packets already encoded are not affected.
  db::DataPacket list_;
};

TEST_F(Trust, EveryCallNeedsALoginAndAWrongOneSaysNotWhichPartWasWrong) {
  const Table before = Everything();
  auto anonymous = Test().NewAnonymousClient();
  // A reading call, a writing one under its longer name, and a reconnection with an invented
  // token: the prefix of the name must not lead around the login, nor may a token the server did
  // not give out.
  for (const auto& [op, args] : std::vector<std::pair<std::string, db::VariantList>>{
           {"GetAuditoria", {"0001", "", "T", "", "T", "", "T", "T", "", "", "T", 0.0, 99999.0}},
           {"MXT04400.rdmPedidoInsp.GetUp_Lote", {"A", "0001", "L1", " ", "P1"}},
           {"Reconnect", {"um-token-inventado"}}}) {
    const auto r = anonymous->Call(op, args);
    ASSERT_TRUE(r.error) << op;
    EXPECT_EQ(r.error->code, net::kErrNotLoggedIn) << op;
  }
  Test().Enrol();
  // The inactive operator 000000000008 gets the right password too, so that being inactive is the
  // reason for its refusal and not a missing password.
  Test().OpenDatabase()->Execute(
      "UPDATE OPERADOR SET DSSENHAOPER = ? WHERE CDOPERADOR IN ('000000000004', '000000000008')",
      {servertest::TestPasswordHash()});
  // Each entry changes one part of an otherwise right login, so each part is tried alone:
  // password, unknown operator, inactive operator, branch and blank password.
  const Login wrong[] = {{.password = "senha errada"},
                         {.operatorCode = "000000000099"},
                         {.operatorCode = "000000000008"},
                         {.branch = "0009"},
                         {.password = ""}};
  for (const auto& login : wrong) {
    const auto r = anonymous->Call("Login", {login.branch, login.operatorCode, login.password});
    EXPECT_EQ(ErrorOf(r), kLoginRefused) << login.branch << " " << login.operatorCode;
  }
  // Five logins have been refused on this connection by now, yet operator 000000000004 enters
  // without a wait.
  const auto ok = anonymous->Call("Login", {"0001", "000000000004", servertest::kTestPassword});
  ASSERT_FALSE(ok.IsError()) << ErrorOf(ok);
  EXPECT_GE(ok.result.AsString().size(), 40u) << "a random token";
  // Neither the refused calls nor the logins may leave a mark in the tables, the trail included.
  EXPECT_EQ(Everything(), before);
}

TEST_F(Trust, FiveFailuresInARowMakeFurtherTriesWait) {
  Test().Enrol();
  auto client = Test().NewAnonymousClient();
  // Gives the error text of one try; a login that succeeds gives an empty text.
  auto login = [&](const char* password) { return ErrorOf(client->Call("Login", {"0001", "000000000001", password})); };
  // The first five failures get the ordinary refusal. The wait starts with the sixth try, and it
  // holds for the right password as well.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(login("errada"), kLoginRefused) << i;
  EXPECT_EQ(login(servertest::kTestPassword), "Muitas tentativas sem sucesso; tente de novo em 1 segundo(s).");
  Test().Wait(1s);
  // The wait is over, so this try is judged again; being wrong, it starts the next wait at once,
  // without another five failures.
  EXPECT_EQ(login("errada"), kLoginRefused);
  EXPECT_EQ(login("errada"), "Muitas tentativas sem sucesso; tente de novo em 2 segundo(s).") << "each wait doubles";
  Test().Wait(2s);
  EXPECT_EQ(login(servertest::kTestPassword), "")
      << "after the wait the right password enters, and the count starts over";
  // One failure followed by the right password: had the earlier failures still counted, this
  // second try would have had to wait.
  EXPECT_EQ(login("errada"), kLoginRefused);
  EXPECT_EQ(login(servertest::kTestPassword), "");
}

TEST_F(Trust, AnIdleSessionExpiresAndAReconnectionPresentsTheTokenAgain) {
  const std::string token = Test().NewSession();
  net::RpcClientOptions o;
  o.port = Test().Port();
  // Runs on every new connection and presents the token, so the client goes on in its session
  // without a new login. The token is captured by reference and is therefore declared before the
  // client.
  o.onConnect = [&](const net::RpcCallFunction& call) { return call("Reconnect", {token}).error; };
  net::RpcClient client(o);
  EXPECT_FALSE(client.Call("GetPrxAuditoria", {"0001"}).IsError());
  // Closing makes the next call open a new connection and pass through onConnect.
  client.Close();
  // 29 minutes without use are accepted and 31 are not, so the limit lies between the two.
  Test().Wait(29min);
  EXPECT_FALSE(client.Call("GetOP", {"0001"}).IsError()) << "a new connection goes on in the same session";
  Test().Wait(31min);
  const auto r = client.Call("GetOP", {"0001"});
  EXPECT_EQ(ErrorOf(r), "A sessão expirou por falta de uso; entre no sistema de novo.");
  // A fresh connection cannot bring the session back either: the token itself has stopped being
  // accepted.
  EXPECT_EQ(ErrorOf(Test().NewAnonymousClient()->Call("Reconnect", {token})),
            "A sessão expirou; entre no sistema de novo.");
}

TEST_F(Trust, TheSessionsBranchAndOperatorAreTheOnlyOnesACallMayName) {
  const Table before = Everything();
  struct Case {
    const char* name;
    std::string op;
    db::VariantList args;
    std::string error;
  };
  // A real row of branch 0002, read by a client logged in there. It is sent later with blank
  // arguments, so the branch is named nowhere but in the row. The lambda runs at once, because
  // list_ must still hold that client's list when Packet is called.
  const Variant otherBranchRow = [&] {
    auto& south = ClientAt("0002");
    const db::Row row = ListRow(south, "0002", 1);
    db::Row changed = row;
    Set(changed, "IDSTATUSAUDI", "3");
    return Packet(db::ChangeKind::Modify, row, changed);
  }();
  // An item packet built by hand with the key columns alone. Request number 1 exists in both
  // branches, so the branch column is what must decide.
  const Variant otherBranchItem = Variant::FromBytes(db::EncodeDeltaPacket(
      db::DeltaPacket{{{"CDFILIAL", db::TFieldType::String, 4},
                       {"NRAUDITORIA", db::TFieldType::String, 10},
                       {"NRINSPECAUDI", db::TFieldType::String, 3},
                       {"CDINSPECAO", db::TFieldType::String, 10}},
                      {db::RowChange{db::ChangeKind::Insert, {}, {"0002", Nr(1), "001", "G1"}}}}));
  // Some cases name the other branch or operator in an argument and are told that the operation
  // was not executed. In the others it stands inside the packet, so the operation has to read the
  // row first, and its message says that nothing was stored.
  const Case cases[] = {
      {"item_of_another_branch",
       "SetItemInsAudit",
       {otherBranchItem},
       "O item do pedido 0000000001 é da filial 0002, não da filial da sessão (0001); o item não foi gravado."},
      {"read_another_branch",
       "GetAuditoria",
       {"0002", "", "T", "", "T", "", "T", "T", "", "", "T", 0.0, 99999.0},
       "A filial 0002 não é a filial da sessão (0001); GetAuditoria não foi executada."},
      {"lot_of_another_branch",
       "GetUp_Lote",
       {"A", "0002", "L1", " ", "P1"},
       "A filial 0002 não é a filial da sessão (0001); GetUp_Lote não foi executada."},
      {"save_as_another_operator",
       "SetAuditoria",
       {Edit(1, [&](db::Row& r) { Set(r, "IDSTATUSAUDI", "3"); }), "0001", "000000000002", "", "", " ", "", false, "",
        "", Nr(1), ""},
       "O operador 000000000002 não é o operador da sessão (000000000001); SetAuditoria não foi executada."},
      {"row_of_another_branch_sent_blank",
       "SetAuditoria",
       {otherBranchRow, "", "", "", "", "", "", false, "", "", "", ""},
       "O pedido 0000000001 é da filial 0002, não da filial da sessão (0001); nada foi gravado."},
      {"tasks_as_another_operator",
       "SetGeraTarefas",
       {"0001", "QUA", "000000000004", kDay},
       "O operador 000000000004 não é o operador da sessão (000000000001); SetGeraTarefas não foi executada."},
  };
  for (const auto& c : cases) {
    const auto r = Client().Call(c.op, c.args);
    EXPECT_EQ(ErrorOf(r), c.error) << c.name;
    // The comparison above does not stop the test, so the code is read only when there is an
    // error. Both kinds of refusal carry the same code.
    if (r.error) {
      EXPECT_EQ(r.error->code, net::kErrNotAllowed) << c.name;
    }
  }
  EXPECT_EQ(Everything(), before);
}

TEST_F(Trust, ChangingARequestNeedsTheRightOnEveryRoadAndNewOnesNeedNone) {
  // Operator 000000000004 logs in without the right "CINS"; the calls below name that same
  // operator, or they would be refused for the wrong operator instead.
  auto clerk = Test().NewClientAs({.operatorCode = "000000000004", .withCins = false});
  const Table before = Everything();
  // Edit reads the request through the clerk, so this also shows that reading the list needs no
  // right.
  const auto r = Save(*clerk,
                      Edit(
                          1, [&](db::Row& row) { Set(row, "IDSTATUSAUDI", "3"); }, clerk.get()),
                      Nr(1), false, "", "", "0001", "000000000004");
  EXPECT_EQ(ErrorOf(r), "Operador sem direito \"CINS\": o pedido 0000000001 não pode ser alterado.");
  EXPECT_EQ(Everything(), before);

  // The number the new request's window was handed by GetPrxAuditoria.
  RunScript(*Test().OpenDatabase(),
            "DELETE FROM SEQAUDITORIA WHERE CDFILIAL = '0001';"
            "INSERT INTO SEQAUDITORIA (CDFILIAL, NRULTAUDIT) VALUES ('0001', 10)");
  // The row takes its width from the list that Edit read above; without that, list_ would have no
  // columns to fill.
  db::Row row(list_.fields.size());
  // The row names operator 000000000001 on purpose, although the clerk is 000000000004, to see
  // which of the two is stored.
  for (const auto& [f, v] :
       std::vector<std::pair<const char*, Variant>>{{"CDFILIAL", "0001"},
                                                    {"NRAUDITORIA", "0000000010"},
                                                    {"IDSTATUSAUDI", "1"},
                                                    {"DSREFEAUDIT", "Novo"},
                                                    {"DTINCLAUDIT", Variant::FromDateTime(kDay + 9)},
                                                    {"CDOPEINCAUDI", "000000000001"}})
    Set(row, f, v);
  // An insert has no original row. Its number is the last one the sequence gave out, 10, and it is
  // accepted although the clerk lacks the right.
  const auto inserted =
      Save(*clerk, Packet(db::ChangeKind::Insert, {}, row), "0000000010", false, "", "", "0001", "000000000004");
  ASSERT_FALSE(inserted.IsError()) << ErrorOf(inserted);
  EXPECT_EQ(Test().OpenDatabase()->Query("SELECT CDOPEINCAUDI FROM AUDITORIA WHERE NRAUDITORIA = '0000000010'")[0][0],
            Variant("000000000004"))
      << "the operator column records the session's operator, not the one the row names";
}

TEST_F(Trust, InspectionsNeedTheRightToBeAddedOrChangedButAnyoneReopensOne) {
  auto clerk = Test().NewClientAs({.operatorCode = "000000000004", .withCins = false});
  // The clerk may read the inspections; the columns of this answer serve for the packets sent back
  // below.
  const db::DataPacket list = PacketOf(clerk->Call("GetInspecAudit", {"0001", Nr(1)}));
  ASSERT_EQ(list.rows.size(), 1u);
  auto at = [&](const char* f) { return static_cast<std::size_t>(list.IndexOf(f)); };
  // Sends one change of an inspection and gives the error text, empty when it was stored.
  auto save = [&](db::ChangeKind kind, const db::Row& original, const db::Row& current) {
    const Variant packet =
        Variant::FromBytes(db::EncodeDeltaPacket(db::DeltaPacket{list.fields, {{kind, original, current}}}));
    return ErrorOf(clerk->Call("SetInspecAudit", {packet, "", "", "P1", "L1", 100.0, "0001", Nr(1), "", ""}));
  };
  const db::Row stored = list.rows[0];
  db::Row concluded = stored;
  concluded[at("IDINSPCONC")] = "N";
  db::Row added(list.fields.size());
  // The new inspection has no NRINSPECAUDI. The call is refused for the missing right, and its
  // message names just the request.
  added[at("CDFILIAL")] = "0001";
  added[at("NRAUDITORIA")] = Nr(1);
  added[at("CDINSPECAO")] = "G1";
  const Table before = Everything();
  EXPECT_EQ(save(db::ChangeKind::Modify, stored, concluded),
            "Operador sem direito \"CINS\": A inspeção 001 do pedido 0000000001 não foi alterada.");
  EXPECT_EQ(save(db::ChangeKind::Insert, {}, added),
            "Operador sem direito \"CINS\": a inspeção não foi incluída no pedido 0000000001.");
  // Compared before the reopening below, which is accepted and changes the table.
  EXPECT_EQ(Everything(), before);

  // Reopening means going back to "P" with the end cleared. This is the one change of an
  // inspection that passes without the right; setting "N" above did not.
  db::Row reopened = stored;
  reopened[at("IDINSPCONC")] = "P";
  reopened[at("DTINIRINSAUD")] = Variant::FromDateTime(kDay + 1.5);
  reopened[at("DTFINRINSAUD")] = Variant();
  EXPECT_EQ(save(db::ChangeKind::Modify, stored, reopened), "") << "the reopening every item save makes";
  EXPECT_EQ(Test().OpenDatabase()->Query("SELECT IDINSPCONC FROM INSPECAUDIT WHERE NRAUDITORIA = ?", {Nr(1)})[0][0],
            Variant("P"));
}

TEST_F(Trust, TheStatusRulesAndTheDeleteGuardsHoldOnTheServer) {
  struct Case {
    const char* name;
    int request;
    db::ChangeKind kind;
    const char* status;  // the new status of a change
    std::string error;
  };
  // Each request is in the state its rule needs: 2 has a "P", 1 has nothing but "S" and so cannot
  // be not OK, 4 has no inspections at all, 5 is cancelled and 3 concluded. Request 4 also serves
  // for the delete of one with a production order.
  const Case cases[] = {
      {"conclude_ok_with_a_pending_inspection", 2, db::ChangeKind::Modify, "4",
       "Situação não pode ser concluída. Existe uma ou mais inspeções não realizadas."},
      {"conclude_not_ok_when_all_are_ok", 1, db::ChangeKind::Modify, "5", "Situação não pode ser Concluído Não Ok."},
      {"conclude_ok_without_inspections", 4, db::ChangeKind::Modify, "4", "Situação não pode ser Concluído Ok."},
      {"back_to_pending", 1, db::ChangeKind::Modify, "1", "Situação não pode voltar para Pendente."},
      {"reopen_a_cancelled_one", 5, db::ChangeKind::Modify, "2", "Situação está cancelada, não pode ser alterada."},
      {"delete_a_concluded_one", 3, db::ChangeKind::Delete, "",
       "O pedido 0000000003 está concluído e não pode ser excluído."},
      {"delete_one_of_a_production_order", 4, db::ChangeKind::Delete, "",
       "O pedido 0000000004 tem ordem de produção e não pode ser excluído."},
  };
  const Table before = Everything();
  for (const auto& c : cases) {
    // Read again for each case, so that the original sent is the stored row and the refusal comes
    // from the rule being tested.
    const db::Row row = ListRow(Client(), "0001", c.request);
    db::Row changed = row;
    if (c.kind == db::ChangeKind::Modify) Set(changed, "IDSTATUSAUDI", c.status);
    // A delete sends the old row alone, with the other arguments blank, so the server has to find
    // the request from the row itself.
    const auto r =
        c.kind == db::ChangeKind::Delete
            ? Client().Call("SetAuditoria", {Packet(c.kind, row, {}), "", "", "", "", "", "", false, "", "", "", ""})
            : Save(Client(), Packet(c.kind, row, changed), Nr(c.request));
    EXPECT_EQ(ErrorOf(r), c.error) << c.name;
  }
  EXPECT_EQ(Everything(), before);
}

TEST_F(Trust, StockMovesOnlyWithTheSaveThatConcludesOkAndOnlyTheRequestsOwnLot) {
  const Table before = Everything();
  ListRow(Client(), "0001", 1);
  const Variant nothing = Variant::FromBytes(db::EncodeDeltaPacket(db::DeltaPacket{list_.fields, {}}));
  const std::string notConcluding =
      "A transferência de estoque só é feita quando o próprio envio conclui o pedido 0000000001 como Concluído OK; "
      "nada foi gravado.";
  EXPECT_EQ(ErrorOf(Save(Client(), nothing, Nr(1), true, "P1", "L1")), notConcluding) << "an empty packet";
  EXPECT_EQ(ErrorOf(Save(Client(), Edit(1, [&](db::Row& r) { Set(r, "DSREFEAUDIT", "Outro texto"); }), Nr(1), true)),
            notConcluding)
      << "a save that does not conclude";
  const auto concluding = Edit(1, [&](db::Row& r) { Set(r, "IDSTATUSAUDI", "4"); });
  EXPECT_EQ(ErrorOf(Save(Client(), concluding, Nr(1), true, "P2", "L9")),
            "O produto P2 não é o do pedido 0000000001; nada foi gravado.");
  EXPECT_EQ(ErrorOf(Save(Client(), concluding, Nr(1), true, "P1", "L9")),
            "O lote L9 não é o do pedido 0000000001; nada foi gravado.");
  EXPECT_EQ(Everything(), before);

  // A production order's request concludes without moving its lot: the order's own flow does.
  OneInspection(4, "S", 46335.0);
  const Table withOrder = Everything();
  EXPECT_EQ(ErrorOf(Save(Client(), Edit(4, [&](db::Row& r) { Set(r, "IDSTATUSAUDI", "4"); }), Nr(4), true)),
            "O pedido 0000000004 não tem lote ou tem ordem de produção: não há transferência de estoque; nada foi "
            "gravado.");
  EXPECT_EQ(Everything(), withOrder);

  const auto r = Save(Client(), concluding, Nr(1), true, "", "", "0001", "");
  ASSERT_FALSE(r.IsError()) << ErrorOf(r);
  EXPECT_EQ(Test().OpenDatabase()->Query("SELECT CDPRODUTO, NRLOTEESTQ, QTMOVESTQ, CDOPERADOR FROM MOVESTOQUE"),
            (Table{{"P1", "L1", 100.0, "000000000001"}}))
      << "blank arguments take the stored request's lot and the session's operator";
}

TEST_F(Trust, ARequestsHistoryTellsWhoWhenAndEachValueBeforeAndAfter) {
  // The number the new request's window was handed by GetPrxAuditoria.
  RunScript(*Test().OpenDatabase(),
            "DELETE FROM SEQAUDITORIA WHERE CDFILIAL = '0001';"
            "INSERT INTO SEQAUDITORIA (CDFILIAL, NRULTAUDIT) VALUES ('0001', 10)");
  db::Row row(ListRow(Client(), "0001", 1).size());
  for (const auto& [f, v] :
       std::vector<std::pair<const char*, Variant>>{{"CDFILIAL", "0001"},
                                                    {"NRAUDITORIA", "0000000010"},
                                                    {"IDSTATUSAUDI", "1"},
                                                    {"DSREFEAUDIT", "Novo"},
                                                    {"DTINCLAUDIT", Variant::FromDateTime(kDay + 9)},
                                                    {"VRAPRPRODAUD", 2.5},
                                                    {"CDOPEINCAUDI", "000000000001"}})
    Set(row, f, v);
  const auto created = Save(Client(), Packet(db::ChangeKind::Insert, {}, row), "0000000010");
  ASSERT_FALSE(created.IsError()) << ErrorOf(created);
  ASSERT_FALSE(Save(Client(), Edit(10, [&](db::Row& r) { Set(r, "IDSTATUSAUDI", "2"); }), "0000000010").IsError());
  OneInspection(10, "S", 46340.0);
  ASSERT_FALSE(Save(Client(), Edit(10, [&](db::Row& r) { Set(r, "IDSTATUSAUDI", "4"); }), "0000000010").IsError());

  const db::DataPacket h = PacketOf(Client().Call("GetHistorico", {"0001", "0000000010"}));
  std::vector<std::string> lines;
  for (const auto& r : h.rows) {
    auto at = [&](const char* f) { return r[static_cast<std::size_t>(h.IndexOf(f))].AsString(); };
    // Dates, reals and texts read the same on both engines.
    if (at("NMCOLUNA") == "IDSTATUSAUDI" || at("NMCOLUNA") == "DSREFEAUDIT" || at("NMCOLUNA") == "DTINCLAUDIT" ||
        at("NMCOLUNA") == "VRAPRPRODAUD" || at("NMCOLUNA") == "DTFINREALAUD")
      lines.push_back(at("IDACAO") + " " + at("NMOPERACAO") + " " + at("CDOPERADOR") + " " + at("NMOPERADOR") + " " +
                      at("NMCOLUNA") + " [" + at("DSANTERIOR") + "] -> [" + at("DSNOVO") + "]");
    EXPECT_FALSE(r[static_cast<std::size_t>(h.IndexOf("DTHISTORICO"))].IsNull());
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "I SetAuditoria 000000000001 Ana Qualidade IDSTATUSAUDI [] -> [1]",
                       "I SetAuditoria 000000000001 Ana Qualidade DTINCLAUDIT [] -> [12/11/2026 00:00:00]",
                       "I SetAuditoria 000000000001 Ana Qualidade DSREFEAUDIT [] -> [Novo]",
                       "I SetAuditoria 000000000001 Ana Qualidade VRAPRPRODAUD [] -> [2.5]",
                       "A SetAuditoria 000000000001 Ana Qualidade IDSTATUSAUDI [1] -> [2]",
                       "A SetAuditoria 000000000001 Ana Qualidade IDSTATUSAUDI [2] -> [4]",
                       "A SetAuditoria 000000000001 Ana Qualidade DTFINREALAUD [] -> [14/11/2026 00:00:00]",
                   }));
  EXPECT_THROW(RunScript(*Test().OpenDatabase(), "DELETE FROM HISTORICO"), db::EDatabaseError)
      << "the trail only grows";
  EXPECT_EQ(ErrorOf(Client().Call("GetHistorico", {"0002", "0000000001"})),
            "A filial 0002 não é a filial da sessão (0001); GetHistorico não foi executada.");
}

// A change of one row of a packet the server answered, as a hostile client sends it back.
Variant ChangeOf(const db::DataPacket& list, db::ChangeKind kind, const db::Row& original, const db::Row& current) {
  return Variant::FromBytes(db::EncodeDeltaPacket(db::DeltaPacket{list.fields, {{kind, original, current}}}));
}

// Request 2 has one inspection open on a pending item. Whatever a logged-in client sends, flags
// alone never conclude it: the inspection, the item and the request each refuse what the stored
// results do not give, and nothing moves.
TEST_F(Trust, FlagsTheResultsDoNotGiveNeverConcludeARequestOrMoveItsLot) {
  const Table before = Everything();
  const db::DataPacket inspections = PacketOf(Client().Call("GetInspecAudit", {"0001", Nr(2)}));
  ASSERT_EQ(inspections.rows.size(), 1u);
  db::Row concluded = inspections.rows[0];
  concluded[static_cast<std::size_t>(inspections.IndexOf("IDINSPCONC"))] = "S";
  concluded[static_cast<std::size_t>(inspections.IndexOf("DTFINRINSAUD"))] = Variant::FromDateTime(kDay + 3);
  EXPECT_EQ(ErrorOf(Client().Call("SetInspecAudit",
                                  {ChangeOf(inspections, db::ChangeKind::Modify, inspections.rows[0], concluded), "",
                                   "", "P1", "L1", 100.0, "0001", Nr(2), "", ""})),
            "A inspeção 001 do pedido 0000000002 não pode ser concluída: o item \"Umidade\" não foi realizado. "
            "Nada foi gravado.");

  const db::DataPacket items = PacketOf(Client().Call("GetItemInsAudit", {"0001", Nr(2), "001"}));
  ASSERT_EQ(items.rows.size(), 1u);
  db::Row accepted = items.rows[0];
  accepted[static_cast<std::size_t>(items.IndexOf("IDOPCACEITIN"))] = "S";
  EXPECT_EQ(
      ErrorOf(Client().Call("SetItemInsAudit", {ChangeOf(items, db::ChangeKind::Modify, items.rows[0], accepted)})),
      "O item \"Umidade\" da inspeção 001 do pedido 0000000002 não pode ficar \"S\": pela resposta gravada ele "
      "fica \"P\". O item não foi gravado.");

  EXPECT_EQ(ErrorOf(Save(Client(), Edit(2, [&](db::Row& r) { Set(r, "IDSTATUSAUDI", "4"); }), Nr(2), true, "P1", "L1")),
            "Situação não pode ser concluída. Existe uma ou mais inspeções não realizadas.");
  EXPECT_EQ(Everything(), before);

  // An inspection stored "S" whose item is no longer accepted is not a conclusion either.
  RunScript(*Test().OpenDatabase(), "UPDATE ITEMINSAUDIT SET IDOPCACEITIN = 'N' WHERE NRAUDITORIA = '0000000001'");
  const Table stale = Everything();
  EXPECT_EQ(ErrorOf(Save(Client(), Edit(1, [&](db::Row& r) { Set(r, "IDSTATUSAUDI", "4"); }), Nr(1), true, "P1", "L1")),
            "Situação não pode ser concluída. Existe uma ou mais inspeções não realizadas.");
  EXPECT_EQ(Everything(), stale);
}

// A cancelled request's inspections and items stay as they are, on every path.
TEST_F(Trust, ACancelledRequestsInspectionsAndItemsAreNeitherAddedChangedNorDeleted) {
  OneInspection(5, "P");
  const Table before = Everything();
  const db::DataPacket inspections = PacketOf(Client().Call("GetInspecAudit", {"0001", Nr(5)}));
  const db::DataPacket items = PacketOf(Client().Call("GetItemInsAudit", {"0001", Nr(5), "001"}));
  ASSERT_EQ(inspections.rows.size(), 1u);
  ASSERT_EQ(items.rows.size(), 1u);
  db::Row added = inspections.rows[0], described = inspections.rows[0], answered = items.rows[0];
  added[static_cast<std::size_t>(inspections.IndexOf("NRINSPECAUDI"))] = Variant();
  described[static_cast<std::size_t>(inspections.IndexOf("DSINSPECAUDI"))] = "Outra";
  answered[static_cast<std::size_t>(items.IndexOf("DSOBSINSAUDI"))] = "Outra";
  const std::string inspectionRefused =
      "O pedido 0000000005 está cancelado: suas inspeções não podem ser incluídas, alteradas nem excluídas. "
      "A inspeção não foi gravada.";
  const std::string itemRefused =
      "O pedido 0000000005 está cancelado: seus itens não podem ser incluídos, alterados nem excluídos. "
      "O item não foi gravado.";
  auto inspection = [&](db::ChangeKind kind, const db::Row& original, const db::Row& current) {
    return ErrorOf(Client().Call("SetInspecAudit", {ChangeOf(inspections, kind, original, current), "", "", "P1", "L1",
                                                    100.0, "0001", Nr(5), "", ""}));
  };
  auto item = [&](db::ChangeKind kind, const db::Row& original, const db::Row& current) {
    return ErrorOf(Client().Call("SetItemInsAudit", {ChangeOf(items, kind, original, current)}));
  };
  EXPECT_EQ(inspection(db::ChangeKind::Insert, {}, added), inspectionRefused);
  EXPECT_EQ(inspection(db::ChangeKind::Modify, inspections.rows[0], described), inspectionRefused);
  EXPECT_EQ(inspection(db::ChangeKind::Delete, inspections.rows[0], {}), inspectionRefused);
  EXPECT_EQ(item(db::ChangeKind::Modify, items.rows[0], answered), itemRefused);
  EXPECT_EQ(item(db::ChangeKind::Delete, items.rows[0], {}), itemRefused);
  EXPECT_EQ(Everything(), before);
}

// Each column a request save writes follows its policy: a forged value is refused with its message
// and nothing written, or the server keeps its own value.
TEST_F(Trust, ForgedRequestColumnsAreRefusedOrGiveWayToTheServersOwn) {
  struct Case {
    const char* name;
    const char* column;
    Variant forged;
    std::string refusal;  // empty: accepted, with the server's own value stored
    Variant stored;       // the column's value afterwards
  };
  auto fixed = [](const char* column) {
    return "O campo " + std::string(column) +
           " do pedido 0000000001 é dado quando o pedido é incluído e não muda; nada foi gravado.";
  };
  const Case cases[] = {
      {"stock_branch_of_another_branch", "CDFILIALNF", "0002", "", "0001"},
      {"another_product", "CDPRODUTO", "P2",
       "O campo CDPRODUTO do pedido 0000000001 é dado quando o pedido é incluído e não muda; nada foi gravado.", "P1"},
      {"another_lot", "NRLOTEESTQ", "L9",
       "O campo NRLOTEESTQ do pedido 0000000001 é dado quando o pedido é incluído e não muda; nada foi gravado.", "L1"},
      {"unregistered_sector", "CDSETEXECAUD", "ZZZZ", "Setor ZZZZ não cadastrado; o pedido não foi gravado.",
       Variant()},
      {"unregistered_equipment", "CDEQUIPPRO", "9999", "Equipamento 9999 não cadastrado; o pedido não foi gravado.",
       Variant()},
      {"another_creator", "CDOPEINCAUDI", "000000000004", "", "000000000001"},
      {"a_conclusion_moment", "DTFINREALAUD", Variant::FromDateTime(kDay + 30), "", Variant()},
      {"a_process_outside_the_codes", "IDTPAUDITADO", "X",
       "Processo \"X\" inválido (use M, P, E ou A); o pedido não foi gravado.", Variant()},
      {"a_description_longer_than_its_field", "DSREFEAUDIT", std::string(61, 'a'),
       "O campo DSREFEAUDIT do pacote passa de 60 caracteres; nada foi gravado.", "Pedido"},
      {"another_origin", "IDORIGAUDIT", "XYZ", fixed("IDORIGAUDIT"), "QUA"},
      {"a_status_outside_the_codes", "IDSTATUSAUDI", "9",
       "Situação do pedido inválida: \"9\"; o pedido não foi gravado.", "2"},
      {"no_moment", "DTINCLAUDIT", Variant(), "O pedido 0000000001 não tem data; nada foi gravado.", kDay + 1},
      {"a_forecast_before_the_request", "DTFINPREVAUD", Variant::FromDateTime(kDay),
       "Dt. pedido deve ser menor que a Dt. previsão; o pedido não foi gravado.", Variant()},
      {"a_time_spent", "QTHRAUDIT", 99.0, "", Variant()},
      {"an_unregistered_previous_product", "CDPRODANTE", "ZZZZ",
       "Produto ZZZZ não cadastrado; o pedido não foi gravado.", Variant()},
      {"another_sub_lot", "NRSUBLOTE", "001", fixed("NRSUBLOTE"), " "},
      {"a_production_order", "NRORDPROD", "000101", fixed("NRORDPROD"), Variant()},
      {"a_sub_order", "NRSUBORDPROD", "1", fixed("NRSUBORDPROD"), Variant()},
      {"a_production_step", "CDETAPAPROD", "E1", fixed("CDETAPAPROD"), Variant()},
      {"a_dosage", "VRAPRPRODAUD", 2.0, fixed("VRAPRPRODAUD"), Variant()},
      // The supplier is the one its registration number names; a code alone changes nothing.
      {"a_supplier_code_without_its_number", "CDFORNECED", "FX", "", Variant()},
      {"a_release_flag", "IDLIBERAUDIT", "N", "", "N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Table before = Everything();
    const auto r = Save(Client(), Edit(1, [&](db::Row& row) { Set(row, c.column, c.forged); }), Nr(1));
    EXPECT_EQ(ErrorOf(r), c.refusal);
    if (!c.refusal.empty()) {
      EXPECT_EQ(Everything(), before) << "nothing written, no line in the history";
    }
    EXPECT_EQ(Test().OpenDatabase()->Query(
                  std::string("SELECT ") + c.column + " FROM AUDITORIA WHERE CDFILIAL = '0001' AND NRAUDITORIA = ?",
                  {Nr(1)})[0][0],
              c.stored);
  }

  // A new request is saved pending, never concluded.
  RunScript(*Test().OpenDatabase(), "INSERT INTO SEQAUDITORIA (CDFILIAL, NRULTAUDIT) VALUES ('0001', 10)");
  db::Row row(ListRow(Client(), "0001", 1).size());
  for (const auto& [f, v] : std::vector<std::pair<const char*, Variant>>{{"CDFILIAL", "0001"},
                                                                         {"NRAUDITORIA", "0000000010"},
                                                                         {"IDSTATUSAUDI", "4"},
                                                                         {"DSREFEAUDIT", "Novo"},
                                                                         {"DTINCLAUDIT", Variant::FromDateTime(kDay)}})
    Set(row, f, v);
  const Table before = Everything();
  EXPECT_EQ(ErrorOf(Save(Client(), Packet(db::ChangeKind::Insert, {}, row), "0000000010")),
            "Um pedido novo fica Pendente.");
  EXPECT_EQ(Everything(), before);
}

// Each column the inspection and item saves write follows its policy, as for the request's.
TEST_F(Trust, ForgedInspectionAndItemColumnsAreRefusedOrGiveWayToTheServersOwn) {
  struct Case {
    const char* name;
    const char* operation;  // SetInspecAudit or SetItemInsAudit
    const char* column;
    Variant forged;
    const char* refusal;  // empty: accepted
    Variant stored;       // the column's value afterwards
  };
  const Case cases[] = {
      {"another_inspection", "SetInspecAudit", "CDINSPECAO", "G2",
       "A inspeção 001 do pedido 0000000003 não pode trocar de inspeção; inclua uma nova.", "G1"},
      {"a_description", "SetInspecAudit", "DSINSPECAUDI", "Turno B", "", "Turno B"},
      {"a_start_after_the_conclusion", "SetInspecAudit", "DTINIRINSAUD", Variant::FromDateTime(46332),
       "A inspeção 001 do pedido 0000000003: Data de início deve ser menor ou igual a data de conclusão. Nada foi "
       "gravado.",
       46330.0},
      {"a_conclusion_in_the_future", "SetInspecAudit", "DTFINRINSAUD", Variant::FromDateTime(kDay + 3000),
       "A inspeção 001 do pedido 0000000003: a conclusão não pode ser depois do momento atual do servidor. Nada foi "
       "gravado.",
       46331.0},
      {"a_situation_its_items_do_not_give", "SetInspecAudit", "IDINSPCONC", "N",
       "A inspeção 001 do pedido 0000000003 não pode ficar \"N\": seus itens a concluem como \"S\". Nada foi "
       "gravado.",
       "S"},
      {"a_time_spent", "SetInspecAudit", "QTHRINSAUD", 99.0, "", 24.0},
      {"another_concluding_operator", "SetInspecAudit", "CDOPECONCINS", "000000000004", "", Variant()},
      {"another_creator", "SetInspecAudit", "CDOPERADOR", "000000000004", "", Variant()},
      {"an_answer_of_no_inspection", "SetItemInsAudit", "CDRESPINSPEC", "99999",
       "A resposta 99999 não é da inspeção do item \"Umidade\" da inspeção 001 do pedido 0000000003; o item não foi "
       "gravado.",
       Variant()},
      {"an_unregistered_operator", "SetItemInsAudit", "CDOPERADOR", "999999999999",
       "Operador 999999999999 não cadastrado para o item \"Umidade\" da inspeção 001 do pedido 0000000003; o item não "
       "foi gravado.",
       Variant()},
      {"a_verdict_its_answer_does_not_give", "SetItemInsAudit", "IDOPCACEITIN", "N",
       "O item \"Umidade\" da inspeção 001 do pedido 0000000003 não pode ficar \"N\": pela resposta gravada ele fica "
       "\"S\". O item não foi gravado.",
       "S"},
      {"its_informed_text_cleared", "SetItemInsAudit", "DSOBSINSAUDI", "",
       "O item \"Umidade\" da inspeção 001 do pedido 0000000003 não pode ficar \"S\": pela resposta gravada ele fica "
       "\"P\". O item não foi gravado.",
       "Conferido"},
      {"a_limit_text", "SetItemInsAudit", "DSLIMIINSP", "Qualquer", "", Variant()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool item = std::string_view(c.operation) == "SetItemInsAudit";
    const db::DataPacket list = PacketOf(item ? Client().Call("GetItemInsAudit", {"0001", Nr(3), "001"})
                                              : Client().Call("GetInspecAudit", {"0001", Nr(3)}));
    ASSERT_EQ(list.rows.size(), 1u);
    db::Row forged = list.rows[0];
    forged[static_cast<std::size_t>(list.IndexOf(c.column))] = c.forged;
    const Variant packet = ChangeOf(list, db::ChangeKind::Modify, list.rows[0], forged);
    const Table before = Everything();
    const auto r = item ? Client().Call("SetItemInsAudit", {packet})
                        : Client().Call("SetInspecAudit", {packet, "", "", "P1", "L1", 100.0, "0001", Nr(3), "", ""});
    EXPECT_EQ(ErrorOf(r), c.refusal);
    if (*c.refusal) {
      EXPECT_EQ(Everything(), before) << "nothing written, no line in the history";
    }
    EXPECT_EQ(Test().OpenDatabase()->Query(std::string("SELECT ") + c.column + " FROM " +
                                               (item ? "ITEMINSAUDIT" : "INSPECAUDIT") +
                                               " WHERE CDFILIAL = '0001' AND NRAUDITORIA = ?",
                                           {Nr(3)})[0][0],
              c.stored);
  }
}

}  // namespace
}  // namespace server
