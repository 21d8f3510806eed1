#include "data/StockMovementQuery.h"

#include "data/FieldDeclaration.h"

namespace data {

namespace {

// One text for every dialect: plain joins, a correlated subquery, no row limit.
const std::vector<std::string> kMovEstoque = {
    "SELECT",
    "M.CDALMOXORIG, O.NMALMOXARIF AS NMALMOXORIG, M.CDALMOXDEST, D.NMALMOXARIF AS NMALMOXDEST,",
    "SUM(M.QTMOVESTQ) AS QTMOVESTQ",
    "FROM MOVESTOQUE M",
    "LEFT JOIN ALMOXARIF O ON O.CDFILIAL = M.CDFILIAL AND O.CDALMOXARIF = M.CDALMOXORIG",
    "LEFT JOIN ALMOXARIF D ON D.CDFILIAL = M.CDFILIAL AND D.CDALMOXARIF = M.CDALMOXDEST",
    "WHERE M.CDFILIAL = :P_CDFILIAL AND M.NRAUDITORIA = :P_NRAUDITORIA",
    "AND M.DTMOVESTQ = (SELECT MAX(X.DTMOVESTQ) FROM MOVESTOQUE X",
    "WHERE X.CDFILIAL = M.CDFILIAL AND X.NRAUDITORIA = M.NRAUDITORIA)",
    "GROUP BY M.CDALMOXORIG, O.NMALMOXARIF, M.CDALMOXDEST, D.NMALMOXARIF",
    "ORDER BY M.CDALMOXORIG, M.CDALMOXDEST",
};

}  // namespace

TStockMovementQuery::TStockMovementQuery(db::TSqlConnection* connection)
    : qryMovEstoque("qryMovEstoque", connection),
      qryMovEstoqueCDALMOXORIG(StringField(qryMovEstoque, "CDALMOXORIG", 10, "", kShown)),
      qryMovEstoqueNMALMOXORIG(StringField(qryMovEstoque, "NMALMOXORIG", 60, "", kShown)),
      qryMovEstoqueCDALMOXDEST(StringField(qryMovEstoque, "CDALMOXDEST", 10, "", kShown)),
      qryMovEstoqueNMALMOXDEST(StringField(qryMovEstoque, "NMALMOXDEST", 60, "", kShown)),
      qryMovEstoqueQTMOVESTQ(FloatField(qryMovEstoque, "QTMOVESTQ", "", kShown)) {
  qryMovEstoque.SetSQL(kMovEstoque);
}

}  // namespace data
