#include "server/AuditoriaSaveOperations.h"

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
using servertest::ErrorOf;
using servertest::PacketOf;
using Table = std::vector<std::vector<Variant>>;

const double kDay = db::EncodeDate(2026, 11, 3);
const double kConcluded = kDay + 3 + db::EncodeTime(16, 40);  // when the fixture's inspections concluded
const char* const kLancRef = "Lanc.Ref. Conclusão de inspeção. Nr Pedido: ";
const char* const kOrigin = "Almoxarifado de matéria prima / insumos não cadastrado para produto.";
const char* const kDestination = "Almoxarifado de matéria prima / insumos para produção não cadastrado para o produto.";
const char* const kNoStock =
    "Não existe quantidade em estoque para o produto no almoxarifado %s. Transferência de estoque não foi realizada.";

// One branch; products whose warehouses are complete (P1), missing (P2 origin, P3 destination) or not
// registered (P4); lot L1 undivided with stock in both warehouses, lot L2 in two sub-lots, lot L3 without
// stock; two suppliers; and requests 1 to 6 (1 on L1, 2 on L2, 3 on L3, 4-6 on P2-P4 with lot L1).
class SaveOperations : public servertest::ServerFixture {
 protected:
  void SetUp() override {
    auto db = SetUpWithRows(R"(
      INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Matriz');
      INSERT INTO UNIDADE (SGUNIDADE, NMUNIDADE) VALUES ('KG', 'Quilograma');
      INSERT INTO SETOR (CDSETOR, NMSETOR) VALUES ('0007', 'Qualidade');
      INSERT INTO ALMOXARIF (CDFILIAL, CDALMOXARIF, NMALMOXARIF, IDTPALMOX) VALUES
        ('0001', 'MP01', 'Matéria prima', 'M'), ('0001', 'PR01', 'Produção', 'P');
      INSERT INTO PRODUTO (CDPRODUTO, CDARVPROD, CDNVPROD, NMPRODUTO, SGUNIDADE, CDALMOXMP, CDALMOXPRD) VALUES
        ('P1', '1010010001', '4', 'Farinha', 'KG', 'MP01', 'PR01'),
        ('P2', '1010010002', '4', 'Açúcar', 'KG', NULL, 'PR01'),
        ('P3', '1010010003', '4', 'Sal', 'KG', 'MP01', NULL),
        ('P4', '1010010004', '4', 'Fermento', 'KG', 'MP01', 'PR09');
      INSERT INTO OPERADOR (CDOPERADOR, CDFILIAL, NMOPERADOR) VALUES ('000000000001', '0001', 'Ana Qualidade');
      INSERT INTO FORNECEDOR (CDFORNECED, IDTPIJURFORN, NRINSJURFORN, NMRAZSOCFORN) VALUES
        ('F1', 'J', '11222333000181', 'Moinho Ltda'), ('F2', 'F', '12345678909', 'José Produtor');
      INSERT INTO LOTEESTQ (CDFILIAL, NRLOTEESTQ, CDPRODUTO, QTPRODLOTE) VALUES
        ('0001', 'L1', 'P1', 120), ('0001', 'L2', 'P1', 50), ('0001', 'L3', 'P1', 10),
        ('0001', 'L1', 'P2', 10), ('0001', 'L1', 'P3', 10), ('0001', 'L1', 'P4', 10);
      INSERT INTO SUBLOTE (CDFILIAL, NRLOTEESTQ, CDPRODUTO, NRSUBLOTE, QTPRODLOTE) VALUES
        ('0001', 'L2', 'P1', '001', 30), ('0001', 'L2', 'P1', '002', 20);
      INSERT INTO ESTOQUE (CDFILIAL, CDALMOXARIF, CDPRODUTO, NRLOTEESTQ, NRSUBLOTE, QTESTOQUE) VALUES
        ('0001', 'MP01', 'P1', 'L1', ' ', 120), ('0001', 'PR01', 'P1', 'L1', ' ', 5),
        ('0001', 'MP01', 'P1', 'L2', '001', 30), ('0001', 'MP01', 'P1', 'L2', '002', 20),
        ('0001', 'MP01', 'P1', 'L3', ' ', 0),
        ('0001', 'MP01', 'P2', 'L1', ' ', 10), ('0001', 'MP01', 'P3', 'L1', ' ', 10),
        ('0001', 'MP01', 'P4', 'L1', ' ', 10);
    )");
    const std::pair<const char*, const char*> requests[] = {{"P1", "L1"}, {"P1", "L2"}, {"P1", "L3"},
                                                            {"P2", "L1"}, {"P3", "L1"}, {"P4", "L1"}};
    int n = 0;
    for (const auto& [product, lot] : requests)
      db->Execute(
          "INSERT INTO AUDITORIA (CDFILIAL, NRAUDITORIA, IDORIGAUDIT, IDSTATUSAUDI, IDTPAUDITADO, DTINCLAUDIT,"
          " DTFINPREVAUD, CDOPEINCAUDI, DSREFEAUDIT, CDPRODUTO, NRLOTEESTQ, NRSUBLOTE, CDFILIALNF, CDSETEXECAUD,"
          " CDFORNECED, IDLIBERAUDIT) VALUES ('0001', ?, 'QUA', '2', 'M', ?, ?, '000000000001', 'Pedido', ?, ?, ' ',"
          " '0001', '0007', 'F1', 'S')",
          {Variant("000000000" + std::to_string(++n)), Variant(kDay + db::EncodeTime(8, 30)),
           Variant(kDay + 2 + db::EncodeTime(17, 0)), Variant(product), Variant(lot)});
  }

  // Every request gets one inspection concluded "S", so that it may be concluded OK.
  // Every request with one inspection concluded "S" at kConcluded on its one accepted item.
  void InspectionsDone() {
    auto db = Test().OpenDatabase();
    if (db->Query("SELECT 1 FROM INSPECAO WHERE CDINSPECAO = 'G1'").empty())
      RunScript(*db,
                "INSERT INTO INSPECAO (CDINSPECAO, IDORIGINSPEC, CDARVINSPEC, CDNVINSPECAO, NMINSPECAO)"
                " VALUES ('G1', 'QUA', '0101', '2', 'Físico-química'), ('G2', 'QUA', '010101', '3', 'Umidade')");
    db->Execute(
        "INSERT INTO INSPECAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDINSPCONC, DTFINRINSAUD)"
        " SELECT CDFILIAL, NRAUDITORIA, '001', 'G1', 'S', ? FROM AUDITORIA",
        {Variant(kConcluded)});
    RunScript(*db,
              "INSERT INTO ITEMINSAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDOPCACEITIN)"
              " SELECT CDFILIAL, NRAUDITORIA, '001', 'G2', 'S' FROM AUDITORIA");
  }

  // The request as the client holds it: its row of the request list.
  db::Row ClientRow(const std::string& number) {
    // Asks for no restriction and a date range from 0 to 99999, wide enough to hold the requests
    // these tests create.
    const auto r = Client().Call("GetAuditoria", {"0001", "", "T", "", "T", "", "T", "T", "", "", "T",
                                                  Variant::FromDateTime(0), Variant::FromDateTime(99999)});
    // Set, Delta and Edit look up fields in this packet, so a call of ClientRow has to come before
    // them.
    list_ = PacketOf(r);
    for (const auto& row : list_.rows)
      if (row[list_.IndexOf("NRAUDITORIA")].AsString() == number) return row;
    ADD_FAILURE() << "request " << number << " not listed";
    // A blank row of the right width keeps the caller's field lookups within bounds after the
    // failure has been recorded.
    return db::Row(list_.fields.size());
  }
  void Set(db::Row& row, const char* field, Variant v) {
    // The fatal check ends only this helper: for an unknown field the row stays unchanged and the
    // test carries on.
    ASSERT_GE(list_.IndexOf(field), 0) << field;
    row[static_cast<std::size_t>(list_.IndexOf(field))] = std::move(v);
  }
  // A change packet of the list's fields with the one change.
  db::DeltaPacket Delta(db::ChangeKind kind, db::Row original, db::Row current) {
    // An insert passes an empty original and a delete an empty current row.
    return db::DeltaPacket{list_.fields, {db::RowChange{kind, std::move(original), std::move(current)}}};
  }
  db::DeltaPacket Edit(const std::string& number, const std::function<void(db::Row&)>& change) {
    // The original is read at this moment, so changes made in the database before Edit are already
    // in it and cause no conflict.
    db::Row original = ClientRow(number), current = original;
    change(current);
    return Delta(db::ChangeKind::Modify, original, current);
  }

  // SetAuditoria as the save sends it; the delete form passes blank texts and false.
  net::RpcResponse Save(const db::DeltaPacket& delta, const std::string& number, bool transfer = false,
                        const std::string& product = "", const std::string& lot = "", const std::string& subLot = " ") {
    // The arguments are positional. The product, lot and sub-lot matter for the stock transfer,
    // and most tests leave the first two blank and the transfer off.
    return Client().Call(
        "SetAuditoria", {Variant::FromBytes(db::EncodeDeltaPacket(delta)), "0001", "000000000001", product, lot, subLot,
                         kLancRef, transfer, kOrigin, kDestination, number, kNoStock});
  }
  net::RpcResponse SaveDeleteForm(const db::DeltaPacket& delta) {
    // Only the packet carries information here, so the request to delete is known from the
    // original row inside it.
    return Client().Call("SetAuditoria", {Variant::FromBytes(db::EncodeDeltaPacket(delta)), "", "", "", "", "", "",
                                          false, "", "", "", ""});
  }

  Table Query(const std::string& sql, const db::VariantList& params = {}) {
    return Test().OpenDatabase()->Query(sql, params);
  }
  Table Stored(const std::string& number) {
    return Query("SELECT * FROM AUDITORIA WHERE CDFILIAL = '0001' AND NRAUDITORIA = ?", {number});
  }
  Variant StoredValue(const std::string& number, const char* column) {
    const auto rows = Query(std::string("SELECT ") + column + " FROM AUDITORIA WHERE NRAUDITORIA = ?", {number});
    // The marker text tells a missing request from one whose column is NULL.
    return rows.empty() ? Variant("<no request>") : rows[0][0];
  }
  // Sorted by the columns that identify a stock row, so two snapshots can be compared directly.
  Table Stock() { return Query("SELECT * FROM ESTOQUE ORDER BY CDALMOXARIF, CDPRODUTO, NRLOTEESTQ, NRSUBLOTE"); }
  Table Movements() { return Query("SELECT * FROM MOVESTOQUE ORDER BY NRMOVESTQ"); }

  db::DataPacket list_;
};

// A new request as the client posts it, under the number it asked for.
db::Row NewRequest(const db::DataPacket& list, const std::string& number, const char* typedSupplier) {
  // Fields not set below stay NULL. CDFORNECED is one of them, which leaves the supplier to be
  // found from the typed number.
  db::Row row(list.fields.size());
  // Every name used here has to be a field of the list. NMOPERADOR and NMPRODUTO get texts that
  // differ from the registered ones, so a test can see whether they were stored.
  auto set = [&](const char* f, Variant v) { row[static_cast<std::size_t>(list.IndexOf(f))] = std::move(v); };
  set("CDFILIAL", "0001");
  set("NRAUDITORIA", number);
  set("CDFILIALNF", "0001");
  set("CDOPEINCAUDI", "000000000001");
  set("NMOPERADOR", "Nome que o servidor não grava");
  set("IDORIGAUDIT", "QUA");
  set("IDSTATUSAUDI", "1");
  set("IDLIBERAUDIT", "S");
  set("DATA", Variant::FromDateTime(kDay + 5));
  set("HORA", Variant::FromDateTime(db::EncodeTime(9, 15)));
  set("DTINCLAUDIT", Variant::FromDateTime(kDay + 5 + db::EncodeTime(9, 15)));
  set("CDPRODUTO", "P1");
  set("NMPRODUTO", "Farinha de outro nome");
  set("NRLOTEESTQ", "L1");
  set("NRSUBLOTE", " ");
  set("IDTPAUDITADO", "M");
  set("CDSETEXECAUD", "0007");
  set("DSREFEAUDIT", "Pedido novo");
  set("NRINSJURFORN", typedSupplier);
  return row;
}

TEST_F(SaveOperations, NewRequestIsStoredUnderTheNumberAskedForWithItsStoredColumnsOnly) {
  const auto next = Client().Call("GetPrxAuditoria", {"0001"});
  ASSERT_FALSE(next.IsError()) << ErrorOf(next);
  // Requests 1 to 6 were stored without the sequence: numbering goes on after them.
  const std::string number = next.result.AsString();
  EXPECT_EQ(number, "0000000007");
  // Called only to fill list_, from which NewRequest takes its fields; the row is not used.
  ClientRow("0000000001");
  const auto saved = Save(Delta(db::ChangeKind::Insert, {}, NewRequest(list_, number, "12345678909")), number);
  ASSERT_FALSE(saved.IsError()) << ErrorOf(saved);

  const db::Row row = ClientRow(number);
  auto at = [&](const char* f) { return row[static_cast<std::size_t>(list_.IndexOf(f))]; };
  EXPECT_EQ(at("DSREFEAUDIT"), Variant("Pedido novo"));
  EXPECT_EQ(at("IDSTATUSAUDI"), Variant("1"));
  EXPECT_EQ(at("NRSUBLOTE"), Variant(" "));
  EXPECT_EQ(at("DTINCLAUDIT"), Variant::FromDateTime(kDay + 5 + db::EncodeTime(9, 15)));
  // 12345678909 is the registration number of F2, and the packet carried no supplier code at all.
  EXPECT_EQ(at("CDFORNECED"), Variant("F2")) << "the typed registration number finds the supplier";
  EXPECT_EQ(at("NMRAZSOCFORN"), Variant("José Produtor"));
  EXPECT_EQ(at("NMPRODUTO"), Variant("Farinha")) << "joined names come from their tables";
  EXPECT_EQ(at("NMOPERADOR"), Variant("Ana Qualidade"));
  EXPECT_TRUE(StoredValue(number, "NRTAREFA").IsNull());
  // The insert used number 7 without drawing another one, so the next request gets 8.
  EXPECT_EQ(Client().Call("GetPrxAuditoria", {"0001"}).result, Variant("0000000008"));
}

TEST_F(SaveOperations, NewRequestRefusals) {
  struct Case {
    const char* name;
    std::string besideNumber;              // the number sent beside the packet
    // Each change spoils one thing in a row that is otherwise good, so the refusal can be traced
    // to it.
    std::function<void(db::Row&)> change;  // applied to a good new row numbered 0000000007
    const char* message;                   // part of the refusal
  };
  // Fills list_ before the lambda below looks up fields in it.
  ClientRow("0000000001");
  auto field = [&](const char* f) { return static_cast<std::size_t>(list_.IndexOf(f)); };
  const Case cases[] = {
      {"number_already_stored", "0000000001", [&](db::Row& r) { r[field("NRAUDITORIA")] = Variant("0000000001"); },
       "O pedido 0000000001 já existe na filial 0001."},
      {"packet_names_another_number", "0000000007",
       [&](db::Row& r) { r[field("NRAUDITORIA")] = Variant("0000000009"); },
       "O pedido novo traz o número 0000000009, mas foi enviado para 0000000007"},
      {"no_request_date", "0000000007", [&](db::Row& r) { r[field("DTINCLAUDIT")] = Variant(); },
       "O pedido 0000000007 não tem data"},
      {"status_outside_the_codes", "0000000007", [&](db::Row& r) { r[field("IDSTATUSAUDI")] = Variant("7"); },
       "Situação do pedido inválida: \"7\""},
      {"supplier_number_not_registered", "0000000007",
       [&](db::Row& r) { r[field("NRINSJURFORN")] = Variant("99999999999"); }, "Fornecedor 99999999999 não cadastrado"},
  };
  // Compared once after the loop: a row left behind by one of the refused cases would show there.
  const Table before = Query("SELECT * FROM AUDITORIA ORDER BY NRAUDITORIA");
  for (const auto& c : cases) {
    db::Row row = NewRequest(list_, "0000000007", "");
    c.change(row);
    const auto r = Save(Delta(db::ChangeKind::Insert, {}, row), c.besideNumber);
    // A missing error counts as code 0, so an insert that wrongly succeeds fails this check
    // instead of reading an absent error.
    EXPECT_EQ(r.error ? r.error->code : 0, net::kErrOperationFailed) << c.name;
    // Only part of the text is compared, as some of the expected messages stop before the end of
    // the sentence.
    EXPECT_NE(ErrorOf(r).find(c.message), std::string::npos) << c.name << ": " << ErrorOf(r);
  }
  EXPECT_EQ(Query("SELECT * FROM AUDITORIA ORDER BY NRAUDITORIA"), before);
}

TEST_F(SaveOperations, ModifyWritesTheChangedStoredColumnsAndIgnoresJoinedAndSplitFields) {
  const auto r = Save(Edit("0000000001",
                           [&](db::Row& row) {
                             Set(row, "DSREFEAUDIT", "Descrição nova");
                             Set(row, "IDSTATUSAUDI", "3");
                             Set(row, "NMPRODUTO", "Nome editado no cliente");
                             // DATA is derived from DTINCLAUDIT. Moving it by forty days must
                             // leave the stored moment at 8:30 on kDay.
                             Set(row, "DATA", Variant::FromDateTime(kDay + 40));
                             Set(row, "NMSETOR", "Setor qualquer");
                           }),
                      "0000000001");
  ASSERT_FALSE(r.IsError()) << ErrorOf(r);
  EXPECT_EQ(StoredValue("0000000001", "DSREFEAUDIT"), Variant("Descrição nova"));
  EXPECT_EQ(StoredValue("0000000001", "IDSTATUSAUDI"), Variant("3"));
  EXPECT_EQ(StoredValue("0000000001", "DTINCLAUDIT").AsFloat(), kDay + db::EncodeTime(8, 30));
  // The edited name must reach neither the request nor the product table it was joined from.
  EXPECT_EQ(Query("SELECT NMPRODUTO FROM PRODUTO WHERE CDPRODUTO = 'P1'")[0][0], Variant("Farinha"));
  EXPECT_EQ(StoredValue("0000000002", "DSREFEAUDIT"), Variant("Pedido")) << "other requests untouched";
}

TEST_F(SaveOperations, StaleSaveIsRefusedAndChangesNothing) {
  struct Case {
    const char* name;
    const char* otherSave;  // what another user stored after this client read the request
    bool deleteIt;          // this client deletes instead of editing
    const char* message;
  };
  const char* const changed = "O pedido 0000000001 foi alterado por outro usuário. Atualize a lista e tente de novo.";
  const char* const removed = "O pedido 0000000001 foi excluído por outro usuário. Atualize a lista.";
  const Case cases[] = {
      {"status_changed", "UPDATE AUDITORIA SET IDSTATUSAUDI = '3' WHERE NRAUDITORIA = '0000000001'", false, changed},
      {"two_values_changed",
       "UPDATE AUDITORIA SET DSREFEAUDIT = 'Outra', DTFINPREVAUD = DTFINPREVAUD + 1 WHERE NRAUDITORIA = '0000000001'",
       false, changed},
      {"supplier_changed", "UPDATE AUDITORIA SET CDFORNECED = 'F2' WHERE NRAUDITORIA = '0000000001'", false, changed},
      {"blank_became_a_value", "UPDATE AUDITORIA SET CDEQUIPPRO = '0000000003' WHERE NRAUDITORIA = '0000000001'", false,
       changed},
      {"deleted", "DELETE FROM AUDITORIA WHERE NRAUDITORIA = '0000000001'", false, removed},
      {"delete_after_a_change", "UPDATE AUDITORIA SET VRAPRPRODAUD = 2.5 WHERE NRAUDITORIA = '0000000001'", true,
       changed},
      {"delete_after_a_delete", "DELETE FROM AUDITORIA WHERE NRAUDITORIA = '0000000001'", true, removed},
  };
  for (const auto& c : cases) {
    SetUp();
    db::Row original = ClientRow("0000000001");
    db::Row edited = original;
    Set(edited, "DSREFEAUDIT", "Minha descrição");
    RunScript(*Test().OpenDatabase(), c.otherSave);
    const Table before = Query("SELECT * FROM AUDITORIA ORDER BY NRAUDITORIA");
    const auto r = c.deleteIt ? SaveDeleteForm(Delta(db::ChangeKind::Delete, original, {}))
                              : Save(Delta(db::ChangeKind::Modify, original, edited), "0000000001");
    EXPECT_EQ(ErrorOf(r), c.message) << c.name;
    EXPECT_EQ(Query("SELECT * FROM AUDITORIA ORDER BY NRAUDITORIA"), before) << c.name;
  }
}

TEST_F(SaveOperations, ChangesOutsideTheStoredColumnsAreNoConflict) {
  db::Row original = ClientRow("0000000001");
  db::Row edited = original;
  Set(edited, "DSREFEAUDIT", "Minha descrição");
  RunScript(*Test().OpenDatabase(),
            "UPDATE PRODUTO SET NMPRODUTO = 'Farinha especial' WHERE CDPRODUTO = 'P1';"
            "UPDATE AUDITORIA SET NRTAREFA = '000009' WHERE NRAUDITORIA = '0000000001'");
  // Split fields and names travel as the client shows them; they are not compared.
  Set(original, "HORA", Variant::FromDateTime(0.1));
  Set(original, "NMOPERADOR", "Outro nome");
  const auto r = Save(Delta(db::ChangeKind::Modify, original, edited), "0000000001");
  EXPECT_FALSE(r.IsError()) << ErrorOf(r);
  EXPECT_EQ(StoredValue("0000000001", "DSREFEAUDIT"), Variant("Minha descrição"));
}

TEST_F(SaveOperations, PacketIsAppliedWholeOrNotAtAll) {
  db::Row first = ClientRow("0000000001"), firstEdited = first;
  db::Row second = ClientRow("0000000002"), secondEdited = second;
  Set(firstEdited, "DSREFEAUDIT", "Primeiro");
  Set(secondEdited, "DSREFEAUDIT", "Segundo");
  // Only the second request goes stale, so the first change in the packet could be applied if it
  // stood alone.
  RunScript(*Test().OpenDatabase(), "UPDATE AUDITORIA SET IDSTATUSAUDI = '3' WHERE NRAUDITORIA = '0000000002'");
  db::DeltaPacket delta = Delta(db::ChangeKind::Modify, first, firstEdited);
  delta.changes.push_back({db::ChangeKind::Modify, second, secondEdited});
  EXPECT_NE(ErrorOf(Save(delta, "0000000001")), "");
  // The first change is taken back, or was not written, because the second one is refused.
  EXPECT_EQ(StoredValue("0000000001", "DSREFEAUDIT"), Variant("Pedido"));
}

TEST_F(SaveOperations, TheRegistrationNumberDecidesTheSupplier) {
  struct Case {
    const char* name;
    const char* number;  // NRINSJURFORN as the client sends it
    const char* code;    // CDFORNECED as the client sends it
    // The number wins over the code: 12345678909 sent with F1 stores F2, and an empty number
    // stores NULL even though a code was sent.
    Variant stored;      // CDFORNECED stored afterwards
  };
  const Case cases[] = {
      {"typed_number_of_another_supplier", "12345678909", "F1", Variant("F2")},
      {"lookup_sets_number_and_code", "12345678909", "F2", Variant("F2")},
      {"number_cleared", "", "F1", Variant()},
      {"unchanged", "11222333000181", "F1", Variant("F1")},
  };
  for (const auto& c : cases) {
    SetUp();
    const db::DeltaPacket delta = Edit("0000000001", [&](db::Row& row) {
      Set(row, "NRINSJURFORN", c.number);
      Set(row, "CDFORNECED", c.code);
    });
    const auto r = Save(delta, "0000000001");
    ASSERT_FALSE(r.IsError()) << c.name << ": " << ErrorOf(r);
    EXPECT_EQ(StoredValue("0000000001", "CDFORNECED"), c.stored) << c.name;
    // The client merges what it sent; its next save starts from that row and is no conflict.
    db::Row merged = delta.changes[0].current, again = merged;
    // In the first case this row still says F1 while F2 is stored. The server must not take that
    // for another user's change, and must keep F2.
    Set(again, "DSREFEAUDIT", "Segunda gravação");
    const auto next = Save(Delta(db::ChangeKind::Modify, merged, again), "0000000001");
    EXPECT_FALSE(next.IsError()) << c.name << ": " << ErrorOf(next);
    EXPECT_EQ(StoredValue("0000000001", "CDFORNECED"), c.stored) << c.name << ", after the next save";
  }
  SetUp();
  // Here the number is not registered. The save is refused as a whole and F1 stays, rather than
  // the supplier being cleared.
  const auto unknown =
      Save(Edit("0000000001", [&](db::Row& row) { Set(row, "NRINSJURFORN", "99999999999"); }), "0000000001");
  EXPECT_EQ(ErrorOf(unknown), "Fornecedor 99999999999 não cadastrado; o pedido não foi gravado.");
  EXPECT_EQ(StoredValue("0000000001", "CDFORNECED"), Variant("F1"));
}

TEST_F(SaveOperations, DeleteFormRemovesTheRequestWithItsInspectionsAndItems) {
  // Gives the request an inspection and an item under it, so the delete has dependent rows at two
  // levels to remove.
  RunScript(*Test().OpenDatabase(), R"(
    INSERT INTO INSPECAO (CDINSPECAO, IDORIGINSPEC, CDARVINSPEC, CDNVINSPECAO, NMINSPECAO) VALUES
      ('I1', 'QUA', '01', '1', 'Físico-química'), ('I2', 'QUA', '0101', '2', 'Umidade');
    INSERT INTO INSPECAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDINSPCONC)
      VALUES ('0001', '0000000001', '001', 'I1', 'P');
    INSERT INTO ITEMINSAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO)
      VALUES ('0001', '0000000001', '001', 'I2');
  )");
  const auto r = SaveDeleteForm(Delta(db::ChangeKind::Delete, ClientRow("0000000001"), {}));
  ASSERT_FALSE(r.IsError()) << ErrorOf(r);
  EXPECT_TRUE(Stored("0000000001").empty());
  EXPECT_EQ(Query("SELECT COUNT(*) FROM INSPECAUDIT")[0][0].AsInt(), 0);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM ITEMINSAUDIT")[0][0].AsInt(), 0);
  // Five of the six requests remain, so the delete took only the one named.
  EXPECT_EQ(Query("SELECT COUNT(*) FROM AUDITORIA")[0][0].AsInt(), 5);
}

TEST_F(SaveOperations, ConclusionMovesTheLotStockToTheProductionWarehouse) {
  InspectionsDone();
  const double concluded = kDay + 3 + db::EncodeTime(16, 40);
  ASSERT_NEAR(concluded, kConcluded, 1e-9);
  const auto r = Save(Edit("0000000001",
                           [&](db::Row& row) {
                             Set(row, "IDSTATUSAUDI", "4");
                             Set(row, "DTFINREALAUD", Variant::FromDateTime(concluded));
                           }),
                      "0000000001", true, "P1", "L1", " ");
  ASSERT_FALSE(r.IsError()) << ErrorOf(r);
  EXPECT_EQ(StoredValue("0000000001", "IDSTATUSAUDI"), Variant("4"));
  EXPECT_EQ(Query("SELECT CDALMOXARIF, QTESTOQUE FROM ESTOQUE WHERE CDPRODUTO = 'P1' AND NRLOTEESTQ = 'L1'"
                  " ORDER BY CDALMOXARIF"),
            (Table{{"MP01", 0.0}, {"PR01", 125.0}}));
  EXPECT_EQ(Query("SELECT CDFILIAL, DTMOVESTQ, CDPRODUTO, NRLOTEESTQ, NRSUBLOTE, CDALMOXORIG, CDALMOXDEST, QTMOVESTQ,"
                  " DSREFMOVESTQ, CDOPERADOR, NRAUDITORIA FROM MOVESTOQUE"),
            (Table{{"0001", concluded, "P1", "L1", " ", "MP01", "PR01", 120.0,
                    "Lanc.Ref. Conclusão de inspeção. Nr Pedido: 0000000001", "000000000001", "0000000001"}}));
}

// The conclusion moment is the server's to derive: a client that sends another, or none, changes nothing.
TEST_F(SaveOperations, ConclusionIsDatedAtItsInspectionsLastConclusionWhateverTheClientSends) {
  InspectionsDone();
  Test().SetMoment(kDay + 4 + db::EncodeTime(9, 15, 42));
  for (const Variant& sent : {Variant(), Variant::FromDateTime(kDay + 9)}) {
    SetUp();
    InspectionsDone();
    const auto r = Save(Edit("0000000001",
                             [&](db::Row& row) {
                               Set(row, "IDSTATUSAUDI", "4");
                               Set(row, "DTFINREALAUD", sent);
                             }),
                        "0000000001", true, "P1", "L1", " ");
    ASSERT_FALSE(r.IsError()) << ErrorOf(r);
    EXPECT_EQ(Query("SELECT DTMOVESTQ FROM MOVESTOQUE"), (Table{{kConcluded}}));
    EXPECT_EQ(Query("SELECT DTFINREALAUD FROM AUDITORIA WHERE NRAUDITORIA = '0000000001'"), (Table{{kConcluded}}));
  }
}

TEST_F(SaveOperations, ConclusionOfAWholeLotMovesEverySubLotAndOfASubLotOnlyThatOne) {
  struct Case {
    const char* name;
    const char* subLot;  // of the request and the save
    // A blank sub-lot stands for the whole lot, so L2 gives two movements, 30 and 20. Naming 002
    // moves its 20 alone.
    Table moved;         // (sub-lot, quantity) of the movements
  };
  const Case cases[] = {
      {"whole_lot", " ", {{"001", 30.0}, {"002", 20.0}}},
      {"one_sub_lot", "002", {{"002", 20.0}}},
  };
  for (const auto& c : cases) {
    SetUp();
    InspectionsDone();
    // Done before Edit reads the request, so the packet's original already holds this sub-lot and
    // the save is not stale.
    Test().OpenDatabase()->Execute("UPDATE AUDITORIA SET NRSUBLOTE = ? WHERE NRAUDITORIA = '0000000002'", {c.subLot});
    const auto r = Save(Edit("0000000002", [&](db::Row& row) { Set(row, "IDSTATUSAUDI", "4"); }), "0000000002", true,
                        "P1", "L2", c.subLot);
    ASSERT_FALSE(r.IsError()) << c.name << ": " << ErrorOf(r);
    EXPECT_EQ(Query("SELECT NRSUBLOTE, QTMOVESTQ FROM MOVESTOQUE ORDER BY NRSUBLOTE"), c.moved) << c.name;
    // PR01 held nothing of L2 before, so its stock must equal what the movements add up to: 50 for
    // the whole lot, 20 for the one sub-lot.
    EXPECT_EQ(Query("SELECT SUM(QTESTOQUE) FROM ESTOQUE WHERE CDALMOXARIF = 'PR01' AND NRLOTEESTQ = 'L2'")[0][0],
              Query("SELECT SUM(QTMOVESTQ) FROM MOVESTOQUE")[0][0])
        << c.name;
  }
}

TEST_F(SaveOperations, ConclusionWithoutStockOrWarehouseIsRefusedAndNothingMoves) {
  struct Case {
    const char* name;
    const char* number;   // the request concluded (see the fixture)
    const char* product;  // as the save sends it
    const char* lot;
    // P3 has no production warehouse at all, while P4 names PR09, which is not registered; both
    // lead to the same text.
    std::string message;  // the text the client gave, with the warehouse in place of %s
  };
  const Case cases[] = {
      {"no_stock_left", "0000000003", "P1", "L3",
       "Não existe quantidade em estoque para o produto no almoxarifado MP01. Transferência de estoque não foi "
       "realizada."},
      {"no_origin_warehouse", "0000000004", "P2", "L1", kOrigin},
      {"no_destination_warehouse", "0000000005", "P3", "L1", kDestination},
      {"destination_not_registered", "0000000006", "P4", "L1", kDestination},
  };
  // Once is enough: each case concludes a different request, and a refused save leaves the data as
  // it was, so the fixture is not rebuilt.
  InspectionsDone();
  for (const auto& c : cases) {
    // Taken anew for each case, so that a difference is reported under the case that caused it.
    const Table request = Stored(c.number), stock = Stock();
    const auto r = Save(Edit(c.number, [&](db::Row& row) { Set(row, "IDSTATUSAUDI", "4"); }), c.number, true, c.product,
                        c.lot, " ");
    EXPECT_EQ(ErrorOf(r), c.message) << c.name;
    // The status change and the transfer succeed or fail together.
    EXPECT_EQ(Stored(c.number), request) << c.name << ": the request is not concluded either";
    EXPECT_EQ(Stock(), stock) << c.name;
    EXPECT_TRUE(Movements().empty()) << c.name;
  }
}

TEST_F(SaveOperations, NextNumberIsTenDigitsAndANewRequestTakesOnlyANumberHandedOut) {
  EXPECT_EQ(Client().Call("GetPrxAuditoria", {"0001"}).result, Variant("0000000007"));
  // Two numbers are now handed out, 7 and 8, and neither has been used yet.
  EXPECT_EQ(Client().Call("GetPrxAuditoria", {"0001"}).result, Variant("0000000008"));
  // A number the sequence has not reached is refused, so one insert cannot exhaust the branch.
  ClientRow("0000000001");
  // The sequence stands at 8. The first two numbers lie beyond it, and the last is also not padded
  // to ten digits; the three get the same refusal.
  for (const char* number : {"0000000050", "9999999999", "50"})
    EXPECT_EQ(ErrorOf(Save(Delta(db::ChangeKind::Insert, {}, NewRequest(list_, number, "")), number)),
              "O número de pedido " + std::string(number) +
                  " ainda não foi dado pelo servidor na filial 0001; peça um número novo. Nada foi gravado.");
  EXPECT_TRUE(Stored("0000000050").empty());
  // A number that was handed out may be used although 7 was skipped, and doing so does not move
  // the sequence: the next is 9.
  ASSERT_FALSE(Save(Delta(db::ChangeKind::Insert, {}, NewRequest(list_, "0000000008", "")), "0000000008").IsError());
  EXPECT_EQ(Client().Call("GetPrxAuditoria", {"0001"}).result, Variant("0000000009"));
  // A branch other than that of the session is refused before a number is drawn for it.
  EXPECT_EQ(ErrorOf(Client().Call("GetPrxAuditoria", {"0099"})),
            "A filial 0099 não é a filial da sessão (0001); GetPrxAuditoria não foi executada.");
  // Sets the counter to the largest ten-digit number, after which the server reports that the
  // numbers have run out.
  RunScript(*Test().OpenDatabase(), "UPDATE SEQAUDITORIA SET NRULTAUDIT = 9999999999");
  EXPECT_EQ(ErrorOf(Client().Call("GetPrxAuditoria", {"0001"})), "Os números de pedido da filial 0001 se esgotaram.");
}

TEST_F(SaveOperations, TwoClientsAskingAtOnceNeverGetTheSameNumber) {
  constexpr int kEach = 25;
  std::vector<std::string> got[2];
  std::vector<std::thread> clients;
  // The pointer to the vector is captured by value, so each thread keeps writing to its own list
  // after the loop has moved on, and no lock is needed.
  for (auto& numbers : got)
    clients.emplace_back([&, out = &numbers] {
      // Each thread opens its own client, so the calls can overlap on the server.
      auto client = Test().NewClient();
      for (int i = 0; i < kEach; ++i) {
        const auto r = client->Call("GetPrxAuditoria", {"0001"});
        // An error is stored as text, so it shows up in the length check below with its message.
        out->push_back(r.IsError() ? "erro: " + ErrorOf(r) : r.result.AsString());
      }
    });
  // The lists may be read only after both threads have ended.
  for (auto& t : clients) t.join();
  std::set<std::string> all;
  for (const auto& numbers : got)
    for (const auto& n : numbers) {
      EXPECT_EQ(n.size(), 10u) << n;
      all.insert(n);
    }
  // The set drops duplicates, so 50 entries mean that the 50 answers were different.
  EXPECT_EQ(all.size(), 2u * kEach);
  // Numbering starts after 6, so fifty numbers end at 56 and leave no gap. Because the texts have
  // equal length, the last in text order is also the highest number.
  EXPECT_EQ(*all.rbegin(), "0000000056");
}

}  // namespace
}  // namespace server
