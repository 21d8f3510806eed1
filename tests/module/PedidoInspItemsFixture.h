#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PedidoInspInspecFixture.h"

namespace moduletest {

// Items of known shape under the request inspection "0901" (CDINSPECAO 9900), planted in the demo
// database: measured items with an "=" 10-20 answer, a ">" 20 one, a "<" 5 one, overlapping ranges
// (0-10 score 1 before 10-20 score 2), scores 0, 1, 1.5 and 2, and no answers at all; a standard-answer
// item (scores 0, 1, 2); an informed item without sample type; a sampled one whose plan takes 8
// samples and accepts 1; a sampled one whose type has no plan. "0901011" is of the level but no
// item yet; "0902001" lies under another request inspection.
class PedidoInspItemsFixture : public PedidoInspInspecFixture {
 protected:
  void SetUp() override {
    PedidoInspInspecFixture::SetUp();
    for (const char* op : {"SetItemInsAudit", "GetPesqResp", "GetVerifItemAudit", "GetResultado"})
      spy_.Wrap(Server().Server().Operations(), op);
    servertest::RunScript(Db(), R"(
      INSERT INTO TIPOAMOSTRA (CDTIPOAMOS, NMTIPOAMOS) VALUES ('T08', 'Plano de oito'), ('TNP', 'Sem plano');
      INSERT INTO PLANAMOS (CDTIPOAMOS, QTLOTEINIAMO, QTLOTEFINAMO, QTAMOSTRAS, QTNCONFACEIT) VALUES
        ('T08', 1, 999999999, 8, 1);
      INSERT INTO INSPECAO (CDINSPECAO, IDORIGINSPEC, CDARVINSPEC, CDNVINSPECAO, NMINSPECAO, IDSITINSPEC, IDTPRESPINSP,
                            CDTIPOAMOS, DSLIMIINSP, TXDESCINSPEC) VALUES
        ('9900', 'QUA', '0901', '2', 'Avaliação de teste', 'A', NULL, NULL, NULL, NULL),
        ('9901', 'QUA', '0901001', '3', 'Faixa de 10 a 20', 'A', 'VALR', NULL, NULL, 'Medir em duplicata.'),
        ('9902', 'QUA', '0901002', '3', 'Acima de 20', 'A', 'VALR', NULL, NULL, NULL),
        ('9903', 'QUA', '0901003', '3', 'Abaixo de 5', 'A', 'VALR', NULL, NULL, NULL),
        ('9904', 'QUA', '0901004', '3', 'Faixas sobrepostas', 'A', 'VALR', NULL, NULL, NULL),
        ('9905', 'QUA', '0901005', '3', 'Pontuações', 'A', 'VALR', NULL, NULL, NULL),
        ('9906', 'QUA', '0901006', '3', 'Sem respostas', 'A', 'VALR', NULL, NULL, NULL),
        ('9907', 'QUA', '0901007', '3', 'Cor', 'A', 'TEXT', NULL, NULL, NULL),
        ('9908', 'QUA', '0901008', '3', 'Observações', 'A', 'NADA', NULL, NULL, NULL),
        ('9909', 'QUA', '0901009', '3', 'Amostragem', 'A', 'NADA', 'T08', NULL, NULL),
        ('9910', 'QUA', '0901010', '3', 'Amostragem sem plano', 'A', 'NADA', 'TNP', 'Sem furos nem rasgos visíveis', NULL),
        ('9911', 'QUA', '0901011', '3', 'Ainda não é item', 'A', 'TEXT', NULL, NULL, NULL),
        ('9920', 'QUA', '0902', '2', 'Outra avaliação', 'A', NULL, NULL, NULL, NULL),
        ('9921', 'QUA', '0902001', '3', 'Item da outra', 'A', 'VALR', NULL, NULL, NULL);
      INSERT INTO RESPOSINSPEC (CDINSPECAO, CDRESPINSPEC, NMRESPINSPEC, IDFAIXRESINS, VRINIFAIXRES, VRFINFAIXRES,
                                VRPONTRESINS) VALUES
        ('9901', '00001', 'Dentro da faixa', '=', 10, 20, 0),
        ('9902', '00001', 'Acima do limite', '>', 20, 20, 2),
        ('9903', '00001', 'Abaixo do limite', '<', 5, 5, 1),
        ('9904', '00001', 'Primeira faixa', '=', 0, 10, 1), ('9904', '00002', 'Segunda faixa', '=', 10, 20, 2),
        ('9905', '00001', 'Nota 0', '=', 0, 1, 0), ('9905', '00002', 'Nota 1', '=', 1.01, 2, 1),
        ('9905', '00003', 'Nota 1,5', '=', 2.01, 3, 1.5), ('9905', '00004', 'Nota 2', '=', 3.01, 4, 2),
        ('9907', '00001', 'Branca', NULL, NULL, NULL, 0), ('9907', '00002', 'Creme', NULL, NULL, NULL, 1),
        ('9907', '00003', 'Escura', NULL, NULL, NULL, 2),
        ('9909', '00001', 'Lote aprovado', NULL, NULL, NULL, 0), ('9909', '00002', 'Aprovado com ressalva', NULL, NULL, NULL, 1),
        ('9909', '00003', 'Lote reprovado', NULL, NULL, NULL, 2);
    )");
  }

  // A request (on its own lot when `lot` is given) with request inspection "001" of 0901, started at
  // 09:00 and concluded at 11:30 as `conclusion` says ('P': open, no end), with the items of `items`
  // (CDINSPECAO and acceptance).
  std::string PlantItems(const std::string& lot, char conclusion,
                         const std::vector<std::pair<std::string, char>>& items) {
    PlantedRequest r;
    r.lot = lot;
    const std::string number = Plant(r);
    const db::Variant end = conclusion == 'P' ? db::Variant() : db::Variant(At(11, 30));
    Db().Execute(
        "INSERT INTO INSPECAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, DTINIRINSAUD, DTFINRINSAUD,"
        " IDINSPCONC, CDOPERADOR) VALUES ('0001', ?, '001', '9900', ?, ?, ?, ?)",
        {number, At(9, 0), end, std::string(1, conclusion), kOperator});
    for (const auto& [code, acceptance] : items)
      Db().Execute(
          "INSERT INTO ITEMINSAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDOPCACEITIN)"
          " VALUES ('0001', ?, '001', ?, ?)",
          {number, code, std::string(1, acceptance)});
    return number;
  }
  // Every item of 0901 but 9911, pending.
  std::string PlantAllItems(const std::string& lot = "LTITEM") {
    std::vector<std::pair<std::string, char>> items;
    for (int i = 1; i <= 10; ++i) items.push_back({"99" + std::string(i < 10 ? "0" : "") + std::to_string(i), 'P'});
    return PlantItems(lot, 'P', items);
  }

  db::TClientDataSet& Items() { return Window().cdsItemInsAudit; }
  std::string Item(const char* field) { return Items().FieldByName(field).AsString(); }
  // The grid row of the item of that inspection code; -1 when it is not listed.
  int RowOf(const std::string& code) {
    for (int row = 0; row < Items().DisplayRowCount(); ++row) {
      std::string at;
      Items().WithDisplayRow(row, [&] { at = Items().FieldByName("CDINSPECAO").AsString(); });
      if (at == code) return row;
    }
    return -1;
  }
  bool GoToItem(const std::string& code) { return Robot().GridRow("dbgItem", RowOf(code)); }
  // Types into a column of the item grid and leaves it for another, as a person does.
  bool TypeItem(const char* field, const std::string& text, const char* next = "CDOPERADOR") {
    return Robot().GridColumn("dbgItem", field) && Robot().GridType("dbgItem", text) &&
           Robot().GridColumn("dbgItem", next);
  }
  std::string ItemColumn() {
    ui::TDBGrid& grid = Window().dbgItem;
    return grid.Focused() && grid.SelectedField() ? grid.SelectedField()->FieldName : std::string();
  }
  std::string StoredItem(const std::string& number, const std::string& code, const char* column) {
    return Value(std::string("SELECT ") + column +
                     " FROM ITEMINSAUDIT WHERE NRAUDITORIA = ? AND NRINSPECAUDI = '001' AND CDINSPECAO = ?",
                 {number, code});
  }
  // The score classes GetPesqResp was called with, in order.
  std::vector<std::string> Classes() const {
    std::vector<std::string> out;
    for (const auto& c : spy_.Calls())
      if (c.operation == "GetPesqResp") out.push_back(c.args.at(1).AsString());
    return out;
  }
};

}  // namespace moduletest
