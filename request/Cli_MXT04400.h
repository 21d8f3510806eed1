#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/PedidoInspLookups.h"
#include "platform/db/TClientDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/lib/TNetConnection.h"
#include "platform/lib/TfrmPadraoGrid.h"
#include "platform/ui/TDBComboBox.h"
#include "platform/ui/TDBText.h"
#include "platform/ui/TGroupBox.h"
#include "platform/ui/TImage.h"
#include "platform/ui/TLabel.h"
// --- header layout, checks and lookups: includes
#include "platform/lib/TBtnPesquisa.h"
#include "platform/lib/TDBDateEditPlus.h"
#include "platform/ui/TDBEdit.h"
#include "platform/ui/TSplitter.h"

// The request maintenance window: the request list, the header of one request and its
// inspections and items, on three tabs. Handlers live in files named after their concern.
class TfrmPedidoInsp : public lib::TfrmPadraoGrid {
 public:
  TfrmPedidoInsp(ui::TComponent* owner, std::string name);
  ~TfrmPedidoInsp() override;

  // --- toolbar and icons
  ui::TSpeedButton& sbtFiltro;
  ui::TSpeedButton& sbtGeraTarefa;
  ui::TImage& imgPendente;
  ui::TImage& imgAndamento;
  ui::TImage& imgCancelado;
  ui::TImage& imgOK;
  ui::TImage& imgCancela;

  // --- tabs
  ui::TTabSheet& tshDados;
  ui::TTabSheet& tshItemAna;
  ui::TGroupBox& grbDados;
  ui::TLabel& lblProcesso;
  ui::TDBComboBox& dbcProcesso;
  ui::TLabel& lblSit;
  ui::TDBComboBox& dbcSit;
  ui::TDBText& dbtNome;

  // --- menus
  ui::TMenuItem& mnuPedidoAna;
  ui::TMenuItem& mnuFormulrio;
  ui::TMenuItem& mnuItensAna;
  ui::TMenuItem& mnuFiltrar;
  ui::TMenuItem& mnuGeraTarefa;
  ui::TMenuItem& mnuHistorico;
  ui::TMenuItem& mnuTendencia;

  // --- data
  lib::TNetConnection NetPedidoInsp;
  db::TClientDataSet cdsAuditoria{"cdsAuditoria"};
  db::TDataSource dtsAuditoria{"dtsAuditoria"};
  db::TClientDataSet cdsInspecAudit{"cdsInspecAudit"};
  db::TDataSource dtsInspecAudit{"dtsInspecAudit"};
  db::TClientDataSet cdsItemInsAudit{"cdsItemInsAudit"};
  db::TDataSource dtsItemInsAudit{"dtsItemInsAudit"};
  std::unique_ptr<data::TPedidoInspLookups> Lookups;

  // The filter dialog has been created for this window.
  bool boFiltroCriado = false;

  // --- header controls of tshDados, in tab order, and the items tab (PedidoInspLayout.cpp)
  ui::TLabel& lblNrAuditoria;
  ui::TDBEdit& dbeNrAuditoria;
  ui::TLabel& lblOperador;
  ui::TDBEdit& dbeOperador;
  ui::TLabel& lblOP;
  ui::TDBEdit& dbeOP;
  ui::TLabel& lblProduto;
  ui::TDBEdit& dbeProduto;
  lib::TBtnPesquisa& btpProduto;
  ui::TDBEdit& dbeNmProduto;
  ui::TLabel& lblEan;
  ui::TEdit& edtEan;
  ui::TLabel& lblDun;
  ui::TEdit& edtDun;
  ui::TLabel& lblLote;
  ui::TDBEdit& dbeLote;
  lib::TBtnPesquisa& btpLote;
  ui::TDBEdit& dbeSubLote;
  ui::TLabel& lblQtProdLote;
  ui::TDBEdit& dbeQtProdLote;
  ui::TLabel& lblDtValiLote;
  lib::TDBDateEditPlus& dbdDtValiLote;
  ui::TLabel& lblProdAnte;
  ui::TDBEdit& dbeCdProdAnte;
  lib::TBtnPesquisa& btpProdAnte;
  ui::TDBEdit& dbeNmProdAnte;
  ui::TLabel& lblSetor;
  ui::TDBEdit& dbeSetor;
  lib::TBtnPesquisa& btpSetor;
  ui::TDBEdit& dbeNmSetor;
  ui::TLabel& lblEquipaProd;
  ui::TDBEdit& dbeEquipaProd;
  lib::TBtnPesquisa& btpEquipaProd;
  ui::TDBEdit& dbeNmEquipaProd;
  ui::TLabel& lblFornecedor;
  ui::TDBEdit& dbeNRINSJURFORN;
  lib::TBtnPesquisa& btpFornecedor;
  ui::TDBEdit& dbeNMRAZSOCFORN;
  ui::TLabel& lblLoteForn;
  ui::TDBEdit& dbeLoteForn;
  ui::TLabel& lblData;
  lib::TDBDateEditPlus& dbdData;
  ui::TMaskEdit& medHora;
  ui::TLabel& lblDataPrev;
  lib::TDBDateEditPlus& dbdDataPrev;
  ui::TMaskEdit& medHoraPrev;
  ui::TLabel& lblDesc;
  ui::TDBEdit& dbeDesc;
  ui::TDBGrid& dbgInspecAudit;
  ui::TSplitter& splInspecAudit;
  ui::TDBGrid& dbgItem;
  ui::TSplitter& splItem;
  ui::TDBRichEdit& dbrDesc;

  // --- header checks (PedidoInspHeaderChecks.cpp)
  // Which key Vd_Lote checks: the stock lot or its sub-lot.
  enum class LoteKind { Lot, SubLot };
  // Leaving a field checks what was typed; saving (Full) also requires what the other fields imply.
  enum class Mode { Exit, Full };
  // Resolves CDARVPROD (within the lot when one is given) and copies name, internal code, EAN and
  // DUN; on a failure focuses dbeProduto, shows the catalogue message and throws db::EAbort.
  void Vd_Produto(Mode mode);
  // Resolves CDARVPRODANTE while editing; on a failure focuses dbeCdProdAnte and passes it on.
  void Vd_ProdAnte();
  // Resolves the lot or sub-lot while editing and copies expiry, quantity and supplier's lot; on a
  // failure focuses dbeLote (dbeSubLote for a sub-lot not found) and passes it on.
  void Vd_Lote(LoteKind kind, Mode mode);
  // Brings CDSETEXECAUD to 4 characters and copies its name; on a failure focuses dbeSetor.
  void Vd_Setor();
  // Brings CDEQUIPPRO to 10 characters and copies its name; on a failure focuses dbeEquipaProd.
  void Vd_EquipProd();
  // Resolves the supplier's registration number and sets its mask; on a failure drops the mask,
  // clears the name, focuses dbeNRINSJURFORN and passes it on.
  void Vd_Fornecedor();
  // Accepts an untouched time edit or "hh:nn" up to 23:59; otherwise focuses it and reports
  // "'<text>' não é uma hora válida." through db::EAbort.
  void Vd_Hora(ui::TMaskEdit& edit);

  // --- editing lifecycle (PedidoInspEditing.cpp)
  // What the save asks the server about the request: its open inspections, its key when every
  // inspection is concluded OK, and its start and conclusion as its inspections give them.
  db::TClientDataSet cdsSitPend{"cdsSitPend"};
  db::TClientDataSet cdsSitConcOK{"cdsSitConcOK"};
  db::TClientDataSet cdsDtAudit{"cdsDtAudit"};

  // --- status workflow (PedidoInspStatus.cpp)
  db::TClientDataSet cdsVerifItemAudit{"cdsVerifItemAudit"};  // items not accepted; only its emptiness counts
  db::TClientDataSet cdsOrdProd{"cdsOrdProd"};                // the production order, when it still decides its lot
  db::TClientDataSet cdsPesqItemInsAudit{"cdsPesqItemInsAudit"};
  db::TClientDataSet cdsContador{"cdsContador"};
  // The conclusion the request's inspections lead to ("4" or "5"), within one lot-situation update.
  std::string stConclusao;
  // Sets IDINSPCONC of the current request inspection from its items ("S", "N" or blank); when it
  // has no items or one is still "P", focuses the inspection's end date and reports Insp_nConc
  // (db::EAbort). A failed server call is shown and aborts.
  void SitConc();
  // Tells the server the lot situation after a change of the request's inspections, and the
  // quality conclusion of its production order. boControle is false while it works and true
  // again afterwards, also when a call fails (shown, db::EAbort).
  void Verifica_Conclusao();
  // Tells the person what the conclusion's stock transfer moved (product, lot, and each quantity
  // with its warehouses), as the host's database holds it after the save; says nothing when none.
  void InformaTransferencia();
  // Reports the production step's start (GetDtIniEtapa); a failed call is shown and aborts.
  void DtIniEtapa();
  // Reports the production step's end, or reopens it for a status "1" or "2"; a failed call is
  // shown and aborts.
  void DtFinEtapa();

  // --- request inspections (inspection/PedidoInspInspecAudit.cpp)
  // Resolves CDARVINSPEC of the current request inspection to an active quality inspection of the
  // second-to-last level and copies CDINSPECAO and NMINSPECAO; a blank code passes unless `required`.
  // On a failure empties both, focuses the grid's inspection column, shows the catalogue message and
  // throws db::EAbort.
  void Vd_Inspecao(bool required);
  // Brings the operator code to its field's size and copies the operator's name into `name`; a blank
  // code passes unless `required`. On a failure focuses the code's grid column (of the grid showing its
  // dataset), shows the catalogue message and throws db::EAbort.
  void Vd_Operador(bool required, db::TField& code, db::TField& name);

  // Saves, with their checks, the item, the request inspection and the request being changed (an
  // untouched new grid row is dropped), so that a command that reads the list again loses nothing
  // and writes nothing into another request. A refused save shows its message and throws db::EAbort.
  // (PedidoInspList.cpp)
  void GravaPendentes();

 protected:
  // PedidoInspLifecycle.cpp
  void FormCreate(ui::TComponent& sender) override;
  void FormActivate(ui::TComponent& sender);
  // With a change not yet saved asks whether to save it (a refused save keeps the window open),
  // drop it, or stay.
  void FormCloseQuery(ui::TComponent& sender, bool& canClose);
  void FormClose(ui::TComponent& sender, ui::TCloseAction& action) override;
  void NetPedidoInspBeforeConnect(lib::TNetConnection& sender);

  // PedidoInspRecord.cpp: display and entry of the coded fields, the calculated caption
  void cdsAuditoriaIDSTATUSAUDIGetText(db::TField& sender, std::string& text, bool displayText);
  void cdsAuditoriaIDSTATUSAUDISetText(db::TField& sender, const std::string& text);
  void cdsAuditoriaIDTPAUDITADOGetText(db::TField& sender, std::string& text, bool displayText);
  void cdsAuditoriaIDTPAUDITADOSetText(db::TField& sender, const std::string& text);
  void cdsAuditoriaCalcFields(db::TDataSet& dataSet);

  // PedidoInspList.cpp: the list grid and the toolbar commands that act on the list
  void dbgPadraoDrawColumnCell(ui::TComponent& sender, const ui::TRect& rect, int dataCol, ui::TColumn& column,
                               ui::TGridDrawState state);
  void sbtFiltroClick(ui::TComponent& sender);
  void sbtImprimirClick(ui::TComponent& sender) override;
  void sbtVerificarClick(ui::TComponent& sender) override;
  // Reads the list again with the filter's criteria and comes back to the request that was current.
  void RecarregaLista();
  // The item, the request inspection or the request is being changed.
  bool HaPendentes() const;
  // Drops every change not yet saved, the item's first.
  void DescartaPendentes();

  // --- navigation and enabling (PedidoInspNavigation.cpp)
  void pgcPadraoChange(ui::TComponent& sender);
  void mnuPedidoAnaClick(ui::TComponent& sender);
  void mnuFormulrioClick(ui::TComponent& sender);
  void mnuItensAnaClick(ui::TComponent& sender);
  // Opens "Tendência do Resultado" for the current measured item (inspection/Tendencia.cpp).
  void mnuTendenciaClick(ui::TComponent& sender);
  void dtsPadraoStateChange(db::TDataSource& sender) override;
  void sbtAlterarClick(ui::TComponent& sender) override;

  // --- header lookups (PedidoInspHeaderLookups.cpp)
  void btpLoteBeforePesq(ui::TComponent& sender, bool& cancel);
  void btpLoteAfterPesq(ui::TComponent& sender);
  void btpProdutoBeforePesq(ui::TComponent& sender, bool& cancel);
  void btpProdutoAfterPesq(ui::TComponent& sender);
  void btpProdAnteBeforePesq(ui::TComponent& sender, bool& cancel);
  void btpProdAnteAfterPesq(ui::TComponent& sender);
  void btpSetorBeforePesq(ui::TComponent& sender, bool& cancel);
  void btpSetorAfterPesq(ui::TComponent& sender);
  void btpEquipaProdBeforePesq(ui::TComponent& sender, bool& cancel);
  void btpEquipaProdAfterPesq(ui::TComponent& sender);
  void btpFornecedorBeforePesq(ui::TComponent& sender, bool& cancel);
  void btpFornecedorAfterPesq(ui::TComponent& sender);

  // --- header field events (PedidoInspHeaderEvents.cpp)
  void dbeProdutoChange(ui::TComponent& sender);
  void dbeProdutoExit(ui::TComponent& sender);
  void dbeLoteChange(ui::TComponent& sender);
  void dbeLoteExit(ui::TComponent& sender);
  void dbeSubLoteChange(ui::TComponent& sender);
  void dbeSubLoteExit(ui::TComponent& sender);
  void dbeSubLoteKeyDown(ui::TComponent& sender, ui::TKey& key, ui::TShiftState shift);
  void dbeCdProdAnteChange(ui::TComponent& sender);
  void dbeCdProdAnteExit(ui::TComponent& sender);
  void dbeSetorChange(ui::TComponent& sender);
  void dbeSetorExit(ui::TComponent& sender);
  void dbeEquipaProdChange(ui::TComponent& sender);
  void dbeEquipaProdExit(ui::TComponent& sender);
  void dbeNRINSJURFORNChange(ui::TComponent& sender);
  void dbeNRINSJURFORNEnter(ui::TComponent& sender);
  void dbeNRINSJURFORNExit(ui::TComponent& sender);
  void dbdDataExit(ui::TComponent& sender);
  void dbdDataPrevExit(ui::TComponent& sender);
  void medHoraKeyPress(ui::TComponent& sender, char32_t& key);
  void medHoraPrevKeyDown(ui::TComponent& sender, ui::TKey& key, ui::TShiftState shift);
  void medHoraExit(ui::TComponent& sender);
  void medHoraPrevExit(ui::TComponent& sender);
  void cdsAuditoriaNRINSJURFORNGetText(db::TField& sender, std::string& text, bool displayText);
  void qryFornecedorNRINSJURFORNGetText(db::TField& sender, std::string& text, bool displayText);

  // --- editing lifecycle (PedidoInspEditing.cpp)
  void cdsAuditoriaBeforeInsert(db::TDataSet& dataSet);
  void cdsAuditoriaNewRecord(db::TDataSet& dataSet);
  void cdsAuditoriaAfterInsert(db::TDataSet& dataSet);
  void cdsAuditoriaBeforeEdit(db::TDataSet& dataSet);
  // The save checks, in their order; a failure focuses its control, shows its message and stops the post.
  void cdsAuditoriaBeforePost(db::TDataSet& dataSet);
  // Sends the posted change; on a failure every pending change is undone and the error passes on.
  void cdsAuditoriaAfterPost(db::TDataSet& dataSet);
  // Refuses silently to delete a concluded request or one of a production order.
  void cdsAuditoriaBeforeDelete(db::TDataSet& dataSet);
  void cdsAuditoriaAfterDelete(db::TDataSet& dataSet);
  void cdsAuditoriaAfterCancel(db::TDataSet& dataSet);
  void cdsAuditoriaAfterOpen(db::TDataSet& dataSet);
  void cdsAuditoriaAfterScroll(db::TDataSet& dataSet);
  void sbtExcluirClick(ui::TComponent& sender) override;

  // --- request inspections (inspection/PedidoInspInspecAudit.cpp)
  void cdsInspecAuditNewRecord(db::TDataSet& dataSet);
  // Refuses silently on a cancelled request or without "CINS"; focuses the inspection column.
  void cdsInspecAuditBeforeInsert(db::TDataSet& dataSet);
  // Refuses silently on a cancelled request, and without "CINS" outside the conclusion column.
  void cdsInspecAuditBeforeEdit(db::TDataSet& dataSet);
  // The save checks, in their order; a failure focuses its column, shows its message and stops the post.
  void cdsInspecAuditBeforePost(db::TDataSet& dataSet);
  // Sends the posted change and takes the stored list back; on a failure every pending change is
  // undone and the error passes on. Then the items, the lot situation and the production step follow.
  void cdsInspecAuditAfterPost(db::TDataSet& dataSet);
  void cdsInspecAuditAfterCancel(db::TDataSet& dataSet);
  // Refuses silently on a cancelled request.
  void cdsInspecAuditBeforeDelete(db::TDataSet& dataSet);
  // Sends the deletion; on a failure the row comes back and the error passes on.
  void cdsInspecAuditAfterDelete(db::TDataSet& dataSet);
  // Re-applies the grid's column rule and loads the items of the current request inspection.
  void cdsInspecAuditAfterScroll(db::TDataSet& dataSet);
  void cdsInspecAuditCalcFields(db::TDataSet& dataSet);
  void cdsInspecAuditDTINIRINSAUDSetText(db::TField& sender, const std::string& text);
  void cdsInspecAuditDTFINRINSAUDSetText(db::TField& sender, const std::string& text);

  // --- inspection grid (inspection/PedidoInspInspecGrid.cpp)
  void dbgInspecAuditEnter(ui::TComponent& sender);
  // Posts a pending change of the request inspection; a failure keeps the row in edit.
  void dbgInspecAuditExit(ui::TComponent& sender);
  // Editing only where the current column and the row's state allow it.
  void dbgInspecAuditColEnter(ui::TComponent& sender);
  void dbgInspecAuditColExit(ui::TComponent& sender);
  void dbgInspecAuditEditButtonClick(ui::TComponent& sender);
  void dbgInspecAuditDrawColumnCell(ui::TComponent& sender, const ui::TRect& rect, int dataCol, ui::TColumn& column,
                                    ui::TGridDrawState state);
  void dbgInspecAuditKeyDown(ui::TComponent& sender, ui::TKey& key, ui::TShiftState shift);
  void dtsInspecAuditStateChange(db::TDataSource& sender);

  // --- moving between the items tab's areas (inspection/PedidoInspTabKeys.cpp)
  void dbgItemKeyDown(ui::TComponent& sender, ui::TKey& key, ui::TShiftState shift);
  void dbrDescKeyDown(ui::TComponent& sender, ui::TKey& key, ui::TShiftState shift);

  // --- status workflow (PedidoInspStatus.cpp)
  // Saves what is pending, runs the scheduled-task module for origin "QUA", then reads the list again
  // with the filter's criteria, on the same request.
  void sbtGeraTarefaClick(ui::TComponent& sender);
  // The current request's history in its list window (PedidoInspHistorico.cpp).
  void mnuHistoricoClick(ui::TComponent& sender);

 private:
  friend class TfrmTendencia;  // reads the product and inspection lookups through the window's connection
  // --- header layout, checks and lookups: helpers
  void BuildHeaderControls();
  void BuildItemsTab();
  void WireHeaderEvents();
  // The request is being edited or inserted.
  bool Editando() const;
  // The total product levels as decimal text, the first argument of the product operations.
  std::string TotalNiveisProduto() const;
  // Calls a server read, checks its result and loads the packet into `target`.
  void LoadFromServer(db::TClientDataSet& target, const std::string& operation, const db::VariantList& args);
  // Shows the codes of the product held in cdsInfAdcProd in edtEan and edtDun.
  void ShowInfAdc();
  // Reports a catalogue key through Consiste::MensErro (throws db::EAbort).
  [[noreturn]] void Report(const std::string& key);

  void DeclareDataSets();
  void DeclareListColumns();
  void WireEvents();

  // --- editing lifecycle (PedidoInspEditing.cpp)
  void WireEditingEvents();
  // Sends the request list's change packet with SetAuditoria; on a failure undoes every pending change.
  void EnviaAuditoria(const std::vector<lib::TCallArg>& args);
  // The time edits follow the current request's HORA and HORAPREVFIM.
  void MostraHoras();
  // Gives the supplier number the mask of the shown request's own person type (not while typed).
  void MascaraFornecedor();

  // --- request inspections and their grid (inspection/)
  void WireInspecAuditEvents();
  void BuildInspecAuditGrid();
  void WireTabKeys();
  // Alt+Page Up/Down on the inspections grid while its rows are browsed: moves on and answers true.
  bool AltPaginaInspecAudit(ui::TKey& key, ui::TShiftState shift);
  // Focuses the inspection grid on the column of the field.
  void FocaInspecAudit(const char* field);
  // Sends the change packet of the request inspections with SetInspecAudit and answers the result's
  // packet; on a failure every pending change is undone and the error passes on.
  db::DataPacket EnviaInspecAudit(const std::vector<lib::TCallArg>& args);
  // The moment chosen in the date-time picker module ("O": the conclusion); nothing when none was.
  std::optional<double> EscolheDataHora(const std::string& mode);
  // Puts the request inspection into edit when it is browsed, runs the picker and stores its choice.
  void DataHoraDoSeletor(const char* field, const std::string& mode);

  // --- inspection items, their evaluation and their grid (inspection/PedidoInspItems.cpp,
  // inspection/PedidoInspEvaluation.cpp, inspection/PedidoInspItemGrid.cpp)
 public:
  // Resolves CDARVINSPEC of the current item to an active last-level inspection right under the
  // request inspection and not yet one of its items; copies type, code and name. A blank code clears
  // them and passes unless `required`. On a failure focuses the item's inspection column, shows the
  // catalogue message (or the tree-code error) and throws.
  void Vd_InspUltNiv(bool required);
  // Resolves the typed standard answer of a "TEXT" item and sets the acceptance from its score; a
  // blank answer makes the item "P". On a failure focuses the answer column and throws db::EAbort.
  void Vd_Resposta();
  // Judges the measured value of a "VALR" item by the first answer whose range holds it; a blank
  // value makes the item "P" without an answer. Without answers or a match, focuses the result
  // column, reports N_Resposta_Cad / Resp_nc_valor and throws db::EAbort.
  void Vd_Resultado();
  // Judges the count of non-conforming samples of a "NADA" item that has a sampling plan and takes
  // the answer the server names for the outcome; a count above the samples is refused (Valor>Amostra).
  void Vd_Resultado_Plano();

 protected:
  void qryItemInsAuditNewRecord(db::TDataSet& dataSet);
  // Refuses silently on a cancelled request; focuses the inspection column.
  void qryItemInsAuditBeforeInsert(db::TDataSet& dataSet);
  // Refuse silently on a cancelled request.
  void qryItemInsAuditBeforeEdit(db::TDataSet& dataSet);
  void qryItemInsAuditBeforeDelete(db::TDataSet& dataSet);
  void qryItemInsAuditAfterEdit(db::TDataSet& dataSet);
  // The item's checks, in their order; a failure focuses its column, shows its message and stops the post.
  void qryItemInsAuditBeforePost(db::TDataSet& dataSet);
  // Sends the item; then reopens its request inspection as pending and updates the lot. A refused
  // save undoes the item's pending change and passes the error on.
  void qryItemInsAuditAfterPost(db::TDataSet& dataSet);
  void qryItemInsAuditAfterCancel(db::TDataSet& dataSet);
  // Sends the deletion; on a failure the item comes back and the error passes on.
  void qryItemInsAuditAfterDelete(db::TDataSet& dataSet);
  void qryItemInsAuditAfterScroll(db::TDataSet& dataSet);
  // The limit text of the item (Limite).
  void qryItemInsAuditCalcFields(db::TDataSet& dataSet);
  // Scores 0, 1 and 2 as "Correto", "Aceitável" and "Errado"; any other score as nothing.
  void qryRespostaVRPONTRESINSGetText(db::TField& sender, std::string& text, bool displayText);

  void dbgItemEnter(ui::TComponent& sender);
  // Posts a pending change of the item; a failure keeps it in edit.
  void dbgItemExit(ui::TComponent& sender);
  // Editing only where the column, the item's answer type and its sampling plan allow it.
  void dbgItemColEnter(ui::TComponent& sender);
  void dbgItemColExit(ui::TComponent& sender);
  void dbgItemEditButtonClick(ui::TComponent& sender);
  void dbgItemDrawColumnCell(ui::TComponent& sender, const ui::TRect& rect, int dataCol, ui::TColumn& column,
                             ui::TGridDrawState state);
  void dtsItemInsAuditStateChange(db::TDataSource& sender);

 private:
  void WireItemInsAuditEvents();
  void BuildItemGrid();
  // Focuses the item grid on the column of the field.
  void FocaItem(const char* field);
  // Copies an answer's value through its text form (15 significant digits), or clears `to` for none.
  static void CopiaValor(db::TField& to, const db::TField& from);
  // The request has a lot and the item a sample type: the item may be judged by a sampling plan.
  bool PodeTerPlano();
  // Reads the sampling plan of the current item into cdsPesqPlano; true when it holds a row.
  bool PlanoDoItem();
  // Sends the item changes with SetItemInsAudit and merges them; on a failure undoes them and passes it on.
  void EnviaItens();
  // Puts the current request inspection back to pending with a start, saved without its own checks;
  // boControle is true again afterwards, also when the save fails.
  void ReabreInspecao();
  // Tells the server the lot status its items leave, "A" when none is refused and "I" otherwise, for a
  // request with a lot and without production order (PedidoInspStatus.cpp); a failed call aborts.
  void LotePorItens();
};

// The unit of the maintenance window: its exported state and its creator.
namespace Cli_MXT04400 {

extern TfrmPedidoInsp* frmPedidoInsp;
extern bool boIdCriado;     // the maintenance window exists
extern bool boControle;     // handlers that post or reload on their own silence the others while false
extern bool boConcAnalise;  // the request being saved is concluded OK with a stock transfer
extern bool boIdInsert;     // an insert of a request inspection began
extern int inTotal;         // item total of the current request inspection, as the server counted it

// Opens the maintenance window (creating it once) and then runs the filter dialog.
void CriaPedidoInsp();
// Returns every variable of the unit to its value at load; unloading the module calls it.
void ResetUnit() noexcept;

}  // namespace Cli_MXT04400
