#include "server/ItemSaveOperations.h"

#include <gtest/gtest.h>

#include <functional>

#include "OperationCalls.h"
#include "ServerFixture.h"

namespace server {
namespace {

using servertest::RunScript;

using db::Variant;
using servertest::Column;
using servertest::ErrorOf;
using servertest::FieldNames;
using servertest::PacketOf;
using Strings = std::vector<std::string>;
using Table = std::vector<std::vector<Variant>>;

// Request 1 with request inspections 001 (inspection G1, tree "0101") and 002 (G2, "0102"). Below G1: A
// (measured value, answers 00001 and 00002, item of 001) and B (standard answer with a default limit, no
// item yet); below G2: C (item of 002). M is a quality-tree code of the maintenance origin.
class ItemSaveOperations : public servertest::ServerFixture {
 protected:
  void SetUp() override {
    SetUpWithRows(R"(
      INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES ('0001', 'Matriz');
      INSERT INTO OPERADOR (CDOPERADOR, CDFILIAL, NMOPERADOR) VALUES ('000000000001', '0001', 'Ana'), ('000000000002', '0001', 'Bia');
      INSERT INTO INSPECAO (CDINSPECAO, IDORIGINSPEC, CDARVINSPEC, CDNVINSPECAO, NMINSPECAO, IDTPRESPINSP, DSLIMIINSP) VALUES
        ('G1', 'QUA', '0101', '2', 'Físico-química', NULL, NULL), ('G2', 'QUA', '0102', '2', 'Sensorial', NULL, NULL),
        ('A', 'QUA', '0101001', '3', 'Umidade', 'VALR', NULL), ('B', 'QUA', '0101002', '3', 'Cor', 'TEXT', 'Sem manchas'),
        ('C', 'QUA', '0102001', '3', 'Sabor', 'TEXT', NULL), ('M', 'MAN', '0101003', '3', 'Óleo', 'TEXT', NULL);
      INSERT INTO RESPOSINSPEC (CDINSPECAO, CDRESPINSPEC, NMRESPINSPEC, IDFAIXRESINS, VRINIFAIXRES, VRFINFAIXRES,
                                VRPONTRESINS) VALUES
        ('A', '00001', 'Ideal', '=', 12, 14, 0), ('A', '00002', 'Alta', '>', 14, 14, 2),
        ('B', '00001', 'Branca', NULL, NULL, NULL, 0);
      INSERT INTO AUDITORIA (CDFILIAL, NRAUDITORIA, DTINCLAUDIT) VALUES ('0001', '0000000001', 46000);
      INSERT INTO INSPECAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDINSPCONC) VALUES
        ('0001', '0000000001', '001', 'G1', 'S'), ('0001', '0000000001', '002', 'G2', 'P');
      INSERT INTO ITEMINSAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, CDRESPINSPEC, CDOPERADOR, IDOPCACEITIN,
                                VRRESPINSAUD, DSOBSINSAUDI) VALUES
        ('0001', '0000000001', '001', 'A', '00001', '000000000001', 'S', 12.5, NULL),
        ('0001', '0000000001', '002', 'C', NULL, NULL, 'P', NULL, NULL);
    )");
  }

  // The items of a request inspection as the client holds them.
  db::DataPacket Items(const char* number) {
    // Replaces items_ at each call. At and Save go by its field list, so this has to run first;
    // the returned copy leaves the caller free to read another list.
    items_ = PacketOf(Client().Call("GetItemInsAudit", {"0001", "0000000001", number}));
    return items_;
  }
  // Reads the list anew each time, so the row is a fresh original for a modify or delete.
  db::Row ItemRow(const char* number, const char* inspection) {
    // The loop range is a member of the returned packet, which keeps that temporary alive for the
    // whole loop. The call also fills items_ before At is used in the body.
    for (const auto& row : Items(number).rows)
      if (row[At("CDINSPECAO")].AsString() == inspection) return row;
    ADD_FAILURE() << "no item " << inspection << " in " << number;
    return db::Row(items_.fields.size());
  }
  // IndexOf gives a negative value for an unknown field. The cast would turn that into a huge
  // index, which is why the name is checked first, although the check does not stop the test.
  std::size_t At(const char* field) {
    EXPECT_GE(items_.IndexOf(field), 0) << field;
    return static_cast<std::size_t>(items_.IndexOf(field));
  }
  // A new item as the grid posts it: the key, the inspection's fields the lookup copied, pending.
  db::Row NewItem(const char* number, const char* inspection) {
    // Called for its effect on items_, which sizes the row and serves At. It works for a number
    // that is not stored too, as the cases with 009 need.
    Items(number);
    db::Row row(items_.fields.size());
    row[At("CDFILIAL")] = "0001";
    row[At("NRAUDITORIA")] = "0000000001";
    row[At("NRINSPECAUDI")] = number;
    row[At("CDINSPECAO")] = inspection;
    row[At("NMINSPECAO")] = "Nome que o servidor não grava";
    row[At("IDOPCACEITIN")] = "P";
    row[At("CDOPERADOR")] = "000000000002";
    return row;
  }
  net::RpcResponse Save(std::vector<db::RowChange> changes) {
    // All changes share one field list, so the rows must have been built from the same layout as
    // items_ has now.
    const db::DeltaPacket delta{items_.fields, std::move(changes)};
    return Client().Call("SetItemInsAudit", {Variant::FromBytes(db::EncodeDeltaPacket(delta))});
  }
  net::RpcResponse Insert(const db::Row& row) { return Save({{db::ChangeKind::Insert, {}, row}}); }
  net::RpcResponse Modify(const db::Row& original, const db::Row& current) {
    return Save({{db::ChangeKind::Modify, original, current}});
  }
  // A delete carries the original alone; the server compares it with the stored item before
  // removing it.
  net::RpcResponse Delete(const db::Row& original) { return Save({{db::ChangeKind::Delete, original, {}}}); }

  Table Query(const std::string& sql) { return Test().OpenDatabase()->Query(sql); }
  // Covers every item of both request inspections and every column, in a fixed order, so two
  // results can be compared as a whole.
  Table Stored() { return Query("SELECT * FROM ITEMINSAUDIT ORDER BY NRINSPECAUDI, CDINSPECAO"); }

  db::DataPacket items_;
};

TEST_F(ItemSaveOperations, InsertModifyAndDeleteWriteOnlyTheItemsStoredColumns) {
  // The row carries no DSLIMIINSP. The text "Sem manchas" found after the insert is copied by the
  // server from inspection B.
  db::Row added = NewItem("001", "B");
  added[At("CDRESPINSPEC")] = "00001";
  added[At("IDOPCACEITIN")] = "S";
  const auto inserted = Insert(added);
  ASSERT_FALSE(inserted.IsError()) << ErrorOf(inserted);
  EXPECT_EQ(
      Query("SELECT CDRESPINSPEC, CDOPERADOR, IDOPCACEITIN, VRRESPINSAUD, DSOBSINSAUDI, DSLIMIINSP FROM ITEMINSAUDIT "
            "WHERE CDINSPECAO = 'B'"),
      (Table{{"00001", "000000000002", "S", Variant(), Variant(), "Sem manchas"}}))
      << "the new item takes its inspection's limit description, and the operator who answered";
  // The client holds what it sent: saving the item again from there is no conflict.
  db::Row again = added;
  // As an original, added still has a null limit where the database now holds "Sem manchas"; the
  // modify has to pass in spite of that difference.
  again[At("VRRESPINSAUD")] = 3.5;
  ASSERT_FALSE(Modify(added, again).IsError());
  // Starts from the row just saved, so that the unknown operator is the one reason left for a
  // refusal.
  db::Row stranger = again;
  stranger[At("CDOPERADOR")] = "999999999999";
  EXPECT_EQ(ErrorOf(Modify(again, stranger)),
            "Operador 999999999999 não cadastrado para o item \"Cor\" da inspeção 001 do pedido 0000000001; o item "
            "não foi gravado.");
  // The client posted another NMINSPECAO with the item; the inspection's own name must not be
  // overwritten by it.
  EXPECT_EQ(Query("SELECT NMINSPECAO FROM INSPECAO WHERE CDINSPECAO = 'B'"), (Table{{"Cor"}}));

  const db::Row original = ItemRow("001", "A");
  db::Row edited = original;
  edited[At("CDRESPINSPEC")] = "00002";
  // The posted name contradicts the new code 00002, whose stored name is Alta. Reading Alta back
  // shows that the code is saved and the name is looked up.
  edited[At("NMRESPINSPEC")] = "Nome do cliente";
  edited[At("IDOPCACEITIN")] = "N";
  edited[At("VRRESPINSAUD")] = 14.25;
  edited[At("DSOBSINSAUDI")] = "Amostra úmida";
  const auto modified = Modify(original, edited);
  ASSERT_FALSE(modified.IsError()) << ErrorOf(modified);
  // Read back through the server rather than by query, so that the next modify also has a valid
  // original.
  const db::Row reread = ItemRow("001", "A");
  EXPECT_EQ(reread[At("CDRESPINSPEC")], Variant("00002"));
  EXPECT_EQ(reread[At("NMRESPINSPEC")], Variant("Alta")) << "names come from their tables";
  EXPECT_EQ(reread[At("IDOPCACEITIN")], Variant("N"));
  EXPECT_EQ(reread[At("VRRESPINSAUD")], Variant(14.25));
  EXPECT_EQ(reread[At("DSOBSINSAUDI")], Variant("Amostra úmida"));

  // A cleared value and answer leave the item pending without an answer.
  db::Row cleared = reread;
  // An empty text for the answer has to be stored as null, just like the null value below it; the
  // query finds null in both columns.
  cleared[At("CDRESPINSPEC")] = "";
  cleared[At("VRRESPINSAUD")] = Variant();
  cleared[At("IDOPCACEITIN")] = "P";
  ASSERT_FALSE(Modify(reread, cleared).IsError());
  EXPECT_EQ(Query("SELECT CDRESPINSPEC, VRRESPINSAUD, IDOPCACEITIN FROM ITEMINSAUDIT WHERE CDINSPECAO = 'A'"),
            (Table{{Variant(), Variant(), "P"}}));

  // The item was saved twice since it was added, so the original is read again; an older row would
  // be refused as stale.
  const auto removed = Delete(ItemRow("001", "B"));
  ASSERT_FALSE(removed.IsError()) << ErrorOf(removed);
  EXPECT_EQ(Column(Items("001"), "CDINSPECAO"), (Strings{"A"}));
  EXPECT_EQ(Column(Items("002"), "CDINSPECAO"), (Strings{"C"})) << "other request inspections untouched";
  EXPECT_EQ(Query("SELECT IDINSPCONC FROM INSPECAUDIT ORDER BY NRINSPECAUDI"), (Table{{"S"}, {"P"}}))
      << "reopening the request inspection is the client's own save";
}

TEST_F(ItemSaveOperations, RefusedChangesLeaveEveryItemAsItWas) {
  struct Case {
    const char* name;
    std::function<net::RpcResponse()> save;
    const char* message;  // part of the refusal
  };
  // Both builders return a function instead of a response, so that no row is read or saved until
  // the loop reaches the case. The arguments are captured by copy because they are used after the
  // builder has returned.
  auto insertWith = [this](const char* number, const char* inspection, const std::function<void(db::Row&)>& change) {
    return [=, this] {
      db::Row row = NewItem(number, inspection);
      change(row);
      return Insert(row);
    };
  };
  // Changes a single field of a fresh row of A, so the refusal can be traced to that field.
  auto editA = [this](const char* field, const char* value) {
    return [=, this] {
      const db::Row original = ItemRow("001", "A");
      db::Row edited = original;
      edited[At(field)] = value;
      return Modify(original, edited);
    };
  };
  auto none = [](db::Row&) {};
  // The inserts start from a row that would be accepted for B under 001, and each case spoils one
  // thing. M has the tree code 0101003, directly below 0101, and fails for its origin alone;
  // answer 00002 exists, but for A and not for B. A blank text counts as empty, as the case with a
  // blank branch and the one with a cleared acceptance show.
  const Case cases[] = {
      {"request_inspection_not_stored", insertWith("009", "B", none),
       "A inspeção 009 do pedido 0000000001 não existe; atualize a lista. O item não foi gravado."},
      {"request_not_stored", insertWith("001", "B", [this](db::Row& r) { r[At("NRAUDITORIA")] = "0000000099"; }),
       "A inspeção 001 do pedido 0000000099 não existe"},
      {"inspection_not_registered", insertWith("001", "Q", none), "Inspeção Q não cadastrada"},
      {"inspection_under_another_request_inspection", insertWith("001", "C", none),
       "A inspeção \"Sabor\" não fica logo abaixo da inspeção 001 do pedido 0000000001; o item não foi gravado."},
      {"inspection_of_the_level_above", insertWith("001", "G1", none), "não fica logo abaixo"},
      {"inspection_of_another_origin", insertWith("001", "M", none), "não fica logo abaixo"},
      {"item_already_stored", insertWith("001", "A", none),
       "O item \"Umidade\" da inspeção 001 do pedido 0000000001 já existe"},
      {"acceptance_outside_the_codes", insertWith("001", "B", [this](db::Row& r) { r[At("IDOPCACEITIN")] = "X"; }),
       "Situação \"X\" inválida para o item \"Cor\""},
      {"answer_of_another_inspection", insertWith("001", "B", [this](db::Row& r) { r[At("CDRESPINSPEC")] = "00002"; }),
       "A resposta 00002 não é da inspeção do item \"Cor\""},
      {"no_key", insertWith("001", "B", [this](db::Row& r) { r[At("CDFILIAL")] = " "; }), "O item não traz filial"},
      {"key_changed", editA("CDINSPECAO", "B"), "não pode mudar de inspeção"},
      {"acceptance_cleared", editA("IDOPCACEITIN", " "), "Situação \"\" inválida"},
      {"answer_of_another_inspection_on_modify", editA("CDRESPINSPEC", "00003"), "A resposta 00003 não é da inspeção"},
      {"second_change_refused_first_kept_back",
       [this] {
         // The first change is valid and comes before the bad one. If changes were kept one by
         // one, DSOBSINSAUDI would hold "Gravaria" after the refusal.
         const db::Row original = ItemRow("001", "A");
         db::Row edited = original;
         edited[At("DSOBSINSAUDI")] = "Gravaria";
         db::Row bad = NewItem("009", "B");
         return Save({{db::ChangeKind::Modify, original, edited}, {db::ChangeKind::Insert, {}, bad}});
       },
       "A inspeção 009"},
  };
  // Taken once for the whole table: since no case may change anything, every case must leave this
  // same state for the next.
  const Table before = Stored();
  for (const Case& c : cases) {
    const auto r = c.save();
    // A response without an error counts as code 0, so a save that wrongly succeeds fails here
    // instead of reading an absent error.
    EXPECT_EQ(r.error ? r.error->code : 0, net::kErrOperationFailed) << c.name;
    // Several expected texts are only part of the message, so this looks for them anywhere in it.
    EXPECT_NE(ErrorOf(r).find(c.message), std::string::npos) << c.name << ": " << ErrorOf(r);
    EXPECT_EQ(Stored(), before) << c.name;
  }
}

TEST_F(ItemSaveOperations, StaleSaveIsRefusedAndChangesNothing) {
  struct Case {
    const char* name;
    const char* otherSave;  // what another user stored after this client read the item
    bool deleteIt;          // this client deletes instead of editing
    const char* message;
  };
  // The messages tell apart an item that was changed, an item that was deleted and a request
  // inspection that is gone. The last one wins even when the item row itself is still stored.
  const char* const changed =
      "O item \"Umidade\" da inspeção 001 do pedido 0000000001 foi alterado por outro usuário. Atualize a lista e "
      "tente de novo.";
  const char* const removed =
      "O item \"Umidade\" da inspeção 001 do pedido 0000000001 foi excluído por outro usuário. Atualize a lista.";
  const char* const gone = "A inspeção 001 do pedido 0000000001 não existe; atualize a lista. O item não foi gravado.";
  // Each case changes one stored thing. The value case moves 12.5 to 12.501, so a difference of
  // 0.001 is already a conflict, and the blank case checks that null and a text are not taken as
  // equal. A delete is held to the same comparison: another operator on the item is enough to
  // refuse it.
  const Case cases[] = {
      {"answer_changed", "UPDATE ITEMINSAUDIT SET CDRESPINSPEC = '00002' WHERE CDINSPECAO = 'A'", false, changed},
      {"value_changed", "UPDATE ITEMINSAUDIT SET VRRESPINSAUD = 12.501 WHERE CDINSPECAO = 'A'", false, changed},
      {"blank_became_a_text", "UPDATE ITEMINSAUDIT SET DSOBSINSAUDI = 'Outro' WHERE CDINSPECAO = 'A'", false, changed},
      {"operator_changed", "UPDATE ITEMINSAUDIT SET CDOPERADOR = '000000000002' WHERE CDINSPECAO = 'A'", true, changed},
      {"item_deleted", "DELETE FROM ITEMINSAUDIT WHERE CDINSPECAO = 'A'", false, removed},
      {"item_deleted_before_a_delete", "DELETE FROM ITEMINSAUDIT WHERE CDINSPECAO = 'A'", true, removed},
      {"request_inspection_deleted", "DELETE FROM INSPECAUDIT WHERE NRINSPECAUDI = '001'", false, gone},
  };
  for (const Case& c : cases) {
    // Repeats the set-up because the cases destroy what they need: after item_deleted there would
    // be no item A for the next one to read.
    SetUp();
    // The order of steps is the point of the test: the row is read, then the other user saves,
    // then this client saves from the outdated row.
    const db::Row original = ItemRow("001", "A");
    db::Row edited = original;
    edited[At("VRRESPINSAUD")] = 13.0;
    RunScript(*Test().OpenDatabase(), c.otherSave);
    // Taken after the other user's statement, so a refusal that undid that user's work would fail
    // as well.
    const Table before = Stored();
    const auto r = c.deleteIt ? Delete(original) : Modify(original, edited);
    EXPECT_EQ(ErrorOf(r), c.message) << c.name;
    EXPECT_EQ(Stored(), before) << c.name;
  }
}

TEST_F(ItemSaveOperations, WhatTheClientReadsBesideTheStoredValuesIsNoConflict) {
  // Someone renames the inspection and its answer: joined names are not compared.
  RunScript(*Test().OpenDatabase(), 
      "INSERT INTO ITEMINSAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDOPCACEITIN)"
      " VALUES ('0001', '0000000001', '001', 'B', 'P')");
  // B is stored without a limit of its own, so the limit in this row comes from the inspection and
  // has no counterpart in the item's column.
  const db::Row original = ItemRow("001", "B");
  ASSERT_EQ(original[At("DSLIMIINSP")], Variant("Sem manchas")) << "the inspection's limit, not stored on the item";
  // There is no WHERE, so all inspections change. The row held by the client now disagrees with
  // the database in NMINSPECAO and DSLIMIINSP, and neither may be taken for a conflict.
  RunScript(*Test().OpenDatabase(), "UPDATE INSPECAO SET NMINSPECAO = 'Cor do produto', DSLIMIINSP = 'Outro limite'");
  db::Row typed = original;
  typed[At("CDRESPINSPEC")] = "00001";
  typed[At("IDOPCACEITIN")] = "S";
  // The original says "P" with two blanks while "P" is stored; trailing blanks must be ignored in
  // the comparison.
  db::Row padded = original;
  padded[At("IDOPCACEITIN")] = "P  ";  // a fixed-width text read with its blanks
  const auto r = Modify(padded, typed);
  ASSERT_FALSE(r.IsError()) << ErrorOf(r);
  // The limit is still null: a modify does not write the inherited text "Sem manchas" onto the
  // item, whereas an insert copies the limit of the inspection.
  EXPECT_EQ(Query("SELECT CDRESPINSPEC, IDOPCACEITIN, DSLIMIINSP FROM ITEMINSAUDIT WHERE CDINSPECAO = 'B'"),
            (Table{{"00001", "S", Variant()}}));
}

TEST_F(ItemSaveOperations, VdInspUltNivFindsTheInspectionAmongTheItemsOfOneRequestInspection) {
  // The tree code 0101001 belongs to inspection A, which is an item of 001, so exactly one row
  // comes back.
  const auto p = PacketOf(Client().Call("GetVdInspUltNiv", {"0001", "0000000001", "001", "0101001"}));
  EXPECT_EQ(FieldNames(p), (Strings{"CDINSPECAO", "NMINSPECAO"}));
  EXPECT_EQ(p.rows, (std::vector<db::Row>{{"A", "Umidade"}}));
  struct Case {
    const char* request;
    const char* number;
    const char* tree;
  };
  // One part of the key is wrong or blank in each row. A lookup that left out the request, the
  // number or the link to the stored items would find something for one of them.
  const Case none[] = {{"0000000001", "001", "0101002"},  // an inspection that is not an item yet
                       {"0000000001", "002", "0101001"},  // an item of another request inspection
                       {"0000000002", "001", "0101001"},  // another request
                       {"0000000001", "001", ""}};
  for (const Case& c : none)
    EXPECT_TRUE(PacketOf(Client().Call("GetVdInspUltNiv", {"0001", c.request, c.number, c.tree})).rows.empty())
        << c.request << " " << c.number << " " << c.tree;
}

}  // namespace
}  // namespace server
