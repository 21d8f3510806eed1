#include "server/RequestInspectionRows.h"

#include "platform/db/Errors.h"

namespace server {

std::string AddRequestInspection(db::TSqlConnection& db, const std::string& branch, const std::string& request,
                                 const std::string& inspection, const std::string& operatorCode) {
  if (db.Query("SELECT 1 FROM INSPECAO WHERE CDINSPECAO = ?", {inspection}).empty())
    throw db::EDatabaseError("Inspeção " + inspection + " não cadastrada.");
  const auto last = db.Query(
      "SELECT COALESCE(MAX(CAST(NRINSPECAUDI AS INTEGER)), 0) FROM INSPECAUDIT WHERE CDFILIAL = ? AND NRAUDITORIA = ?",
      {branch, request});
  std::string number = std::to_string(last[0][0].AsInt() + 1);
  if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
  if (number.size() > 3) throw db::EDatabaseError("O pedido " + request + " já tem o número máximo de inspeções.");
  db.Execute("INSERT INTO INSPECAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDNOVAAMOSTR, IDINSPCONC,"
             " QTHRINSAUD, CDOPERADOR) VALUES (?, ?, ?, ?, 'N', 'P', 0, ?)",
             {branch, request, number, inspection, operatorCode});
  // The tree code is compared by its prefix, not with LIKE, so no character of it acts as a wildcard.
  db.Execute(R"(INSERT INTO ITEMINSAUDIT (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO, IDOPCACEITIN, DSLIMIINSP)
SELECT ?, ?, ?, C.CDINSPECAO, 'P', C.DSLIMIINSP
FROM INSPECAO P JOIN INSPECAO C
  ON C.IDORIGINSPEC = P.IDORIGINSPEC
 AND CAST(C.CDNVINSPECAO AS INTEGER) = CAST(P.CDNVINSPECAO AS INTEGER) + 1
 AND SUBSTR(C.CDARVINSPEC, 1, LENGTH(P.CDARVINSPEC)) = P.CDARVINSPEC
WHERE P.CDINSPECAO = ? AND C.IDSITINSPEC = 'A'
ORDER BY C.CDARVINSPEC)",
             {branch, request, number, inspection});
  return number;
}

}  // namespace server
