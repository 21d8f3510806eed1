/*
 * Compares fixed properties of the window's controls with literal values: tab order, read-only
 * edits, length limit, time masks, data sources and the wiring of the lookup buttons. Both tests
 * only read, taking members from Window() and finding controls by name through Robot(), so neither
 * depends on the other.
 */
#include <gtest/gtest.h>

#include "HeaderFixture.h"

namespace moduletest {
namespace {

using Strings = std::vector<std::string>;

class Layout : public HeaderFixture {};

// The header's typed controls in their tab order; the read-only values are skipped by Tab.
TEST_F(Layout, TheHeaderControlsFollowTheirTabOrder) {
  Strings order;
  // The whole list is compared at once, so a control that is missing, added or out of place fails,
  // not only a swapped pair.
  for (ui::TWinControl* c : Window().grbDados.TabList())
    if (c->TabStop()) order.push_back(c->Name());
  EXPECT_EQ(order, (Strings{"dbeProduto", "dbeLote",       "dbeSubLote",    "dbeCdProdAnte",   "dbcProcesso",
                            "dbcSit",     "dbeSetor",      "dbeEquipaProd", "dbeNRINSJURFORN", "dbdData",
                            "medHora",    "dbdDataPrev",   "medHoraPrev",   "dbeDesc",         "edtEan",
                            "edtDun",     "dbeQtProdLote", "dbdDtValiLote", "dbeNmEquipaProd", "dbeLoteForn"}))
      << "the disabled ones follow, never reached";
  for (const char* name :
       {"dbeNrAuditoria", "dbeOperador", "dbeOP", "dbeNmProduto", "dbeNmProdAnte", "dbeNmSetor", "dbeNMRAZSOCFORN"}) {
    auto& edit = Robot().Get<ui::TDBEdit>(name);
    EXPECT_TRUE(edit.ReadOnly()) << name;
    EXPECT_FALSE(edit.TabStop()) << name;
  }
  EXPECT_EQ(Window().dbeSubLote.MaxLength, 3);
  EXPECT_EQ(Window().medHora.EditMask(), "99:99;1; ");
  EXPECT_EQ(Window().medHoraPrev.EditMask(), "99:99;1; ");
  EXPECT_TRUE(Window().dbrDesc.ReadOnly());
  // Addresses are compared, so the grid must use this very data source; another one over the same
  // records would fail.
  EXPECT_EQ(Window().dbgInspecAudit.DataSource(), &Window().dtsInspecAudit);
  EXPECT_EQ(Window().dbgItem.DataSource(), &Window().dtsItemInsAudit);
}

struct LookupCase {
  const char* button;
  const char* edit;
  const char* title;
  const char* empty;
};

TEST_F(Layout, EachLookupButtonHasItsEditTitleAndEmptyText) {
  const LookupCase cases[] = {
      {"btpProduto", "dbeProduto", "Produto", "Não há produto cadastrado"},
      {"btpLote", "dbeLote", "Lote", "Não há lote cadastrado"},
      {"btpProdAnte", "dbeCdProdAnte", "Produto", "Não há produto cadastrado"},
      {"btpSetor", "dbeSetor", "Setor", "Não há setor cadastrado"},
      {"btpEquipaProd", "dbeEquipaProd", "Equipamento", "Não há Equipamento cadastrado."},
      {"btpFornecedor", "dbeNRINSJURFORN", "Fornecedor", "Não há fornecedor cadastrado"},
  };
  for (const LookupCase& c : cases) {
    auto& button = Robot().Get<lib::TBtnPesquisa>(c.button);
    EXPECT_EQ(button.Edit, &Robot().Find(c.edit)) << c.button;
    // The button holds both texts in one string split by a bar: for btpLote, "Lote|Não há lote
    // cadastrado".
    EXPECT_EQ(button.PickCaption(), std::string(c.title) + "|" + c.empty) << c.button;
    EXPECT_EQ(button.Hint(), "Pesquisar");
  }
}

}  // namespace
}  // namespace moduletest
