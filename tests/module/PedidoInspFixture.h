#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ModuleFixture.h"
#include "platform/db/TSqlConnection.h"
#include "server/FirstRows.h"

namespace moduletest {

// One inspection of a planted request: its conclusion situation ('S', 'N', 'P') and the acceptance
// of each of its items ("SS" two accepted items; "" none).
struct PlantedInspection {
  char conclusion;
  std::string items;
};

// A request written straight into the demo database, with the rows it needs around it.
struct PlantedRequest {
  char status = '2';
  std::string lot{};   // when not empty: a lot of its own ('I' until told otherwise), with `stock`
  double stock = 120;  // in the product's raw-material warehouse; 0 plants no stock at all
  bool order = false;  // a production order of its own ("OPT" + number, sub-order "1", step "MIST")
  std::vector<PlantedInspection> inspections{};
  std::string description = "Pedido plantado para teste";
};

// The module against the real server and the demo plant, with requests of known shape planted in the
// demo database before the list is loaded (the list shows requests of 2025 at branch 0001).
class PedidoInspFixture : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    db_ = Server().OpenDatabase();
    product_ = Value(
        "SELECT CDPRODUTO FROM PRODUTO WHERE CDALMOXMP = 'MP01' AND CDALMOXPRD = 'PR01'"
        " AND CDNVPROD = '4' ORDER BY CDPRODUTO" +
        server::FirstRows(*db_));
    inspection_ = Value(
        "SELECT CDINSPECAO FROM INSPECAO I WHERE CDNVINSPECAO = '2' AND IDORIGINSPEC = 'QUA'"
        " AND (SELECT COUNT(*) FROM INSPECAO T WHERE T.CDNVINSPECAO = '3'"
        " AND T.CDARVINSPEC LIKE I.CDARVINSPEC || '%') >= 3 ORDER BY CDARVINSPEC" +
        server::FirstRows(*db_));
    for (const auto& row : db_->Query("SELECT T.CDINSPECAO FROM INSPECAO T, INSPECAO I WHERE I.CDINSPECAO = ?"
                                      " AND T.CDNVINSPECAO = '3' AND T.CDARVINSPEC LIKE I.CDARVINSPEC || '%'"
                                      " ORDER BY T.CDARVINSPEC",
                                      {inspection_}))
      items_.push_back(row[0].AsString());
  }
  void TearDown() override {
    db_.reset();
    ModuleFixture::TearDown();
  }

  // Writes the request and answers its number. Dated the day before the demo's today at 08:00; its
  // inspections start at 09:00 and those not pending end at 11:30.
  std::string Plant(const PlantedRequest& r) {
    const std::string number = "90000000" + std::to_string(10 + planted_++);
    const double day = std::floor(server::kDemoAnchorDay) - 1;
    if (!r.lot.empty()) {
      db_->Execute(
          "INSERT INTO LOTEESTQ (CDFILIAL, NRLOTEESTQ, CDPRODUTO, QTPRODLOTE, IDSITLOTE) VALUES ('0001', ?, ?, ?, 'I')",
          {r.lot, product_, r.stock});
      if (r.stock > 0)
        db_->Execute(
            "INSERT INTO ESTOQUE (CDFILIAL, CDALMOXARIF, CDPRODUTO, NRLOTEESTQ, NRSUBLOTE, QTESTOQUE)"
            " VALUES ('0001', 'MP01', ?, ?, ' ', ?)",
            {product_, r.lot, r.stock});
    }
    const std::string order = r.order ? "OPT" + number.substr(7) : std::string();
    if (r.order) {
      db_->Execute("INSERT INTO ORDPROD (CDFILIAL, NRORDPROD, CDPRODUTO, IDSITORDPROD) VALUES ('0001', ?, ?, 'P')",
                   {order, product_});
      db_->Execute(
          "INSERT INTO SUBORDPROD (CDFILIAL, NRORDPROD, NRSUBORDPROD, CDPRODUTO, NRLOTEESTQ, IDSITORDPROD)"
          " VALUES ('0001', ?, '1', ?, ?, 'P')",
          {order, product_, r.lot});
      db_->Execute(
          "INSERT INTO ETAPAORDPROD (CDFILIAL, NRORDPROD, NRSUBORDPROD, CDETAPAPROD, NRSEQETAPA)"
          " VALUES ('0001', ?, '1', 'MIST', 1)",
          {order});
    }
    db_->Execute(
        "INSERT INTO AUDITORIA (CDFILIAL, NRAUDITORIA, IDORIGAUDIT, IDSTATUSAUDI, IDTPAUDITADO, DTINCLAUDIT, "
        "CDOPEINCAUDI,"
        " DSREFEAUDIT, CDPRODUTO, NRLOTEESTQ, NRSUBLOTE, CDFILIALNF, NRORDPROD, NRSUBORDPROD, CDETAPAPROD, "
        "IDLIBERAUDIT)"
        " VALUES ('0001', ?, 'QUA', ?, 'M', ?, ?, ?, ?, ?, ' ', '0001', ?, ?, ?, 'S')",
        {number, std::string(1, r.status), day + 8.0 / 24, kOperator, r.description, product_, r.lot, order,
         r.order ? "1" : "", r.order ? "MIST" : ""});
    int n = 0;
    for (const PlantedInspection& in : r.inspections) {
      const std::string nr = "00" + std::to_string(++n);
      const db::Variant end = in.conclusion == 'P' ? db::Variant() : db::Variant(day + 11.5 / 24);
      db_->Execute(
          "INSERT INTO INSPECAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, DTINIRINSAUD, DTFINRINSAUD,"
          " IDINSPCONC, CDOPERADOR) VALUES ('0001', ?, ?, ?, ?, ?, ?, ?)",
          {number, nr, inspection_, day + 9.0 / 24, end, std::string(1, in.conclusion), kOperator});
      for (size_t i = 0; i < in.items.size(); ++i)
        db_->Execute(
            "INSERT INTO ITEMINSAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDOPCACEITIN)"
            " VALUES ('0001', ?, ?, ?, ?)",
            {number, nr, items_.at(i), std::string(1, in.items[i])});
    }
    return number;
  }

  // Enters the module and confirms the filter for 2025 with every status.
  void OpenList() {
    Enter([](ui::TRobot& r) {
      for (const char* box : {"chbCancelado", "chbOK", "chbNaoOK"}) r.Click(box);
      ConfirmPeriod(r);
    });
  }
  // The person picks the request's row in the list.
  bool Pick(const std::string& number) {
    if (Robot().ActivePageName("pgcPadrao") != "tshPadrao" && !Robot().ChooseTab("tshPadrao")) return false;
    db::TClientDataSet& list = Window().cdsAuditoria;
    for (int row = 0; row < list.DisplayRowCount(); ++row) {
      std::string at;
      list.WithDisplayRow(row, [&] { at = list.FieldByName("NRAUDITORIA").AsString(); });
      if (at == number) return Robot().GridRow("dbgPadrao", row) && Current("NRAUDITORIA") == number;
    }
    return false;
  }
  std::string Current(const char* field) { return Window().cdsAuditoria.FieldByName(field).AsString(); }

  // One value of the database; empty text for no row or no value.
  std::string Value(const std::string& sql, const db::VariantList& params = {}) {
    const auto rows = db_->Query(sql, params);
    return rows.empty() || rows[0][0].IsNull() ? std::string() : rows[0][0].AsString();
  }
  std::string Stored(const std::string& number, const char* column) {
    return Value(std::string("SELECT ") + column + " FROM AUDITORIA WHERE CDFILIAL = '0001' AND NRAUDITORIA = ?",
                 {number});
  }
  db::TSqlConnection& Db() { return *db_; }

  // The names of the operations the spy saw, in order.
  static std::vector<std::string> Names(const ServerSpy& spy) {
    std::vector<std::string> names;
    for (const auto& c : spy.Calls()) names.push_back(c.operation);
    return names;
  }
  static std::vector<std::string> Texts(const db::VariantList& args) {
    std::vector<std::string> texts;
    for (const auto& a : args) texts.push_back(a.AsString());
    return texts;
  }

  std::unique_ptr<db::TSqlConnection> db_;
  std::string product_, inspection_;
  std::vector<std::string> items_;
  int planted_ = 0;
};

}  // namespace moduletest
