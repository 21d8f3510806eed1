// The request's editing lifecycle: a new request and its defaults, editing, deleting, the save
// checks, what each save and delete sends, cancelling, opening and scrolling.
#include <cmath>

#include "platform/db/DateTime.h"
#include "platform/db/Errors.h"
#include "platform/db/Text.h"
#include "platform/lib/Consiste.h"
#include "platform/lib/Lib08100.h"
#include "platform/lib/Lib90500.h"
#include "platform/lib/Showavi.h"
#include "platform/lib/Zelmora.h"
#include "request/Cli_MXT04400.h"
#include "request/PedidoInspRotinas.h"
#include "platform/rules/StatusRules.h"

namespace {

using Consiste::EmptyString;
using PedidoInspRotinas::AteMinutos;
using PedidoInspRotinas::TemCINS;

// A time edit with nothing typed: blank, or only the mask's colon.
bool SemHora(const ui::TMaskEdit& edit) {
  // The trim lets partly blank masks compare alike: "  :  " becomes ":" and counts as nothing
  // typed, while "7:" still counts as typed.
  const std::string t = db::Trim(edit.Text());
  return t.empty() || t == ":";
}

}  // namespace

// Declares the columns of the small result sets, then ties the request dataset's events to this
// form. The save check reads some of these columns by name, such as DATACONC and DATAINI of
// cdsDtAudit, so a renamed column has to change in both places.
void TfrmPedidoInsp::WireEditingEvents() {
  for (auto* ds : {&cdsSitPend, &cdsSitConcOK}) {
    ds->AddField("CDFILIAL", db::TFieldType::String, 4);
    ds->AddField("NRAUDITORIA", db::TFieldType::String, 10);
  }
  cdsOrdProd.AddField("NRORDPROD", db::TFieldType::String, 10);
  cdsDtAudit.AddField("DATACONC", db::TFieldType::DateTime);
  cdsDtAudit.AddField("DATAINI", db::TFieldType::DateTime);
  cdsVerifItemAudit.AddField("IDATEITEINSP", db::TFieldType::String, 1);
  cdsPesqItemInsAudit.AddField("CDINSPECAO", db::TFieldType::String, 10);
  cdsPesqItemInsAudit.AddField("CDRESPINSPEC", db::TFieldType::String, 5);
  cdsPesqItemInsAudit.AddField("IDOPCACEITIN", db::TFieldType::String, 1);
  cdsContador.AddField("CONTADOR", db::TFieldType::Float);

  cdsAuditoria.BeforeInsert = [this](db::TDataSet& ds) { cdsAuditoriaBeforeInsert(ds); };
  cdsAuditoria.OnNewRecord = [this](db::TDataSet& ds) { cdsAuditoriaNewRecord(ds); };
  cdsAuditoria.AfterInsert = [this](db::TDataSet& ds) { cdsAuditoriaAfterInsert(ds); };
  cdsAuditoria.BeforeEdit = [this](db::TDataSet& ds) { cdsAuditoriaBeforeEdit(ds); };
  // A save runs through this pair: BeforePost can still refuse it by throwing, and AfterPost sends
  // the accepted change to the server.
  cdsAuditoria.BeforePost = [this](db::TDataSet& ds) { cdsAuditoriaBeforePost(ds); };
  cdsAuditoria.AfterPost = [this](db::TDataSet& ds) { cdsAuditoriaAfterPost(ds); };
  cdsAuditoria.BeforeDelete = [this](db::TDataSet& ds) { cdsAuditoriaBeforeDelete(ds); };
  cdsAuditoria.AfterDelete = [this](db::TDataSet& ds) { cdsAuditoriaAfterDelete(ds); };
  cdsAuditoria.AfterCancel = [this](db::TDataSet& ds) { cdsAuditoriaAfterCancel(ds); };
  cdsAuditoria.AfterOpen = [this](db::TDataSet& ds) { cdsAuditoriaAfterOpen(ds); };
  cdsAuditoria.AfterScroll = [this](db::TDataSet& ds) { cdsAuditoriaAfterScroll(ds); };

  sbtGeraTarefa.OnClick = [this](ui::TComponent& s) { sbtGeraTarefaClick(s); };
  // The menu item goes through the button rather than calling the handler, so both take the same
  // path.
  mnuGeraTarefa.OnClick = [this](ui::TComponent&) { sbtGeraTarefa.PersonClick(); };
}

// --- new request

void TfrmPedidoInsp::cdsAuditoriaBeforeInsert(db::TDataSet&) {
  // With no request on screen the data tab may still be disabled, so it is enabled before it
  // becomes the active page.
  if (cdsAuditoria.IsEmpty()) tshDados.SetEnabled(true);
  pgcPadrao.SetActivePage(&tshDados);
}

void TfrmPedidoInsp::cdsAuditoriaNewRecord(db::TDataSet& ds) {
  ds.FieldByName("CDFILIAL").SetAsString(Zelmora::FiliProc());
  // Copied from the field set just above, so the branch has to be filled first.
  ds.FieldByName("CDFILIALNF").SetAsString(ds.FieldByName("CDFILIAL").AsString());
  ds.FieldByName("CDOPEINCAUDI").SetAsString(Zelmora::Operador());
  ds.FieldByName("NMOPERADOR").SetAsString(Zelmora::NomeOperador());
  ds.FieldByName("IDORIGAUDIT").SetAsString("QUA");
  // A new request starts as pending. Once it has left "1", the save check does not let it return.
  ds.FieldByName("IDSTATUSAUDI").SetAsString("1");
  ds.FieldByName("DATA").SetAsDateTime(Lib90500::DtServ("H"));
  ds.FieldByName("IDLIBERAUDIT").SetAsString("S");
  // MostraHoras formats this field into medHora. The save check then reads the edit, not this
  // field.
  ds.FieldByName("HORA").SetAsDateTime(Lib90500::DtServ("S"));
}

void TfrmPedidoInsp::cdsAuditoriaAfterInsert(db::TDataSet&) { dbeProduto.SetFocus(); }

void TfrmPedidoInsp::cdsAuditoriaBeforeEdit(db::TDataSet&) {
  if (TemCINS() && Cli_MXT04400::boControle) pgcPadrao.SetActivePage(&tshDados);
}

// --- delete

void TfrmPedidoInsp::sbtExcluirClick(ui::TComponent&) {
  auto confirma = [this] {
    return msgMensagensPadroes.ShowMsg("Excl", ui::TMsgDlgType::Confirmation, ui::mbYes | ui::mbNo) == ui::mrYes;
  };
  if (pgcPadrao.ActivePage() == &tshItemAna) {
    // On the items tab the grid holding the focus names what goes.
    auto apaga = [&](ui::TDBGrid& grid, db::TDataSet& ds) {
      // The question comes last in the chain, so the user is asked only when the grid has the
      // focus, its dataset is browsing and there is a row to delete.
      if (grid.Focused() && ds.State() == db::TDataSetState::Browse && !ds.IsEmpty() && confirma()) ds.Delete();
    };
    apaga(dbgInspecAudit, cdsInspecAudit);
    apaga(dbgItem, cdsItemInsAudit);
  } else if (cdsAuditoria.State() == db::TDataSetState::Browse && !cdsAuditoria.IsEmpty() && confirma()) {
    cdsAuditoria.Delete();
  }
  dtsPadraoStateChange(dtsPadrao);
}

void TfrmPedidoInsp::cdsAuditoriaBeforeDelete(db::TDataSet& ds) {
  if (rules::IsConcluded(ds.FieldByName("IDSTATUSAUDI").AsString()) ||
      !EmptyString(ds.FieldByName("NRORDPROD").AsString()))
    throw db::EAbort();
}

// --- save checks

void TfrmPedidoInsp::cdsAuditoriaBeforePost(db::TDataSet& ds) {
  auto fail = [this](ui::TWinControl& control, const std::string& key) {
    control.SetFocus();
    Consiste::MensErro(msgPadrao.Msg(key), true);
  };
  const bool inserting = ds.State() == db::TDataSetState::Insert;
  const bool editing = ds.State() == db::TDataSetState::Edit;
  db::TField& status = ds.FieldByName("IDSTATUSAUDI");
  const std::string newStatus = status.AsString();
  const std::string oldStatus = status.OldValue().IsNull() ? std::string() : status.OldValue().AsString();
  const std::string branch = ds.FieldByName("CDFILIAL").AsString();

  // The flag lives from one save to the next: a conclusion OK of a lot outside a production order.
  Cli_MXT04400::boConcAnalise = editing && oldStatus != newStatus && newStatus == "4" &&
                                EmptyString(ds.FieldByName("NRORDPROD").AsString()) &&
                                !EmptyString(ds.FieldByName("NRLOTEESTQ").AsString());

  if (Cli_MXT04400::boControle) {
    // The header fields' own checks; product and lot only for a new request.
    if (inserting) {
      Vd_Lote(LoteKind::Lot, Mode::Full);
      Vd_Lote(LoteKind::SubLot, Mode::Full);
      Vd_Produto(Mode::Full);
    }
    Vd_ProdAnte();
    Vd_Setor();
    Vd_EquipProd();
    Vd_Fornecedor();

    // No way back to pending, none out of cancelled, and a conclusion only as the inspections allow.
    const std::string number = ds.FieldByName("NRAUDITORIA").AsString();
    const rules::ConclusionFacts facts{[&] {
                                         LoadFromServer(cdsSitPend, "GetSitPend", {branch, number});
                                         return !cdsSitPend.IsEmpty();
                                       },
                                       [&] {
                                         LoadFromServer(cdsSitConcOK, "GetSitConcOK", {branch, number});
                                         return !cdsSitConcOK.IsEmpty();
                                       }};
    if (const auto refusal =
            rules::CheckStatus(editing ? rules::Saving::Existing : rules::Saving::New, oldStatus, newStatus, facts))
      fail(dbcSit, std::string(rules::MessageKey(*refusal)));

    // Date and time are required; a forecast needs both its date and its time.
    Vd_Hora(medHora);
    Vd_Hora(medHoraPrev);
    if (ds.FieldByName("DATA").IsNull()) fail(dbdData, "Data_Deve");
    if (SemHora(medHora)) fail(medHora, "Hora_Deve");
    const bool semPrevisao = ds.FieldByName("DATAPREVFIM").IsNull();
    if (semPrevisao && !SemHora(medHoraPrev)) fail(dbdData.Enabled() ? dbdDataPrev : dbdData, "DataPrev_Deve");
    if (SemHora(medHoraPrev) && !semPrevisao) fail(medHoraPrev, "Hora_Deve");

    // The moments stored are built from the date edits and the typed times.
    auto hora = [this](ui::TMaskEdit& edit) {
      const auto t = db::ParseDateTime(db::Trim(edit.Text()));
      if (!t) {
        edit.SetFocus();
        Consiste::MensErro("'" + edit.Text() + "'" + msgPadrao.Msg("Hora_Inv"), true);
      }
      return *t;
    };
    db::TField& inclusao = ds.FieldByName("DTINCLAUDIT");
    db::TField& previsao = ds.FieldByName("DTFINPREVAUD");
    inclusao.SetAsDateTime(db::DateOf(dbdData.GetDate()) + hora(medHora));
    if (!semPrevisao) {
      previsao.SetAsDateTime(db::DateOf(dbdDataPrev.GetDate()) + hora(medHoraPrev));
      if (previsao.AsDateTime() <= inclusao.AsDateTime()) fail(dbdDataPrev, "DtInc>DtPrev");
    } else {
      // A forecast cleared on screen is cleared on the server too.
      previsao.Clear();
    }

    // The description, and the number of a new request once everything else passed.
    if (EmptyString(ds.FieldByName("DSREFEAUDIT").AsString())) fail(dbeDesc, "Descricao_Deve");
    if (inserting) {
      const lib::TServerResult next = NetPedidoInsp.AppServer().Call("GetPrxAuditoria", branch);
      // A failed call carries no number: it is shown and the save stops.
      if (next.IsError()) Consiste::CheckResultServ(next, true, 0);
      ds.FieldByName("NRAUDITORIA").SetAsString(next.Value().AsString());
    }
  }

  // A concluded request takes its conclusion and time spent from its inspections.
  if (rules::IsConcluded(newStatus)) {
    LoadFromServer(cdsDtAudit, "GetDtAudit", {branch, ds.FieldByName("NRAUDITORIA").AsString()});
    db::TField& dataConc = cdsDtAudit.FieldByName("DATACONC");
    db::TField& dataIni = cdsDtAudit.FieldByName("DATAINI");
    const double conclusao = dataConc.IsNull() ? AteMinutos(Lib90500::DtServ("H")) : dataConc.AsDateTime();
    ds.FieldByName("DTFINREALAUD").SetAsDateTime(conclusao);
    // Without any inspection start there is no time spent to count.
    if (dataIni.IsNull()) ds.FieldByName("QTHRAUDIT").Clear();
    else
      ds.FieldByName("QTHRAUDIT")
          .SetAsFloat(Lib08100::StTimeToReal(Consiste::SubtDataHora(dataIni.AsDateTime(), conclusao)));
  }
}

// --- what the server receives

void TfrmPedidoInsp::EnviaAuditoria(const std::vector<lib::TCallArg>& args) {
  // Sends the pending changes as the first argument, followed by the caller's values in their
  // given order. The wait display is taken down on both the success and the failure path.
  Showavi::ActiveShowAvi(1);
  try {
    std::vector<lib::TCallArg> all{lib::TCallArg(cdsAuditoria.Delta())};
    all.insert(all.end(), args.begin(), args.end());
    Consiste::CheckResultServ(NetPedidoInsp.AppServer().CallArgs("SetAuditoria", all), true, 0);
    // Once the server has accepted the delta it is merged locally, so the next save does not send
    // the same changes again.
    cdsAuditoria.MergeChangeLog();
    Showavi::DeactiveShowAvi();
  } catch (...) {
    Showavi::DeactiveShowAvi();
    // A refused change is dropped locally as well, so the screen does not keep an edit or a delete
    // that the server did not take. The exception then goes on to the caller.
    cdsAuditoria.CancelUpdates();
    throw;
  }
}

void TfrmPedidoInsp::cdsAuditoriaAfterPost(db::TDataSet& ds) {
  if (cdsAuditoria.ChangeCount() > 0) {
    auto text = [&ds](const char* field) { return db::Variant(ds.FieldByName(field).AsString()); };
    auto msg = [this](const char* key) { return db::Variant(msgPadrao.Msg(key)); };
    EnviaAuditoria({db::Variant(Zelmora::FiliProc()), db::Variant(Zelmora::Operador()), text("CDPRODUTO"),
                    text("NRLOTEESTQ"), text("NRSUBLOTE"), msg("LancRef"), db::Variant(Cli_MXT04400::boConcAnalise),
                    msg("AlmoxOrig_Cad"), msg("AlmoxDest_Cad"), text("NRAUDITORIA"), msg("Est_Irreg")});
    if (Cli_MXT04400::boConcAnalise) InformaTransferencia();
  }
  DtFinEtapa();
}

void TfrmPedidoInsp::cdsAuditoriaAfterDelete(db::TDataSet& ds) {
  if (cdsAuditoria.ChangeCount() > 0) {
    const db::Variant blank{std::string()};
    // Eleven values as in a save, with the flag again in seventh place. A delete needs just the
    // delta, so the other places are blank.
    EnviaAuditoria({blank, blank, blank, blank, blank, blank, db::Variant(false), blank, blank, blank, blank});
  }
  medHora.SetText(db::FormatDateTime("hh:nn", ds.FieldByName("HORA").AsDateTime()));
}

void TfrmPedidoInsp::cdsAuditoriaAfterCancel(db::TDataSet&) {
  cdsAuditoria.CancelUpdates();
  dtsPadraoStateChange(dtsPadrao);
  // The time edits are filled by hand, so cancelling the dataset does not restore them; they are
  // written again from the record.
  MostraHoras();
}

void TfrmPedidoInsp::cdsAuditoriaAfterOpen(db::TDataSet& ds) {
  if (ds.IsEmpty()) pgcPadrao.SetActivePage(&tshPadrao);
}

// --- scrolling

void TfrmPedidoInsp::MostraHoras() {
  db::TField& horaPrev = cdsAuditoria.FieldByName("HORAPREVFIM");
  // A null forecast must show as blank. A formatted "00:00" would count as a typed time in the
  // save check and demand a forecast date.
  if (horaPrev.IsNull()) medHoraPrev.SetText("");
  else medHoraPrev.SetText(db::FormatDateTime("hh:nn", horaPrev.AsDateTime()));
  medHora.SetText(db::FormatDateTime("hh:nn", cdsAuditoria.FieldByName("HORA").AsDateTime()));
}

void TfrmPedidoInsp::MascaraFornecedor() {
  // While the user is in the edit the number stays bare, as dbeNRINSJURFORNEnter left it.
  if (dbeNRINSJURFORN.Focused()) return;
  cdsAuditoria.FieldByName("NRINSJURFORN")
      .SetEditMask(Consiste::PictPess(cdsAuditoria.FieldByName("IDTPIJURFORN").AsString()));
}

void TfrmPedidoInsp::cdsAuditoriaAfterScroll(db::TDataSet& ds) {
  // A mask that an earlier request's supplier check left would misshow this request's number.
  MascaraFornecedor();
  if (!Cli_MXT04400::boControle) return;
  // Inspections and items are fetched only while their tab is showing, which spares two server
  // calls for each request scrolled past on the other tabs.
  if (pgcPadrao.ActivePage() == &tshItemAna) {
    const std::string branch = ds.FieldByName("CDFILIAL").AsString();
    const std::string number = ds.FieldByName("NRAUDITORIA").AsString();
    LoadFromServer(cdsInspecAudit, "GetInspecAudit", {branch, number});
    if (cdsInspecAudit.IsEmpty()) cdsItemInsAudit.Close();
    // The items are asked for by the inspection in the row just loaded, so the inspections have to
    // come first. Without any, the number passed is empty.
    const std::string inspection =
        cdsInspecAudit.IsEmpty() ? std::string() : cdsInspecAudit.FieldByName("NRINSPECAUDI").AsString();
    LoadFromServer(cdsItemInsAudit, "GetItemInsAudit", {branch, number, inspection});
  }
  MostraHoras();
  dtsPadraoStateChange(dtsPadrao);
  if (EmptyString(dbeProduto.Text())) {
    edtEan.SetText("");
    edtDun.SetText("");
  } else {
    // Looks the codes up by the text of the product edit, while Vd_Produto uses CDPRODUTO and
    // another operation. Both fill cdsInfAdcProd, which ShowInfAdc then displays.
    LoadFromServer(Lookups->cdsInfAdcProd, "GetVdInfAdc", {dbeProduto.Text()});
    ShowInfAdc();
  }
}
