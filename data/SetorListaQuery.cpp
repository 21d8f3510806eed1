#include "data/SetorListaQuery.h"

namespace data {

void DeclaraQrySetor(lib::TADOIBQuery& qrySetor) {
  using db::TDialect;
  db::TField& code = qrySetor.AddField("CDSETOR", db::TFieldType::String, 4);
  code.DisplayLabel = "Código";
  code.Required = true;
  qrySetor.AddField("NMSETOR", db::TFieldType::String, 30).DisplayLabel = "Nome";
  const std::vector<std::string> setor = {"SELECT", "CDSETOR, NMSETOR", "FROM", "SETOR", "ORDER BY", "CDSETOR"};
  for (TDialect d : {TDialect::Default, TDialect::Oracle, TDialect::MSSQL, TDialect::InterBase})
    qrySetor.SetText(d, setor);
}

}  // namespace data
