#include "data/TIntervaloProduto.h"

#include "platform/db/Text.h"
#include "platform/lib/Consiste.h"
#include "platform/lib/Zelmora.h"

namespace data {

TIntervaloProduto::TIntervaloProduto(TPonta ini, TPonta fim, lib::TADOIBQuery& qryProduto, db::TDataSource& dtsProduto)
    : ini_(ini), fim_(fim), qryProduto_(qryProduto) {
  using db::TDialect;
  qryProduto.AddField("CDARVPROD", db::TFieldType::String, 20).DisplayLabel = "Código";
  qryProduto.AddField("NMPRODUTO", db::TFieldType::String, 50).DisplayLabel = "Nome";
  const std::vector<std::string> produtoDefault = {"SELECT",
                                                   "CDARVPROD, NMPRODUTO",
                                                   "FROM",
                                                   "PRODUTO,",
                                                   "PARAM(:P_CDARVPROD)ARVPROD",
                                                   "WHERE",
                                                   "(CDARVPROD = NVLSTR(ARVPROD.PARAM, CDARVPROD))",
                                                   "ORDER BY",
                                                   "CDARVPROD"};
  qryProduto.SetText(TDialect::Default, produtoDefault);
  qryProduto.SetText(TDialect::InterBase, produtoDefault);
  qryProduto.SetText(TDialect::Oracle, {"SELECT", "CDARVPROD, NMPRODUTO", "FROM", "PRODUTO", "WHERE",
                                        "(CDARVPROD = NVL(:P_CDARVPROD, CDARVPROD))", "ORDER BY", "CDARVPROD"});
  qryProduto.SetText(TDialect::MSSQL, {"SELECT", "CDARVPROD, NMPRODUTO", "FROM", "PRODUTO", "WHERE",
                                       "(CDARVPROD = ISNULL(:P_CDARVPROD, CDARVPROD))", "ORDER BY", "CDARVPROD"});
  for (TPonta* ponta : {&ini_, &fim_}) {
    ponta->edtNome.SetEnabled(false);
    ponta->edtNome.SetTabStop(false);
    ponta->btn.Title = "Produto";
    ponta->btn.EmptyText = "Não há produto cadastrado.";
    ponta->btn.DataSource = &dtsProduto;
    ponta->btn.Edit = &ponta->med;
  }
}

void TIntervaloProduto::PoeMascara() {
  const std::string mascara = Zelmora::DBPict(Zelmora::kTipoProduto);
  qryProduto_.FieldByName("CDARVPROD").SetEditMask(mascara);
  ini_.med.SetEditMask(mascara);
  fim_.med.SetEditMask(mascara);
}

void TIntervaloProduto::Vd_Produto(ui::TMaskEdit& edit) {
  ui::TEdit& nome = &edit == &ini_.med ? ini_.edtNome : fim_.edtNome;
  const std::string codigo = db::TrimRight(edit.Text());
  if (Consiste::EmptyString(codigo)) {
    nome.SetText("");
    return;
  }
  qryProduto_.Close();
  qryProduto_.ParamByName("P_CDARVPROD").SetAsString(codigo);
  qryProduto_.Open();
  nome.SetText(qryProduto_.IsEmpty() ? "" : qryProduto_.FieldByName("NMPRODUTO").AsString());
}

void TIntervaloProduto::Escolhido(lib::TBtnPesquisa& button) {
  TPonta& ponta = &button == &ini_.btn ? ini_ : fim_;
  ponta.med.SetText(qryProduto_.FieldByName("CDARVPROD").AsString());
  ponta.edtNome.SetText(qryProduto_.FieldByName("NMPRODUTO").AsString());
}

}  // namespace data
