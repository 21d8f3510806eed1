#include "server/TaskOperations.h"

#include <cmath>

#include "server/AuditoriaSaveOperations.h"
#include "server/PacketQuery.h"
#include "server/RequestInspectionRows.h"

namespace server {

namespace {

using db::FieldDef;
using db::TFieldType;
using db::Variant;

// SetGeraTarefas(branch, origin, operator, caller's moment): every active task of the session's branch and origin
// whose next due date falls on or before today gets one pending request dated now, for the task's product,
// sector, process type and description, with the task's inspection attached. A task overdue by several
// periods gets one request, for the latest due date it missed: the missed ones would only repeat it. Its
// next due date then moves past today, so a second run the same day creates nothing. Answers the requests
// created (CDFILIAL, NRAUDITORIA, NRTAREFA).
db::Variant SetGeraTarefas(CallContext& ctx, Args& args) {
  static const std::vector<FieldDef> fields = {{"CDFILIAL", TFieldType::String, 4},
                                               {"NRAUDITORIA", TFieldType::String, 10},
                                               {"NRTAREFA", TFieldType::String, 6}};
  // Who and where are the session's; the arguments, checked against it, may be blank.
  (void)args.Str(0);
  (void)args.Str(2);
  const std::string branch = ctx.Branch(), origin = args.Str(1), operatorCode = ctx.Operator();
  // The moment is the server's: a caller's clock could date requests anywhere or skip due tasks.
  // The fourth argument stays on the wire for the callers that send it, and is not used.
  (void)args.Date(3);
  const double now = ctx.Now();
  const double today = std::floor(now);
  auto& db = ctx.Db();
  db::DataPacket created;
  created.fields = fields;
  const auto tasks = db.Query(
      "SELECT NRTAREFA, QTDIASPERIOD, DTPROXTAREFA, CDINSPECAO FROM TAREFAPROG"
      " WHERE CDFILIAL = ? AND IDORIGTAREFA = ? AND IDSITTAREFA = 'A' AND DTPROXTAREFA < ? ORDER BY NRTAREFA",
      {branch, origin, Variant(today + 1)});
  for (const auto& task : tasks) {
    const Variant& nrTask = task[0];
    const std::int64_t period = task[1].AsInt();
    const double due = task[2].AsFloat();
    const double missed = std::floor((today - std::floor(due)) / static_cast<double>(period));
    const double latest = due + missed * static_cast<double>(period);
    const std::string number = NextRequestNumber(db, branch);
    db.Execute(R"(INSERT INTO AUDITORIA (CDFILIAL, NRAUDITORIA, IDORIGAUDIT, IDSTATUSAUDI, IDTPAUDITADO, DTINCLAUDIT,
  CDOPEINCAUDI, DSREFEAUDIT, CDPRODUTO, CDFILIALNF, CDSETEXECAUD, IDLIBERAUDIT, NRTAREFA)
SELECT ?, ?, ?, '1', IDTPAUDITADO, ?, ?, SUBSTR(DSTAREFA, 1, 60), CDPRODUTO, ?, CDSETOR, 'S', NRTAREFA
FROM TAREFAPROG WHERE CDFILIAL = ? AND NRTAREFA = ?)",
               {branch, number, origin, Variant(now), operatorCode, branch, branch, nrTask});
    if (!task[3].IsNull()) AddRequestInspection(db, branch, number, task[3].AsString(), operatorCode);
    db.Execute("UPDATE TAREFAPROG SET DTULTTAREFA = ?, DTPROXTAREFA = ? WHERE CDFILIAL = ? AND NRTAREFA = ?",
               {Variant(latest), Variant(latest + static_cast<double>(period)), branch, nrTask});
    created.rows.push_back({Variant(branch), Variant(number), nrTask});
  }
  return PacketResult(created);
}

}  // namespace

void RegisterTaskOperations(OperationRegistry& registry) {
  registry.Register("SetGeraTarefas", "sssd", SetGeraTarefas, Access::Write, {.branch = 0, .operatorArg = 2});
}

}  // namespace server
