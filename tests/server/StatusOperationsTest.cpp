#include "server/StatusOperations.h"

#include <gtest/gtest.h>

#include <cctype>

#include "OperationCalls.h"
#include "ServerFixture.h"
#include "platform/db/DateTime.h"

namespace server {
namespace {

using servertest::RunScript;

using db::Variant;
using servertest::Column;
using servertest::ErrorOf;
using servertest::PacketOf;
using Strings = std::vector<std::string>;

const double kDay = db::EncodeDate(2026, 10, 5);
// Moments are counted in days with the time as a fraction: At(2, 15, 30) is kDay + 2 + 15.5/24,
// half past three in the afternoon two days after kDay.
double At(int day, int hour, int minute = 0) { return kDay + day + db::EncodeTime(hour, minute); }

// Requests of branch 0001 whose inspections are, by number:
//   1: "S" and "P" (items S S / P N)    2: "S" and "S" (items S S / S)    3: none
//   4: "N" and "S" (items N / S)         5: one concluded with a blank situation (item S)
class StatusOperations : public servertest::ServerFixture {
 protected:
  void SetUp() override {
    auto db = SetUpWithRows(R"(
      INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Matriz');
      INSERT INTO INSPECAO (CDINSPECAO, IDORIGINSPEC, CDARVINSPEC, CDNVINSPECAO, NMINSPECAO) VALUES
        ('G1', 'QUA', '0101', '2', 'Físico-química'), ('A', 'QUA', '0101001', '3', 'Umidade'),
        ('B', 'QUA', '0101002', '3', 'Cinzas'), ('C', 'QUA', '0101003', '3', 'Acidez'),
        ('D', 'QUA', '0101004', '3', 'Glúten');
    )");
    for (int n = 1; n <= 5; ++n)
      db->Execute("INSERT INTO AUDITORIA (CDFILIAL, NRAUDITORIA, DTINCLAUDIT) VALUES ('0001', ?, ?)",
                  {Nr(n), Variant(kDay)});
    auto inspection = [&](int request, const char* nr, const char* situation, Variant start, Variant end) {
      db->Execute(
          "INSERT INTO INSPECAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDINSPCONC, DTINIRINSAUD,"
          " DTFINRINSAUD) VALUES ('0001', ?, ?, 'G1', ?, ?, ?)",
          {Nr(request), Variant(nr), Variant(situation), start, end});
    };
    auto item = [&](int request, const char* nr, const char* inspection, const char* acceptance, Variant answer) {
      db->Execute(
          "INSERT INTO ITEMINSAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDOPCACEITIN, CDRESPINSPEC)"
          " VALUES ('0001', ?, ?, ?, ?, ?)",
          {Nr(request), Variant(nr), Variant(inspection), Variant(acceptance), answer});
    };
    inspection(1, "001", "S", At(1, 8), At(1, 10));
    inspection(1, "002", "P", At(1, 9), Variant());
    item(1, "001", "A", "S", "00001");
    item(1, "001", "B", "S", "00002");
    item(1, "002", "C", "P", Variant());
    item(1, "002", "D", "N", "00003");
    inspection(2, "001", "S", At(2, 7), At(2, 12));
    inspection(2, "002", "S", At(2, 8), At(2, 15, 30));
    item(2, "001", "A", "S", "00001");
    item(2, "001", "B", "S", "00001");
    item(2, "002", "C", "S", "00004");
    inspection(4, "001", "N", At(3, 7), At(3, 9));
    inspection(4, "002", "S", At(3, 6), At(3, 8));
    item(4, "001", "A", "N", "00002");
    item(4, "002", "B", "S", "00001");
    inspection(5, "001", "", At(4, 7), At(4, 7));
    item(5, "001", "A", "S", "00001");
  }

  // Nine zeros and the number make the ten characters of a request number for n from 1 to 9; a
  // larger n would give a longer text that matches no request.
  static Variant Nr(int n) { return Variant("000000000" + std::to_string(n)); }
  db::DataPacket Call(const char* operation, db::VariantList args) { return PacketOf(Client().Call(operation, args)); }
};

TEST_F(StatusOperations, RequestQuestionsFollowTheSituationsOfItsInspectionsAndItems) {
  struct Case {
    int request;
    size_t pending;       // rows of GetSitPend
    bool concludedOk;     // GetSitConcOK answers the request's key
    Variant start, end;   // GetDtAudit: DATAINI, DATACONC
    Strings notAccepted;  // GetVerifItemAudit: IDATEITEINSP of each row
  };
  const Case cases[] = {
      {1, 1, false, Variant::FromDateTime(At(1, 8)), Variant(), {"P", "N"}},
      {2, 0, true, Variant::FromDateTime(At(2, 7)), Variant::FromDateTime(At(2, 15, 30)), {}},
      {3, 0, false, Variant(), Variant(), {}},
      {4, 0, false, Variant::FromDateTime(At(3, 6)), Variant::FromDateTime(At(3, 9)), {"N"}},
      // Stored blank while its one item is accepted: a situation its items do not give is not a conclusion.
      {5, 1, false, Variant::FromDateTime(At(4, 7)), Variant::FromDateTime(At(4, 7)), {}},
  };
  for (const auto& c : cases) {
    const db::VariantList key = {"0001", Nr(c.request)};
    const auto pending = Call("GetSitPend", key);
    EXPECT_EQ(pending.rows.size(), c.pending) << c.request;
    if (!pending.rows.empty()) {
      EXPECT_EQ(pending.rows[0], (db::Row{"0001", Nr(c.request)}));
    }

    const auto ok = Call("GetSitConcOk", key);
    EXPECT_EQ(servertest::FieldNames(ok), (Strings{"CDFILIAL", "NRAUDITORIA"}));
    const std::vector<db::Row> okRows =
        c.concludedOk ? std::vector<db::Row>{{"0001", Nr(c.request)}} : std::vector<db::Row>{};
    EXPECT_EQ(ok.rows, okRows) << c.request;

    const auto dates = Call("GetDtAudit", key);
    EXPECT_EQ(servertest::FieldNames(dates), (Strings{"DATACONC", "DATAINI"}));
    ASSERT_EQ(dates.rows.size(), 1u);
    EXPECT_EQ(dates.rows[0], (db::Row{c.end, c.start})) << c.request;

    const auto items = Call("GetVerifItemAudit", key);
    EXPECT_EQ(Column(items, "IDATEITEINSP"), c.notAccepted) << c.request;
  }
}

TEST_F(StatusOperations, ItemCountAndItemsOfOneRequestInspection) {
  struct Case {
    int request;
    const char* inspection;
    double count;        // CONTADOR
    Strings acceptance;  // IDOPCACEITIN of GetPesqItemInsAudit, in inspection order
  };
  // Request 3 has no inspection "001" and the last case names a blank one; both count 0 and list
  // nothing, without an error.
  const Case cases[] = {
      {1, "001", 2, {"S", "S"}}, {1, "002", 2, {"P", "N"}}, {2, "002", 1, {"S"}}, {3, "001", 0, {}}, {1, "", 0, {}},
  };
  for (const auto& c : cases) {
    const db::VariantList key = {"0001", Nr(c.request), c.inspection};
    const auto count = Call("GetContador", key);
    // The count comes as a row of its own even when it is 0, unlike the item list, which is then
    // empty.
    ASSERT_EQ(count.rows.size(), 1u);
    EXPECT_EQ(count.rows[0][0], Variant(c.count)) << c.request << "/" << c.inspection;
    const auto items = Call("GetPesqItemInsAudit", key);
    EXPECT_EQ(servertest::FieldNames(items), (Strings{"CDINSPECAO", "CDRESPINSPEC", "IDOPCACEITIN"}));
    EXPECT_EQ(Column(items, "IDOPCACEITIN"), c.acceptance) << c.request << "/" << c.inspection;
  }
  // Whole rows in the order of the inspection codes: C is still pending and has a null answer, D
  // was refused with answer "00003".
  const auto items = Call("GetPesqItemInsAudit", {"0001", Nr(1), "002"});
  EXPECT_EQ(items.rows[0], (db::Row{"C", Variant(), "P"}));
  EXPECT_EQ(items.rows[1], (db::Row{"D", "00003", "N"}));
}

TEST_F(StatusOperations, OrderDecidesItsLotUnlessItOrItsSubOrderIsCancelled) {
  // Order 000101 is open with one of its two sub-orders cancelled, while 000102 is cancelled with
  // its sub-order still open, so the two levels of cancellation are tested apart. Branch 0002
  // exists but has no orders.
  RunScript(*Test().OpenDatabase(), R"(
    INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0002', 'Sul');
    INSERT INTO PRODUTO (CDPRODUTO, CDARVPROD, CDNVPROD, NMPRODUTO) VALUES ('P1', '1010010001', '4', 'Biscoito');
    INSERT INTO ORDPROD (CDFILIAL, NRORDPROD, CDPRODUTO, IDSITORDPROD) VALUES
      ('0001', '000101', 'P1', 'A'), ('0001', '000102', 'P1', 'C'), ('0001', '000103', 'P1', 'E');
    INSERT INTO SUBORDPROD (CDFILIAL, NRORDPROD, NRSUBORDPROD, CDPRODUTO, IDSITORDPROD) VALUES
      ('0001', '000101', '1', 'P1', 'A'), ('0001', '000101', '2', 'P1', 'C'),
      ('0001', '000102', '1', 'P1', 'A'), ('0001', '000103', '1', 'P1', 'E');
  )");
  struct Case {
    const char* name;
    const char* branch;
    const char* order;
    const char* sub;
    bool answered;
  };
  const Case cases[] = {
      {"sub_order_in_progress", "0001", "000101", "1", true},
      {"sub_order_cancelled", "0001", "000101", "2", false},
      {"order_cancelled", "0001", "000102", "1", false},
      {"closed_order_still_decides", "0001", "000103", "1", true},
      {"blank_sub_order_is_the_order", "0001", "000101", " ", true},
      {"unknown_sub_order", "0001", "000101", "9", false},
      {"other_branch", "0002", "000101", "1", false},
  };
  for (const auto& c : cases) {
    // The client logs in at the branch of the case. A session of 0001 naming 0002 would be
    // refused, and the case is about a branch that simply has no such order.
    const auto p = PacketOf(ClientAt(c.branch).Call("GetOrdProd", {c.branch, c.order, c.sub}));
    EXPECT_EQ(servertest::FieldNames(p), (Strings{"NRORDPROD"}));
    // A "no" is an answer without rows, not an error.
    EXPECT_EQ(Column(p, "NRORDPROD"), c.answered ? Strings{c.order} : Strings{}) << c.name;
  }
}

TEST_F(StatusOperations, LotSituationIsStoredOnTheSubLotOrTheWholeLot) {
  // L1 has two sub-lots and L2 has none. Lot L9 and sub-lot 009 are left out on purpose, for the
  // cases of an unknown lot.
  RunScript(*Test().OpenDatabase(), R"(
    INSERT INTO PRODUTO (CDPRODUTO, CDARVPROD, CDNVPROD, NMPRODUTO) VALUES ('P1', '1010010001', '4', 'Farinha');
    INSERT INTO LOTEESTQ (CDFILIAL, NRLOTEESTQ, CDPRODUTO, IDSITLOTE) VALUES ('0001', 'L1', 'P1', 'I'), ('0001', 'L2', 'P1', 'I');
    INSERT INTO SUBLOTE (CDFILIAL, NRLOTEESTQ, CDPRODUTO, NRSUBLOTE, IDSITLOTE) VALUES
      ('0001', 'L1', 'P1', '001', 'I'), ('0001', 'L1', 'P1', '002', 'I');
  )");
  // The lots of the requests, whose inspections allow: 1 "I" (pending, an item open), 2, 3 and 5 "A",
  // 4 "R" (concluded with an item refused). L1 as a whole is no request's lot.
  auto lotOf = [&](int request, const char* lot, const char* subLot) {
    Test().OpenDatabase()->Execute(
        "UPDATE AUDITORIA SET CDPRODUTO = 'P1', NRLOTEESTQ = ?, NRSUBLOTE = ? WHERE NRAUDITORIA = ?",
        {lot, subLot, Nr(request)});
  };
  // Requests 1 and 3 share L2, the first allowing "I" and the other "A", which is why the cases
  // below can set this lot to either.
  lotOf(1, "L2", " ");
  // Sub-lot 009 here and lot L9 of request 5 belong to requests without being stored, so those
  // cases fail for the missing lot and not for want of a request.
  lotOf(2, "L1", "009");
  lotOf(3, "L2", " ");
  lotOf(4, "L1", "002");
  lotOf(5, "L9", " ");
  // Reads the situation of every lot and sub-lot, so that a write to the wrong row shows too.
  // Sorted by text, "L1/001=I" comes before "L1=I" because '/' sorts before '='.
  auto situations = [&] {
    Strings out;
    for (const auto& r :
         Test().OpenDatabase()->Query("SELECT NRLOTEESTQ || '/' || NRSUBLOTE || '=' || IDSITLOTE FROM SUBLOTE UNION ALL"
                                      " SELECT NRLOTEESTQ || '=' || IDSITLOTE FROM LOTEESTQ ORDER BY 1"))
      out.push_back(r[0].AsString());
    return out;
  };
  struct Case {
    const char* name;
    const char* situation;
    const char* lot;
    const char* subLot;
    const char* error;  // empty when accepted
    Strings stored;     // lot and sub-lot situations afterwards
  };
  // L2 becomes "A" in the first case, is still "A" in the second and goes back to "I" in the
  // third. The refused cases after it all expect that same state, so a new case must go where its
  // stored values fit.
  const Case cases[] = {
      {"whole_lot_released", "A", "L2", " ", "", {"L1/001=I", "L1/002=I", "L1=I", "L2=A"}},
      {"one_sub_lot_rejected", "R", "L1", "002", "", {"L1/001=I", "L1/002=R", "L1=I", "L2=A"}},
      {"lower_case_code", "i", "L2", "", "", {"L1/001=I", "L1/002=R", "L1=I", "L2=I"}},
      {"unknown_code",
       "X",
       "L2",
       " ",
       "Situação de lote inválida: \"X\" (use A, R ou I).",
       {"L1/001=I", "L1/002=R", "L1=I", "L2=I"}},
      {"unknown_sub_lot",
       "A",
       "L1",
       "009",
       "Lote L1 / 009 do produto P1 não cadastrado na filial 0001; a situação do lote não foi alterada.",
       {"L1/001=I", "L1/002=R", "L1=I", "L2=I"}},
      {"unknown_lot",
       "A",
       "L9",
       " ",
       "Lote L9 do produto P1 não cadastrado na filial 0001; a situação do lote não foi alterada.",
       {"L1/001=I", "L1/002=R", "L1=I", "L2=I"}},
      {"rejected_lot_not_released",
       "A",
       "L1",
       "002",
       "A situação \"A\" não confere com as inspeções dos pedidos do lote L1 / 002; a situação do lote não foi "
       "alterada.",
       {"L1/001=I", "L1/002=R", "L1=I", "L2=I"}},
      {"lot_of_no_request",
       "A",
       "L1",
       " ",
       "O lote L1 não é de um pedido de inspeção da filial 0001; a situação do lote não foi alterada.",
       {"L1/001=I", "L1/002=R", "L1=I", "L2=I"}},
  };
  for (const auto& c : cases) {
    const auto r = Client().Call("GetUp_Lote", {c.situation, "0001", c.lot, c.subLot, "P1"});
    EXPECT_EQ(ErrorOf(r), c.error) << c.name;
    if (!r.IsError()) {
      // An accepted call hands the situation back through its first argument, in upper case: "i"
      // returns as "I".
      ASSERT_EQ(r.refs.size(), 1u) << c.name;
      EXPECT_EQ(r.refs[0].first, 0u);
      EXPECT_EQ(r.refs[0].second.AsString(), std::string(1, static_cast<char>(std::toupper(c.situation[0]))));
    }
    // Checked after refusals too, since a refused call must leave the lots as they were.
    EXPECT_EQ(situations(), c.stored) << c.name;
  }
}

}  // namespace
// A production order's request decides its lot only once nothing is pending and while its order
// stands; while an inspection is open the order's own flow keeps the lot, so no situation is taken.
TEST_F(StatusOperations, AProductionOrdersLotTakesASituationOnlyWhenItsInspectionsAreDoneAndItsOrderStands) {
  RunScript(*Test().OpenDatabase(), R"(
    INSERT INTO PRODUTO (CDPRODUTO, CDARVPROD, CDNVPROD, NMPRODUTO) VALUES ('P1', '1010010001', '4', 'Farinha');
    INSERT INTO LOTEESTQ (CDFILIAL, NRLOTEESTQ, CDPRODUTO, IDSITLOTE) VALUES ('0001', 'L1', 'P1', 'I'), ('0001', 'L2', 'P1', 'I');
    INSERT INTO ORDPROD (CDFILIAL, NRORDPROD, CDPRODUTO, IDSITORDPROD) VALUES ('0001', '000101', 'P1', 'A'),
      ('0001', '000102', 'P1', 'C');
    UPDATE AUDITORIA SET CDPRODUTO = 'P1', NRLOTEESTQ = 'L1', NRSUBLOTE = ' ', NRORDPROD = '000101'
      WHERE NRAUDITORIA = '0000000001';
    UPDATE AUDITORIA SET CDPRODUTO = 'P1', NRLOTEESTQ = 'L2', NRSUBLOTE = ' ', NRORDPROD = '000101'
      WHERE NRAUDITORIA = '0000000002';
  )");
  struct Case {
    const char* name;
    const char* situation;
    const char* lot;
    bool accepted;
  };
  const Case cases[] = {
      {"pending_under_inspection", "I", "L1", false},
      {"pending_released", "A", "L1", false},
      {"done_released", "A", "L2", true},
      {"done_under_inspection", "I", "L2", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Client().Call("GetUp_Lote", {c.situation, "0001", c.lot, " ", "P1"}).IsError(), !c.accepted) << c.name;
  RunScript(*Test().OpenDatabase(), "UPDATE AUDITORIA SET NRORDPROD = '000102' WHERE NRAUDITORIA = '0000000002'");
  EXPECT_TRUE(Client().Call("GetUp_Lote", {"A", "0001", "L2", " ", "P1"}).IsError()) << "a cancelled order";
}

}  // namespace server
