// The inspections of a request: their record's defaults and checks, the inspection and operator
// validations, and what each save and delete sends to the application server.
#include "platform/db/DateTime.h"
#include "platform/db/Errors.h"
#include "platform/lib/Consiste.h"
#include "platform/lib/Lib08100.h"
#include "platform/lib/Lib90500.h"
#include "platform/lib/Showavi.h"
#include "platform/lib/Zelmora.h"
#include "request/Cli_MXT04400.h"
#include "request/PedidoInspRotinas.h"
#include "platform/rules/InspectionRules.h"
#include "platform/rules/StatusRules.h"

namespace {

using Consiste::EmptyString;
using PedidoInspRotinas::TemCINS;

// A date-time field without a moment: no value, or the empty day count 0.
bool SemMomento(const db::TField& field) { return field.IsNull() || field.AsDateTime() == 0; }

// Moments compare to a millisecond: a typed minute equals the same minute stored by the server.
bool Depois(double a, double b) { return a - b > 1e-8; }

// Clears the event switch while the window reloads a dataset itself, and puts back what it was.
class SemEventos {
 public:
  SemEventos() : was_(Cli_MXT04400::boControle) { Cli_MXT04400::boControle = false; }
  ~SemEventos() { Cli_MXT04400::boControle = was_; }
  SemEventos(const SemEventos&) = delete;
  SemEventos& operator=(const SemEventos&) = delete;

 private:
  bool was_;
};

}  // namespace

void TfrmPedidoInsp::WireInspecAuditEvents() {
  cdsInspecAudit.OnNewRecord = [this](db::TDataSet& ds) { cdsInspecAuditNewRecord(ds); };
  cdsInspecAudit.BeforeInsert = [this](db::TDataSet& ds) { cdsInspecAuditBeforeInsert(ds); };
  cdsInspecAudit.BeforeEdit = [this](db::TDataSet& ds) { cdsInspecAuditBeforeEdit(ds); };
  cdsInspecAudit.BeforePost = [this](db::TDataSet& ds) { cdsInspecAuditBeforePost(ds); };
  cdsInspecAudit.AfterPost = [this](db::TDataSet& ds) { cdsInspecAuditAfterPost(ds); };
  cdsInspecAudit.AfterCancel = [this](db::TDataSet& ds) { cdsInspecAuditAfterCancel(ds); };
  cdsInspecAudit.BeforeDelete = [this](db::TDataSet& ds) { cdsInspecAuditBeforeDelete(ds); };
  cdsInspecAudit.AfterDelete = [this](db::TDataSet& ds) { cdsInspecAuditAfterDelete(ds); };
  cdsInspecAudit.AfterScroll = [this](db::TDataSet& ds) { cdsInspecAuditAfterScroll(ds); };
  cdsInspecAudit.OnCalcFields = [this](db::TDataSet& ds) { cdsInspecAuditCalcFields(ds); };
  cdsInspecAudit.FieldByName("DTINIRINSAUD").OnSetText = [this](db::TField& f, const std::string& t) {
    cdsInspecAuditDTINIRINSAUDSetText(f, t);
  };
  cdsInspecAudit.FieldByName("DTFINRINSAUD").OnSetText = [this](db::TField& f, const std::string& t) {
    cdsInspecAuditDTFINRINSAUDSetText(f, t);
  };
}

void TfrmPedidoInsp::FocaInspecAudit(const char* field) {
  dbgInspecAudit.SetFocus();
  if (const int col = Consiste::IndiceCol(dbgInspecAudit, field); col >= 0) dbgInspecAudit.SetSelectedIndex(col);
}

// --- validations

void TfrmPedidoInsp::Vd_Inspecao(bool required) {
  db::TField& tree = cdsInspecAudit.FieldByName("CDARVINSPEC");
  auto fail = [&](const char* key) {
    cdsInspecAudit.FieldByName("CDINSPECAO").Clear();
    cdsInspecAudit.FieldByName("NMINSPECAO").Clear();
    FocaInspecAudit("CDARVINSPEC");
    Report(key);
  };
  if (EmptyString(tree.AsString())) {
    if (required) fail("Analise_Deve");
    return;
  }
  const lib::TDBPicture structure = Zelmora::DBPictObj(Zelmora::kTipoInspecao);
  const int level = structure.GetTtNiveis() - 1;
  if (structure.NivelNum(tree.AsString()) != level) fail("Analise_Nivel");
  lib::TADOIBQuery& query = Lookups->qryVdInspecao;
  query.Close();
  query.ParamByName("P_CDNVINSPECAO").SetAsString(std::to_string(level));
  query.ParamByName("P_CDARVINSPEC").SetAsString(tree.AsString());
  query.Open();
  if (query.IsEmpty()) fail("Analise_N_Cad");
  cdsInspecAudit.FieldByName("CDINSPECAO").SetAsString(Lookups->qryVdInspecaoCDINSPECAO.AsString());
  cdsInspecAudit.FieldByName("NMINSPECAO").SetAsString(Lookups->qryVdInspecaoNMINSPECAO.AsString());
}

void TfrmPedidoInsp::Vd_Operador(bool required, db::TField& code, db::TField& name) {
  auto fail = [&](const char* key) {
    ui::TDBGrid& grid = &code.DataSet() == &cdsItemInsAudit ? dbgItem : dbgInspecAudit;
    grid.SetFocus();
    if (const int col = Consiste::IndiceCol(grid, code.FieldName); col >= 0) grid.SetSelectedIndex(col);
    Report(key);
  };
  if (EmptyString(code.AsString())) {
    if (required) fail("Operador_Deve");
    return;
  }
  code.SetAsString(Consiste::Ajusta(code.AsString(), code.Size));
  lib::TADOIBQuery& query = Lookups->qryVdOperador;
  query.Close();
  query.ParamByName("P_CDOPERADOR").SetAsString(code.AsString());
  query.Open();
  if (query.IsEmpty()) fail("Operador_N_Cad");
  name.SetAsString(Lookups->qryVdOperadorNMOPERADOR.AsString());
}

// --- the record's events

void TfrmPedidoInsp::cdsInspecAuditNewRecord(db::TDataSet& ds) {
  ds.FieldByName("CDFILIAL").SetAsString(cdsAuditoria.FieldByName("CDFILIAL").AsString());
  ds.FieldByName("NRAUDITORIA").SetAsString(cdsAuditoria.FieldByName("NRAUDITORIA").AsString());
  ds.FieldByName("IDNOVAAMOSTR").SetAsString("N");
  ds.FieldByName("IDINSPCONC").SetAsString("P");
  ds.FieldByName("CDOPERADOR").SetAsString(Zelmora::Operador());
}

void TfrmPedidoInsp::cdsInspecAuditBeforeInsert(db::TDataSet&) {
  Cli_MXT04400::boIdInsert = true;
  if (rules::IsCancelled(cdsAuditoria.FieldByName("IDSTATUSAUDI").AsString())) throw db::EAbort();
  if (!TemCINS()) throw db::EAbort();
  FocaInspecAudit("CDARVINSPEC");
}

void TfrmPedidoInsp::cdsInspecAuditBeforeEdit(db::TDataSet&) {
  Cli_MXT04400::boIdInsert = false;
  if (!Cli_MXT04400::boControle) return;
  if (rules::IsCancelled(cdsAuditoria.FieldByName("IDSTATUSAUDI").AsString())) throw db::EAbort();
  // The conclusion column has its own check of the right, and the save checks it again.
  const db::TField* column = dbgInspecAudit.SelectedField();
  const bool conclusao = column && column->FieldName == "DTFINRINSAUD";
  if (!conclusao && !TemCINS()) throw db::EAbort();
}

void TfrmPedidoInsp::cdsInspecAuditBeforeDelete(db::TDataSet&) {
  if (rules::IsCancelled(cdsAuditoria.FieldByName("IDSTATUSAUDI").AsString())) throw db::EAbort();
}

void TfrmPedidoInsp::cdsInspecAuditBeforePost(db::TDataSet& ds) {
  db::TField& inicio = ds.FieldByName("DTINIRINSAUD");
  db::TField& conclusao = ds.FieldByName("DTFINRINSAUD");
  if (Cli_MXT04400::boControle) {
    auto fail = [this](const char* field, const char* key) {
      FocaInspecAudit(field);
      Report(key);
    };
    if (!TemCINS()) throw db::EAbort();
    if (ds.State() == db::TDataSetState::Insert) Vd_Inspecao(true);
    if (!SemMomento(inicio) && Depois(cdsAuditoria.FieldByName("DTINCLAUDIT").AsDateTime(), inicio.AsDateTime()))
      fail("DTINIRINSAUD", "DtIni_Maior");
    if (!SemMomento(conclusao) && SemMomento(inicio)) fail("DTFINRINSAUD", "data_Ini_Dev");
    if (!SemMomento(conclusao) && Depois(inicio.AsDateTime(), conclusao.AsDateTime()))
      fail("DTINIRINSAUD", "data_ini>");
    if (!SemMomento(conclusao)) {
      const double agora = Lib90500::DtServ("H");
      if (rules::PastServerClock(conclusao.AsDateTime(), agora)) {
        FocaInspecAudit("DTFINRINSAUD");
        Consiste::MensErro(msgPadrao.Msg("DtConc_Futura") + db::FormatDateTime("dd/mm/yyyy hh:nn", agora) + ".", true);
      }
    }
    if (SemMomento(conclusao)) {
      ds.FieldByName("IDINSPCONC").SetAsString("P");
      ds.FieldByName("CDOPECONCINS").Clear();
      ds.FieldByName("NMOPERADOR").Clear();
    } else {
      SitConc();
      ds.FieldByName("CDOPECONCINS").SetAsString(Zelmora::Operador());
      ds.FieldByName("NMOPERADOR").SetAsString(Zelmora::NomeOperador());
    }
  }
  ds.FieldByName("QTHRINSAUD").SetAsFloat(Lib08100::StTimeToReal(ds.FieldByName("TEMPO").AsString()));
}

// --- what the server receives

db::DataPacket TfrmPedidoInsp::EnviaInspecAudit(const std::vector<lib::TCallArg>& args) {
  Showavi::ActiveShowAvi(1);
  try {
    std::vector<lib::TCallArg> all{lib::TCallArg(cdsInspecAudit.Delta())};
    all.insert(all.end(), args.begin(), args.end());
    db::DataPacket answer =
        Consiste::CheckResultServ(NetPedidoInsp.AppServer().CallArgs("SetInspecAudit", all), true, 0);
    Showavi::DeactiveShowAvi();
    return answer;
  } catch (...) {
    Showavi::DeactiveShowAvi();
    cdsInspecAudit.CancelUpdates();
    throw;
  }
}

void TfrmPedidoInsp::cdsInspecAuditAfterPost(db::TDataSet& ds) {
  if (cdsInspecAudit.ChangeCount() > 0) {
    const bool novo = ds.FieldByName("NRINSPECAUDI").IsNull();
    const std::string numero = ds.FieldByName("NRINSPECAUDI").AsString();
    std::string inicioVazio = SemMomento(ds.FieldByName("DTINIRINSAUD")) ? "DTINIRINSAUD" : "";
    std::string conclusaoVazia = SemMomento(ds.FieldByName("DTFINRINSAUD")) ? "DTFINRINSAUD" : "";
    auto request = [this](const char* field) { return db::Variant(cdsAuditoria.FieldByName(field).AsString()); };
    db::DataPacket stored = EnviaInspecAudit(
        {db::Variant(msgPadrao.Msg("Qtde. Amostra:")), db::Variant(msgPadrao.Msg("qnca")), request("CDPRODUTO"),
         request("NRLOTEESTQ"), db::Variant(cdsAuditoria.FieldByName("QTPRODLOTE").AsFloat()), request("CDFILIAL"),
         request("NRAUDITORIA"), lib::Ref(inicioVazio), lib::Ref(conclusaoVazia)});
    {
      // The list is replaced and the saved row made current again; its items load once, below.
      SemEventos quiet;
      cdsInspecAudit.SetData(std::move(stored));
      if (cdsInspecAudit.LogChanges) cdsInspecAudit.MergeChangeLog();
      // The server numbers a new row one past the highest of the request, so it is the last one.
      if (novo) cdsInspecAudit.Last();
      else cdsInspecAudit.Locate("NRINSPECAUDI", {db::Variant(numero)}, 0);
    }
  }
  if (Cli_MXT04400::boControle) {
    cdsInspecAuditAfterScroll(cdsInspecAudit);
    Verifica_Conclusao();
  }
  DtIniEtapa();
}

void TfrmPedidoInsp::cdsInspecAuditAfterDelete(db::TDataSet&) {
  if (cdsInspecAudit.ChangeCount() > 0) {
    const db::Variant empty{std::string()};
    EnviaInspecAudit({empty, empty, empty, empty, db::Variant(0), empty, empty, empty, empty});
    if (cdsInspecAudit.LogChanges) cdsInspecAudit.MergeChangeLog();
  }
  Verifica_Conclusao();
}

void TfrmPedidoInsp::cdsInspecAuditAfterCancel(db::TDataSet&) {
  cdsInspecAudit.CancelUpdates();
  dtsPadraoStateChange(dtsPadrao);
}

void TfrmPedidoInsp::cdsInspecAuditAfterScroll(db::TDataSet& ds) {
  if (!Cli_MXT04400::boControle) return;
  dbgInspecAuditColEnter(dbgInspecAudit);
  LoadFromServer(cdsItemInsAudit, "GetItemInsAudit",
                 {ds.FieldByName("CDFILIAL").AsString(), ds.FieldByName("NRAUDITORIA").AsString(),
                  ds.FieldByName("NRINSPECAUDI").AsString()});
}

void TfrmPedidoInsp::cdsInspecAuditCalcFields(db::TDataSet& ds) {
  const db::TField& inicio = ds.FieldByName("DTINIRINSAUD");
  const db::TField& conclusao = ds.FieldByName("DTFINRINSAUD");
  ds.FieldByName("TEMPO").SetAsString(SemMomento(inicio) || SemMomento(conclusao)
                                          ? std::string("0")
                                          : Consiste::SubtDataHora(inicio.AsDateTime(), conclusao.AsDateTime()));
}

void TfrmPedidoInsp::cdsInspecAuditDTINIRINSAUDSetText(db::TField& sender, const std::string& text) {
  Consiste::CheckDateTime(sender, text);
}

void TfrmPedidoInsp::cdsInspecAuditDTFINRINSAUDSetText(db::TField& sender, const std::string& text) {
  Consiste::CheckDateTime(sender, text);
}
