// The request's history through its menu entry: what the server kept of each save, shown read-only
// in a list window, who, when and each value before and after.
#include <gtest/gtest.h>

#include "PedidoInspFixture.h"
#include "platform/db/NumberFormat.h"
#include "request/PedidoInspHistorico.h"

namespace moduletest {
namespace {

class Historico : public PedidoInspFixture {};

TEST_F(Historico, EditAndConclusionAreListedWithWhoWhenBeforeAndAfter) {
  const std::string number = Plant({'2', "LTHIST", 50, false, {{'S', "SS"}}});
  OpenList();
  ASSERT_TRUE(Pick(number));
  ASSERT_TRUE(Robot().Click("sbtAlterar"));
  Robot().Type("dbeDesc", "Descrição revista");
  ASSERT_TRUE(Robot().Click("sbtGravar"));
  ASSERT_TRUE(Robot().Click("sbtAlterar"));
  Robot().Select("dbcSit", "Concluído OK");
  ASSERT_TRUE(Robot().Click("sbtGravar"));
  ASSERT_TRUE(Robot().Errors().empty()) << Robot().Errors().front();

  std::vector<std::string> shown;
  std::string caption;
  Robot().WhenModal("frmHistPedido", [&](ui::TRobot& r) {
    auto& form = dynamic_cast<TfrmHistPedido&>(r.Form());
    caption = form.Caption();
    db::TClientDataSet& trail = form.cdsHistorico;
    for (int row = 0; row < trail.DisplayRowCount(); ++row) {
      std::string line;
      for (int col = 0; col < form.dbgHistorico.ColumnCount(); ++col)
        line += (col ? " | " : "") + form.dbgHistorico.CellText(row, col);
      shown.push_back(line);
    }
    r.Click("btnFechar");
  });
  ASSERT_TRUE(Robot().ChooseMenu("mnuHistorico"));
  EXPECT_EQ(caption, "Histórico do Pedido " + number);
  auto has = [&](const std::string& part) {
    for (const auto& line : shown)
      if (line.find(part) != std::string::npos) return true;
    return false;
  };
  // Each field by its caption beside its column, codes by their names, reals with the decimal comma.
  EXPECT_TRUE(has("SetAuditoria | AUDITORIA | 0001/" + number +
                  " | Descrição (DSREFEAUDIT) | Pedido plantado para teste | Descrição revista"));
  EXPECT_TRUE(
      has("SetAuditoria | AUDITORIA | 0001/" + number + " | Situação (IDSTATUSAUDI) | Em Andamento | Concluído OK"));
  EXPECT_TRUE(has("| MOVESTOQUE |")) << "the stock the conclusion moved";
  EXPECT_TRUE(has("| QTMOVESTQ |  | 50")) << "a whole real without its stored \".0\"";
  const std::string spent = Value("SELECT QTHRAUDIT FROM AUDITORIA WHERE NRAUDITORIA = ?", {number});
  ASSERT_NE(spent.find('.'), std::string::npos) << "hours spent are stored as a real: " << spent;
  bool spentShown = false;
  for (const auto& line : shown)
    if (line.find("Tempo Gasto (QTHRAUDIT)") != std::string::npos) {
      spentShown = true;
      EXPECT_EQ(line.substr(line.rfind(" | ") + 3), db::FloatToStr(std::stod(spent))) << line;
      EXPECT_NE(line.substr(line.rfind(" | ") + 3).find(','), std::string::npos) << line;
    }
  EXPECT_TRUE(spentShown);
  const std::string who = Value("SELECT NMOPERADOR FROM OPERADOR WHERE CDOPERADOR = ?", {kOperator});
  for (const auto& line : shown) {
    EXPECT_NE(line.find(" | " + who + " | "), std::string::npos) << line;
    EXPECT_EQ(line.substr(2, 1) + line.substr(5, 1), "//") << "a moment first: " << line;
  }
  Robot().CheckAllUsed();
}

// A request nothing was ever saved for says so, instead of an empty list.
TEST_F(Historico, ARequestWithoutHistorySaysSo) {
  const std::string number = Plant(PlantedRequest());
  OpenList();
  ASSERT_TRUE(Pick(number));
  ASSERT_TRUE(Robot().ChooseMenu("mnuHistorico"));
  EXPECT_EQ(Robot().LastMessage(), "O pedido " + number + " não tem histórico.");
}

}  // namespace
}  // namespace moduletest
