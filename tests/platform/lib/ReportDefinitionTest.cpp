/*
 * Checks the parser and the writer of the text format that describes a report: its page, columns,
 * groups, labels and one query per database dialect. One sample definition feeds the reading and
 * round-trip tests, and short broken texts feed the error test.
 */
#include "platform/lib/ReportDefinition.h"

#include <gtest/gtest.h>

#include "platform/db/Errors.h"

namespace lib {
namespace {

// Each setting is a "key = value" line, with bars between the fields of a value and semicolons
// between the items of a list. A query runs from its "sql" line to "fim" and is kept as written.
constexpr const char* kDefinition = R"(# a comment
codigo = TST-01
familia = TST
titulo = Lista de teste
pagina = carta paisagem
criterio = Período: {P_DTINI} a {P_DTFIM}
lista = P_SETORES
rotulo = SIT | 1=Pendente; 2=Em Andamento
coluna = NRPEDIDO | Pedido | 22,5 | direita | #,##0
coluna = IDSIT | Situação | 30 | | @SIT
grupo = CDSETOR | Setor {CDSETOR} | conta; soma QTHORAS
total = conta
sql padrao
SELECT NRPEDIDO, IDSIT
FROM PEDIDO
WHERE CDSETOR IN (:P_SETORES)
fim
sql interbase
SELECT NRPEDIDO FROM PEDIDO
fim
)";

TEST(ReportDefinition, ReadsEveryPartOfTheTextFormat) {
  const TReportDefinition d = ParseReportDefinition(kDefinition);
  EXPECT_EQ(d.code, "TST-01");
  EXPECT_EQ(d.family, "TST");
  EXPECT_EQ(d.title, "Lista de teste");
  EXPECT_EQ(d.pageSize, TPageSize::Letter);
  EXPECT_EQ(d.orientation, TPageOrientation::Landscape);
  EXPECT_EQ(d.criteria, std::vector<std::string>{"Período: {P_DTINI} a {P_DTFIM}"});
  EXPECT_TRUE(d.IsListParam("P_SETORES"));
  EXPECT_EQ(d.Label("SIT", "2"), "Em Andamento");
  // A code without a label is shown as itself.
  EXPECT_EQ(d.Label("SIT", "9"), "9");
  ASSERT_EQ(d.columns.size(), 2u);
  // The file writes the decimal with a comma: 22,5 is read as 22.5.
  EXPECT_EQ(d.columns[0].width, 22.5);
  EXPECT_EQ(d.columns[0].align, TReportAlign::Right);
  EXPECT_EQ(d.columns[0].format, "#,##0");
  // The alignment field is left blank in this column, which means left.
  EXPECT_EQ(d.columns[1].align, TReportAlign::Left);
  ASSERT_EQ(d.groups.size(), 1u);
  EXPECT_EQ(d.groups[0].totals, (std::vector<std::string>{"conta", "soma QTHORAS"}));
  EXPECT_EQ(d.Query(db::TDialect::Default), "SELECT NRPEDIDO, IDSIT\nFROM PEDIDO\nWHERE CDSETOR IN (:P_SETORES)");
  EXPECT_EQ(d.Query(db::TDialect::InterBase), "SELECT NRPEDIDO FROM PEDIDO");
  EXPECT_EQ(d.Query(db::TDialect::Oracle), d.Query(db::TDialect::Default))
      << "a dialect without a text runs the default";
}

// Comparing the two written texts shows that writing is stable, but a part dropped by the writer
// would be missing from both. The checks that follow therefore compare with the first definition
// or its known values.
TEST(ReportDefinition, WritingAndReadingBackKeepsTheDefinition) {
  const TReportDefinition d = ParseReportDefinition(kDefinition);
  const std::string written = FormatReportDefinition(d);
  const TReportDefinition back = ParseReportDefinition(written);
  EXPECT_EQ(FormatReportDefinition(back), written);
  EXPECT_EQ(back.columns[0].width, 22.5);
  EXPECT_EQ(back.Query(db::TDialect::InterBase), d.Query(db::TDialect::InterBase));
  EXPECT_EQ(back.labels, d.labels);
}

// Faults tied to a line give its number, counted from 1. The first three texts also lack a query,
// yet the line's fault is the one reported, so lines are judged before the definition as a whole.
// An unclosed or missing query and a missing code are expected without a number.
TEST(ReportDefinition, AFaultNamesItsLine) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"unknown_key", "codigo = A\ncor = azul\n", "linha 2: chave desconhecida 'cor'"},
      {"bad_width", "codigo = A\ncoluna = X | X | larga\n", "linha 2: largura inválida 'larga'"},
      {"bad_alignment", "codigo = A\ncoluna = X | X | 10 | meio\n", "linha 2: alinhamento desconhecido 'meio'"},
      {"unclosed_query", "codigo = A\nsql padrao\nSELECT 1\n", "consulta sem 'fim'"},
      {"no_query", "codigo = A\n", "falta a consulta"},
      {"no_code", "sql padrao\nSELECT 1\nfim\n", "falta o código"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ParseReportDefinition(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const db::EDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace lib
