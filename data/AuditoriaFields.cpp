/*
 * Builds the field list of one client dataset from a constant table. A single loop adds a field
 * for each row and copies its label, visibility and provider flags; a few settings by field name
 * then add what the table has no column for, namely masks, number formats and the required mark.
 * The row order becomes the field order, and the by-name settings have to follow the loop because
 * they look up fields it has just created.
 */
#include "data/AuditoriaFields.h"

namespace data {

namespace {

using db::TFieldType;

// One row of the field table. Strings carry their length in size, while the date-time and float
// rows leave it at 0.
struct FieldRow {
  const char* name;
  TFieldType type;
  int size;
  const char* label;
  bool visible;
};

constexpr auto S = TFieldType::String;
constexpr auto D = TFieldType::DateTime;
constexpr auto F = TFieldType::Float;

// name, type, size, display label ("" = none), visible as a list column
constexpr FieldRow kFields[] = {
    {"NRINSJURFORN", S, 20, "", false},
    {"DTINCLAUDIT", D, 0, "Dt. Pedido", false},
    {"DATA", D, 0, "", false},
    {"HORA", D, 0, "", false},
    {"NMRAZSOCFORN", S, 40, "", false},
    {"DTFINPREVAUD", D, 0, "Dt. Previsão", false},
    {"DATAPREVFIM", D, 0, "", false},
    {"HORAPREVFIM", D, 0, "", false},
    {"NRLOTEESTQ", S, 20, "Lote", true},
    {"NRSUBLOTE", S, 4, "Sublote", true},
    {"CDPRODUTO", S, 10, "Produto", true},
    {"NRORDPROD", S, 10, "OP", false},
    {"OP_SUBOP", S, 12, "OP\\Sub-OP", true},
    {"NRSUBORDPROD", S, 1, "", false},
    {"CDEQUIPPRO", S, 10, "Equipamento", false},
    {"VRAPRPRODAUD", F, 0, "Dosagem", false},
    {"IDSTATUSAUDI", S, 1, "Situação", true},
    {"CDOPEINCAUDI", S, 12, "Operador", false},
    {"DSREFEAUDIT", S, 60, "Descrição", false},
    {"NMEQUIPPRO", S, 40, "Nome Equipamento", false},
    {"CDFILIAL", S, 4, "Filial", false},
    {"NRAUDITORIA", S, 10, "Nº Pedido", false},
    {"CDSETEXECAUD", S, 4, "Setor", false},
    {"IDORIGAUDIT", S, 3, "", false},
    {"CDFORNECED", S, 21, "Fornecedor", false},
    {"NMOPERADOR", S, 40, "Operador", true},
    {"NMPRODUTO", S, 50, "Produto", true},
    {"CDARVPROD", S, 20, "Produto", false},
    {"SGUNIDADE", S, 10, "UN.", true},
    {"NMSETOR", S, 30, "Setor", false},
    {"NMFANTFORN", S, 40, "", false},
    {"IDTPAUDITADO", S, 1, "Processo", false},
    {"DTFINREALAUD", D, 0, "Dt. Conclusão", false},
    {"QTHRAUDIT", F, 0, "Tempo Gasto", false},
    {"IDLIBERAUDIT", S, 1, "", false},
    {"IDSITORDPROD", S, 1, "", false},
    {"CDETAPAPROD", S, 10, "", false},
    {"DTVALILOTE", D, 0, "", false},
    {"NRLOTEFORN", S, 20, "", false},
    {"QTPRODLOTE", F, 0, "Qtde. Lote", false},
    {"CDPRODANTE", S, 10, "", false},
    {"CDARVPRODANTE", S, 20, "", false},
    {"NMPRODANTE", S, 50, "", false},
    {"dbtNome", S, 50, "", false},  // calculated
    {"CDFILIALNF", S, 4, "", false},
    {"IDTPIJURFORN", S, 1, "", false},
};

// Only these travel with update flags; the server applies every other column by the keys sent beside the packet.
bool KeepsUpdateFlags(const std::string& name) {
  return name == "NRINSJURFORN" || name == "NMRAZSOCFORN" || name == "IDTPIJURFORN";
}

}  // namespace

// Meant to run once on an inactive dataset: a second run would add the same names again, which is
// an error.
void DeclareAuditoriaFields(db::TClientDataSet& cds) {
  for (const auto& row : kFields) {
    const std::string name = row.name;
    // The calculated kind is chosen by comparing the name, so renaming dbtNome in the table alone
    // would turn it into an ordinary data field.
    auto kind = name == "dbtNome" ? db::TFieldKind::Calculated : db::TFieldKind::Data;
    db::TField& f = cds.AddField(name, row.type, row.size, kind);
    f.DisplayLabel = row.label;
    f.Visible = row.visible;
    // Assigned for each row: NMRAZSOCFORN gets the default flags, while NMFANTFORN gets 0.
    f.ProviderFlags = KeepsUpdateFlags(name) ? db::kDefaultProviderFlags : 0;
  }
  // Ten optional digits, matching the field size of 10; the 0 keeps mask literals out of the
  // stored value and the blank is the placeholder.
  cds.FieldByName("CDEQUIPPRO").EditMask = "9999999999;0; ";
  cds.FieldByName("NRAUDITORIA").EditMask = "9999999999;0; ";
  // Three fixed decimals with digit grouping, so 1234.5 is shown as 1,234.500 where the comma is
  // the grouping sign.
  cds.FieldByName("VRAPRPRODAUD").DisplayFormat = "#,##0.000";
  cds.FieldByName("VRAPRPRODAUD").EditFormat = "#,##0.000";
  cds.FieldByName("QTPRODLOTE").DisplayFormat = "#,##0.000";
  cds.FieldByName("DSREFEAUDIT").Required = true;
}

}  // namespace data
