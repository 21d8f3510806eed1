#include "server/InspecAuditSaveOperations.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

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
using Table = std::vector<std::vector<Variant>>;

const double kDay = db::EncodeDate(2026, 9, 14);
// The server puts these labels before the plan figures: with 13 samples and 1 accepted, the item
// text becomes "Qtde. de Amostras: 13 Q.N.C.A: 1". The space after each colon belongs to the
// label.
const char* const kSamples = "Qtde. de Amostras: ";
const char* const kAccepted = "Q.N.C.A: ";

// Request 1 on lot L1, with inspection G1 (tree 0101) whose level below holds a measured item, an
// informed item with sample type 025, an informed item of a type without plan and an inactive one;
// G2 (tree 0102) has one item of its own. Plan 025: lots of 91 to 150 take 13 samples and accept 1.
class InspecAuditSave : public servertest::ServerFixture {
 protected:
  void SetUp() override {
    SetUpWithRows(R"(
      INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Matriz');
      INSERT INTO OPERADOR (CDOPERADOR, CDFILIAL, NMOPERADOR) VALUES ('000000000001', '0001', 'Ana'), ('000000000002', '0001', 'Bia');
      INSERT INTO TIPOAMOSTRA (CDTIPOAMOS, NMTIPOAMOS) VALUES ('025', 'NQA 2,5'), ('040', 'NQA 4,0');
      INSERT INTO PLANAMOS (CDTIPOAMOS, QTLOTEINIAMO, QTLOTEFINAMO, QTAMOSTRAS, QTNCONFACEIT) VALUES
        ('025', 2, 90, 8, 0), ('025', 91, 150, 13, 1);
      INSERT INTO INSPECAO (CDINSPECAO, IDORIGINSPEC, CDARVINSPEC, CDNVINSPECAO, NMINSPECAO, IDSITINSPEC, IDTPRESPINSP,
                            CDTIPOAMOS, DSLIMIINSP) VALUES
        ('G1', 'QUA', '0101', '2', 'Físico-química', 'A', NULL, NULL, NULL),
        ('G2', 'QUA', '0102', '2', 'Sensorial', 'A', NULL, NULL, NULL),
        ('V1', 'QUA', '0101001', '3', 'Umidade', 'A', 'VALR', NULL, '12 a 14'),
        ('N1', 'QUA', '0101002', '3', 'Embalagem', 'A', 'NADA', '025', 'Sem furos'),
        ('N2', 'QUA', '0101003', '3', 'Rótulo', 'A', 'NADA', '040', NULL),
        ('X1', 'QUA', '0101004', '3', 'Retirada', 'I', 'VALR', NULL, NULL),
        ('S1', 'QUA', '0102001', '3', 'Sabor', 'A', 'TEXT', NULL, NULL);
      INSERT INTO AUDITORIA (CDFILIAL, NRAUDITORIA, DTINCLAUDIT, NRLOTEESTQ) VALUES ('0001', '0000000001', 46000, 'L1');
    )");
    fields_ = PacketOf(Client().Call("GetInspecAudit", {"0001", "0000000001"})).fields;
  }

  // NRINSPECAUDI stays null because the server gives the number. The fields that are not set here,
  // such as the dates and the joined names, also travel as null.
  db::Row NewRow(const char* inspection) const {
    db::Row row(fields_.size());
    Set(row, "CDFILIAL", "0001");
    Set(row, "NRAUDITORIA", "0000000001");
    Set(row, "CDINSPECAO", inspection);
    Set(row, "IDNOVAAMOSTR", "N");
    Set(row, "IDINSPCONC", "P");
    Set(row, "QTHRINSAUD", 0.0);
    Set(row, "CDOPERADOR", "000000000001");
    return row;
  }
  // Looks the field up by name, so the tests do not depend on column positions. A name that is not
  // in the list changes nothing and raises no failure, so a misspelt one goes unnoticed here.
  void Set(db::Row& row, const char* field, Variant v) const {
    for (size_t i = 0; i < fields_.size(); ++i)
      if (fields_[i].name == field) row[i] = std::move(v);
  }
  // An insert passes an empty original and a delete an empty current row; a modify needs both,
  // since the server compares the original with what is stored.
  db::DeltaPacket Delta(db::ChangeKind kind, db::Row original, db::Row current) const {
    return db::DeltaPacket{fields_, {db::RowChange{kind, std::move(original), std::move(current)}}};
  }
  // The stored row of a request inspection as the client reads it.
  db::Row Listed(const std::string& number) {
    const auto p = PacketOf(Client().Call("GetInspecAudit", {"0001", "0000000001"}));
    // Position 2 is NRINSPECAUDI in the field order of GetInspecAudit; a change of that order must
    // be followed here.
    for (const auto& row : p.rows)
      if (row[2].AsString() == number) return row;
    // The failure is recorded without stopping the test, so a null row of full width is returned
    // and later Set calls still find their positions.
    ADD_FAILURE() << "inspection " << number << " not listed";
    return db::Row(fields_.size());
  }

  // The save form; `lot` and `quantity` are the request's, `emptyStart`/`emptyEnd` the names of the empty dates.
  net::RpcResponse Save(net::RpcClient& client, const db::DeltaPacket& delta, const std::string& lot = "L1",
                        double quantity = 120, const std::string& emptyStart = "DTINIRINSAUD",
                        const std::string& emptyEnd = "DTFINRINSAUD") {
    // The order of the ten arguments is the contract with the server. The last two name the date
    // fields to be stored as empty; by default both are named, so a plain Save stores neither
    // start nor end.
    return client.Call("SetInspecAudit", {Variant::FromBytes(db::EncodeDeltaPacket(delta)), kSamples, kAccepted, "P1",
                                          lot, quantity, "0001", "0000000001", emptyStart, emptyEnd});
  }
  net::RpcResponse Save(const db::DeltaPacket& delta) { return Save(Client(), delta); }
  // Apart from the delta, the delete form sends nothing but empty texts and a zero. The server can
  // therefore learn branch and request from the deleted row alone, and it still answers with the
  // list of that request.
  net::RpcResponse SaveDeleteForm(const db::DeltaPacket& delta) {
    return Client().Call("SetInspecAudit",
                         {Variant::FromBytes(db::EncodeDeltaPacket(delta)), "", "", "", "", 0, "", "", "", ""});
  }

  Table Query(const std::string& sql, const db::VariantList& params = {}) {
    return Test().OpenDatabase()->Query(sql, params);
  }
  // Sorting by CDINSPECAO makes the row positions fixed: for G1 they are N1, N2, V1, so position 0
  // is the item with a sample plan.
  Table Items(const std::string& number) {
    return Query(
        "SELECT CDINSPECAO, IDOPCACEITIN, DSLIMIINSP, DSOBSINSAUDI FROM ITEMINSAUDIT"
        " WHERE NRAUDITORIA = '0000000001' AND NRINSPECAUDI = ? ORDER BY CDINSPECAO",
        {number});
  }
  // Selects every column, so a refused save that touched even one field would differ from the
  // snapshot.
  Table Inspections() { return Query("SELECT * FROM INSPECAUDIT ORDER BY NRINSPECAUDI"); }

  std::vector<db::FieldDef> fields_;
};

TEST_F(InspecAuditSave, ANewInspectionIsNumberedAndGetsItsItemsWithThePlanOfTheLot) {
  // No items are sent with this change: the three rows expected in ITEMINSAUDIT are made by the
  // server. The inactive X1 is left out, and N2 gets no text because its type 040 has no row in
  // PLANAMOS.
  const auto r = Save(Delta(db::ChangeKind::Insert, {}, NewRow("G1")));
  const auto list = PacketOf(r);
  EXPECT_EQ(Column(list, "NRINSPECAUDI"), (Strings{"001"}));
  EXPECT_EQ(Column(list, "CDARVINSPEC"), (Strings{"0101"}));
  EXPECT_EQ(Column(list, "IDINSPCONC"), (Strings{"P"}));
  EXPECT_TRUE(Query("SELECT DTINIRINSAUD, DTFINRINSAUD FROM INSPECAUDIT")[0][0].IsNull());
  // The active items of the level below, the sampled one with the plan of a lot of 120 beside it.
  EXPECT_EQ(Items("001"), (Table{{"N1", "P", "Sem furos", "Qtde. de Amostras: 13 Q.N.C.A: 1"},
                                 {"N2", "P", Variant(), Variant()},
                                 {"V1", "P", "12 a 14", Variant()}}));

  // Numbers run on within the request, so G2 becomes 002, and it receives S1, the one item below
  // its own tree code 0102.
  const auto second = PacketOf(Save(Delta(db::ChangeKind::Insert, {}, NewRow("G2"))));
  EXPECT_EQ(Column(second, "NRINSPECAUDI"), (Strings{"001", "002"}));
  EXPECT_EQ(Items("002"), (Table{{"S1", "P", Variant(), Variant()}}));
}

TEST_F(InspecAuditSave, ThePlanFiguresNeedALotAndAPlanRowForItsQuantity) {
  struct Case {
    const char* name;
    const char* lot;
    double quantity;
    // Null means that the item is still created but without plan figures. With 90.2 the quantity
    // lies between the rows ending at 90 and starting at 91, and counting it as 91 selects 13
    // samples and 1 accepted.
    Variant informed;  // what the sampled item N1 says
  } const cases[] = {
      {"lot_of_the_first_row", "L1", 90, "Qtde. de Amostras: 8 Q.N.C.A: 0"},
      {"fraction_counts_as_a_whole_unit", "L1", 90.2, "Qtde. de Amostras: 13 Q.N.C.A: 1"},
      {"beyond_the_plan", "L1", 151, Variant()},
      {"quantity_zero", "L1", 0, Variant()},
      {"without_lot", "", 120, Variant()},
  };
  int n = 0;
  // The cases share one request and do not clean up, so every pass adds G1 again under the next
  // number. The first case reads 001 and the fifth 005; the fixed prefix "00" holds for up to nine
  // cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(ErrorOf(Save(Client(), Delta(db::ChangeKind::Insert, {}, NewRow("G1")), c.lot, c.quantity)), "");
    const std::string number = "00" + std::to_string(++n);
    EXPECT_EQ(Items(number).at(0), (std::vector<Variant>{"N1", "P", "Sem furos", c.informed}));
  }
}

TEST_F(InspecAuditSave, AModifyWritesTheMomentsAndStoresTheFieldsNamedEmptyAsEmpty) {
  ASSERT_EQ(ErrorOf(Save(Delta(db::ChangeKind::Insert, {}, NewRow("G1")))), "");
  RunScript(*Test().OpenDatabase(), "UPDATE ITEMINSAUDIT SET IDOPCACEITIN = 'S'");
  db::Row original = Listed("001"), edited = original;
  Set(edited, "DTINIRINSAUD", Variant::FromDateTime(kDay + 0.375));
  Set(edited, "DTFINRINSAUD", Variant::FromDateTime(kDay + 0.5));
  Set(edited, "IDINSPCONC", "S");
  Set(edited, "QTHRINSAUD", 3.0);
  Set(edited, "CDOPECONCINS", "000000000002");
  Set(edited, "NMOPERADOR", "Nome que o servidor não grava");
  Set(edited, "DSINSPECAUDI", "Turno da manhã");
  const auto list = PacketOf(Save(Client(), Delta(db::ChangeKind::Modify, original, edited), "L1", 120, "", ""));
  // Whoever the row names, the concluding operator stored is the session's.
  EXPECT_EQ(Column(list, "NMOPERADOR"), (Strings{"Ana"}));
  EXPECT_EQ(
      Query("SELECT DTINIRINSAUD, DTFINRINSAUD, IDINSPCONC, QTHRINSAUD, CDOPECONCINS, DSINSPECAUDI FROM INSPECAUDIT"),
      (Table{{kDay + 0.375, kDay + 0.5, "S", 3.0, "000000000001", "Turno da manhã"}}));

  // Reopened: the conclusion the client left empty is stored empty, whatever value the row carried.
  db::Row reopened = Listed("001");
  db::Row open = reopened;
  Set(open, "IDINSPCONC", "P");
  Set(open, "CDOPECONCINS", Variant());
  ASSERT_EQ(ErrorOf(Save(Client(), Delta(db::ChangeKind::Modify, reopened, open), "L1", 120, "", "DTFINRINSAUD")), "");
  EXPECT_EQ(Query("SELECT DTINIRINSAUD, DTFINRINSAUD, IDINSPCONC, CDOPECONCINS FROM INSPECAUDIT"),
            (Table{{kDay + 0.375, Variant(), "P", Variant()}}));
}

TEST_F(InspecAuditSave, AStaleModifyOrDeleteIsRefusedAndChangesNothing) {
  struct Case {
    const char* name;
    // Runs between the read and the save of this client, straight on the database, in the place of
    // another user.
    std::function<void(db::TSqlConnection&)> otherUser;
    bool deleteIt;
    const char* error;
  } const cases[] = {
      {"concluded_meanwhile",
       [](db::TSqlConnection& db) { RunScript(db, "UPDATE INSPECAUDIT SET DTFINRINSAUD = 46001.5, IDINSPCONC = 'S'"); },
       false, "A inspeção 001 do pedido 0000000001 foi alterada por outro usuário. Atualize a lista e tente de novo."},
      {"description_changed_then_delete",
       [](db::TSqlConnection& db) { RunScript(db, "UPDATE INSPECAUDIT SET DSINSPECAUDI = 'Outro texto'"); }, true,
       "A inspeção 001 do pedido 0000000001 foi alterada por outro usuário. Atualize a lista e tente de novo."},
      {"deleted_meanwhile",
       [](db::TSqlConnection& db) {
         // With the items and the inspection gone, both snapshots are empty, so the comparison
         // also proves that the refused modify does not bring the row back.
         RunScript(db, "DELETE FROM ITEMINSAUDIT");
         RunScript(db, "DELETE FROM INSPECAUDIT");
       },
       false, "A inspeção 001 do pedido 0000000001 foi excluída por outro usuário. Atualize a lista."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing both tables lets the next insert be numbered 001 again, which Listed and the
    // expected messages rely on.
    RunScript(*Test().OpenDatabase(), "DELETE FROM ITEMINSAUDIT; DELETE FROM INSPECAUDIT;");
    ASSERT_EQ(ErrorOf(Save(Delta(db::ChangeKind::Insert, {}, NewRow("G1")))), "");
    const db::Row original = Listed("001");
    c.otherUser(*Test().OpenDatabase());
    // Taken after the other user's change: the refusal must keep that change, not return to the
    // state this client had read.
    const Table before = Inspections(), itemsBefore = Items("001");
    db::Row edited = original;
    Set(edited, "DSINSPECAUDI", "Minha mudança");
    const auto r = c.deleteIt ? SaveDeleteForm(Delta(db::ChangeKind::Delete, original, {}))
                              : Save(Delta(db::ChangeKind::Modify, original, edited));
    EXPECT_EQ(ErrorOf(r), c.error);
    EXPECT_EQ(Inspections(), before);
    EXPECT_EQ(Items("001"), itemsBefore);
  }
}

TEST_F(InspecAuditSave, TheDeleteFormRemovesTheInspectionWithItsItems) {
  ASSERT_EQ(ErrorOf(Save(Delta(db::ChangeKind::Insert, {}, NewRow("G1")))), "");
  ASSERT_EQ(ErrorOf(Save(Delta(db::ChangeKind::Insert, {}, NewRow("G2")))), "");
  // Deleting 001 leaves 002 as the highest number. The next insert gets 003, so the freed 001 is
  // not filled again.
  const auto r = SaveDeleteForm(Delta(db::ChangeKind::Delete, Listed("001"), {}));
  EXPECT_EQ(Column(PacketOf(r), "NRINSPECAUDI"), (Strings{"002"}));
  EXPECT_EQ(Items("001"), Table{});
  EXPECT_EQ(Items("002").size(), 1u);
  // The next one never takes a number in use.
  EXPECT_EQ(Column(PacketOf(Save(Delta(db::ChangeKind::Insert, {}, NewRow("G1")))), "NRINSPECAUDI"),
            (Strings{"002", "003"}));
}

TEST_F(InspecAuditSave, RefusalsLeaveEverythingAsItWas) {
  ASSERT_EQ(ErrorOf(Save(Delta(db::ChangeKind::Insert, {}, NewRow("G1")))), "");
  // Everything but CDINSPECAO is as stored, so the refusal is about the exchange of the inspection
  // and not about a stale row.
  db::Row other = Listed("001");
  Set(other, "CDINSPECAO", "G2");
  db::Row unknownRequest = NewRow("G1");
  // The row and argument 8 both name request 99 in that case, so the refusal comes from the
  // request not being stored and not from the two disagreeing.
  Set(unknownRequest, "NRAUDITORIA", "0000000099");
  struct Case {
    const char* name;
    db::DeltaPacket delta;
    const char* request;  // argument 8
    const char* error;
  } const cases[] = {
      {"inspection_not_registered", Delta(db::ChangeKind::Insert, {}, NewRow("ZZ")), "0000000001",
       "Inspeção ZZ não cadastrada."},
      {"request_not_stored", Delta(db::ChangeKind::Insert, {}, unknownRequest), "0000000099",
       "O pedido 0000000099 não existe na filial 0001; a inspeção não foi gravada."},
      {"saved_inspection_changes_its_inspection", Delta(db::ChangeKind::Modify, Listed("001"), other), "0000000001",
       "A inspeção 001 do pedido 0000000001 não pode trocar de inspeção; inclua uma nova."},
  };
  // The items are compared as well, because a save may create them and a half-done insert would
  // show there.
  const Table before = Inspections(), items = Query("SELECT * FROM ITEMINSAUDIT ORDER BY CDINSPECAO");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Save always sends request 1 as argument 8, so the call is written out here to pass the
    // request of the case.
    const auto r = Client().Call("SetInspecAudit", {Variant::FromBytes(db::EncodeDeltaPacket(c.delta)), kSamples,
                                                    kAccepted, "P1", "L1", 120.0, "0001", c.request, "", ""});
    EXPECT_EQ(ErrorOf(r), c.error);
    EXPECT_EQ(Inspections(), before);
    EXPECT_EQ(Query("SELECT * FROM ITEMINSAUDIT ORDER BY CDINSPECAO"), items);
  }
}

TEST_F(InspecAuditSave, TwoClientsAddingAtOnceGetDifferentNumbers) {
  constexpr int kEach = 10;
  std::vector<std::string> errors[2];
  std::vector<std::thread> clients;
  // Each thread writes to its own vector, so no lock is needed; the vectors are read after the
  // joins.
  for (auto& out : errors)
    clients.emplace_back([&, out = &out] {
      // Each thread needs its own connection for the saves to meet in the server. The fixture's
      // helpers used below only read fields_, which no longer changes after the set-up.
      auto client = Test().NewClient();
      for (int i = 0; i < kEach; ++i) {
        const auto r = Save(*client, Delta(db::ChangeKind::Insert, {}, NewRow(i % 2 ? "G1" : "G2")));
        if (r.IsError()) out->push_back(ErrorOf(r));
      }
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(errors[0], Strings{});
  EXPECT_EQ(errors[1], Strings{});
  const auto numbers = Query("SELECT NRINSPECAUDI FROM INSPECAUDIT ORDER BY NRINSPECAUDI");
  std::set<std::string> distinct;
  // A set drops duplicates, so its size is 20 only if no two inserts got the same number.
  for (const auto& row : numbers) distinct.insert(row[0].AsString());
  EXPECT_EQ(distinct.size(), 2u * kEach);
  // Twenty different numbers with 020 as the highest leave no gap from 001 on. Text order agrees
  // with number order because of the fixed width of three.
  EXPECT_EQ(*distinct.rbegin(), "020");
}

}  // namespace
}  // namespace server
