#include "request/Cli_MXT04400.h"

#include "catalog/Catalogues.h"
#include "data/AuditoriaFields.h"
#include "data/InspecAuditFields.h"
#include "filter/Cli_MXT04401.h"
#include "inspection/GridCells.h"
#include "platform/host/TdtmDBGeral.h"
#include "platform/lib/ToolGlyphs.h"
#include "platform/lib/TUnitFinalization.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TScreen.h"
#include "request/StatusIcons.h"

namespace Cli_MXT04400 {

// Does not own the window. CriaPedidoInsp sets it, and the window's destructor clears it.
TfrmPedidoInsp* frmPedidoInsp = nullptr;
bool boIdCriado = false;
bool boControle = true;
bool boConcAnalise = false;
bool boIdInsert = false;
int inTotal = 0;

// Repeats the initial values above, so a new variable or a changed start value has to be entered
// in both places. It forgets the window without destroying it. boControle goes back to true,
// because false would leave handlers silenced.
void ResetUnit() noexcept {
  frmPedidoInsp = nullptr;
  boIdCriado = false;
  boControle = true;
  boConcAnalise = false;
  boIdInsert = false;
  inTotal = 0;
}

// Unloading the module returns the unit's state to its start.
const lib::TUnitFinalization finalization(&ResetUnit);

void CriaPedidoInsp() {
  // Entering again brings the filter up, whose confirmation reads the list again.
  if (boIdCriado) frmPedidoInsp->GravaPendentes();
  ui::Screen().Cursor = ui::crHourGlass;
  if (!boIdCriado) {
    frmPedidoInsp = &ui::Application().CreateForm<TfrmPedidoInsp>("frmPedidoInsp");
    boIdCriado = true;
  }
  frmPedidoInsp->Show();
  frmPedidoInsp->WindowState = ui::TWindowState::Normal;
  ui::Screen().Cursor = ui::crDefault;
  Cli_MXT04401::CriaFiltroPedIns();
}

}  // namespace Cli_MXT04400

namespace {

// Makes an invisible image that only stores a status picture for the window; it is never laid out
// for display, so all of them can sit at 0,0 of the panel.
ui::TImage& Icon(TfrmPedidoInsp& form, ui::TPanel& panel, const char* name, ui::TBitmap picture) {
  auto& image = form.Make<ui::TImage>(name, &panel);
  image.SetPicture(std::move(picture));
  // The width is read back from the image because `picture` has been moved from by now. A picture
  // 32 wide gets the bounds 0, 0, 32, 16; the height is fixed.
  image.SetBounds(0, 0, image.Picture().Width(), 16);
  image.SetVisible(false);
  return image;
}

// Only `left` varies in the placement. With a width of 25, the button at 310 ends where the next
// one starts, at 335.
ui::TSpeedButton& FlatButton(TfrmPedidoInsp& form, ui::TPanel& panel, const char* name, const char* hint, int left,
                             ui::TBitmap glyph) {
  auto& b = form.Make<ui::TSpeedButton>(name, &panel);
  b.SetGlyph(std::move(glyph));
  b.Flat = true;
  b.SetHint(hint);
  b.ShowHint = true;
  b.SetBounds(left, 2, 25, 25);
  return b;
}

// Appends to the end of the menu, so the order of the calls is the order the user sees.
ui::TMenuItem& Entry(TfrmPedidoInsp& form, ui::TMenuItem& menu, const char* name, const char* caption) {
  auto& item = form.Make<ui::TMenuItem>(name);
  item.SetCaption(caption);
  menu.Add(item);
  return item;
}

// A caption of "-" is the menu convention for a dividing line.
void Separator(TfrmPedidoInsp& form, ui::TMenuItem& menu, const char* name) { Entry(form, menu, name, "-"); }

}  // namespace

// Members are initialised in the order the class declares them, whatever the order of this list. A
// parent must therefore be declared before its children: tshDados, then grbDados, then the
// controls inside it. The same order fixes the menus. Where an entry opens a new menu section, the
// comma expression adds the separator first and then yields the entry to bind. The panels, page
// control and menus named as parents come from the base class, which is complete by this point.
TfrmPedidoInsp::TfrmPedidoInsp(ui::TComponent* owner, std::string name)
    : lib::TfrmPadraoGrid(owner, std::move(name)),
      sbtFiltro(FlatButton(*this, panMenu, "sbtFiltro", "Filtrar", 310, ToolGlyphs::Filtrar())),
      sbtGeraTarefa(
          FlatButton(*this, panMenu, "sbtGeraTarefa", "Gerar Tarefas Programadas", 335, ToolGlyphs::Tarefas())),
      imgPendente(Icon(*this, panMenu, "imgPendente", StatusIcons::Pendente())),
      imgAndamento(Icon(*this, panMenu, "imgAndamento", StatusIcons::Andamento())),
      imgCancelado(Icon(*this, panMenu, "imgCancelado", StatusIcons::Cancelado())),
      imgOK(Icon(*this, panMenu, "imgOK", StatusIcons::OK())),
      imgCancela(Icon(*this, panMenu, "imgCancela", StatusIcons::Cancela())),
      tshDados(Make<ui::TTabSheet>("tshDados", &pgcPadrao)),
      tshItemAna(Make<ui::TTabSheet>("tshItemAna", &pgcPadrao)),
      grbDados(Make<ui::TGroupBox>("grbDados", &tshDados)),
      lblProcesso(Make<ui::TLabel>("lblProcesso", &grbDados)),
      dbcProcesso(Make<ui::TDBComboBox>("dbcProcesso", &grbDados)),
      lblSit(Make<ui::TLabel>("lblSit", &grbDados)),
      dbcSit(Make<ui::TDBComboBox>("dbcSit", &grbDados)),
      dbtNome(Make<ui::TDBText>("dbtNome", &panNavegador)),
      mnuPedidoAna((Separator(*this, mnuOperacao, "mnuSepAbas"),
                    Entry(*this, mnuOperacao, "mnuPedidoAna", "&Pedido de Inspeção"))),
      mnuFormulrio(Entry(*this, mnuOperacao, "mnuFormulrio", "&Formulário")),
      mnuItensAna(Entry(*this, mnuOperacao, "mnuItensAna", "&Ítens de Inspeção")),
      mnuFiltrar(
          (Separator(*this, mnuManutencao, "mnuSepFiltro"), Entry(*this, mnuManutencao, "mnuFiltrar", "Filtrar"))),
      mnuGeraTarefa(Entry(*this, mnuManutencao, "mnuGeraTarefa", "Gerar Tarefas Programadas")),
      mnuHistorico(Entry(*this, mnuManutencao, "mnuHistorico", "Histórico")),
      mnuTendencia((Separator(*this, mnuOperacao, "mnuSepTendencia"),
                    Entry(*this, mnuOperacao, "mnuTendencia", "&Tendência do Resultado"))),
      lblNrAuditoria(Make<ui::TLabel>("lblNrAuditoria", &grbDados)),
      dbeNrAuditoria(Make<ui::TDBEdit>("dbeNrAuditoria", &grbDados)),
      lblOperador(Make<ui::TLabel>("lblOperador", &grbDados)),
      dbeOperador(Make<ui::TDBEdit>("dbeOperador", &grbDados)),
      lblOP(Make<ui::TLabel>("lblOP", &grbDados)),
      dbeOP(Make<ui::TDBEdit>("dbeOP", &grbDados)),
      lblProduto(Make<ui::TLabel>("lblProduto", &grbDados)),
      dbeProduto(Make<ui::TDBEdit>("dbeProduto", &grbDados)),
      btpProduto(Make<lib::TBtnPesquisa>("btpProduto", &grbDados)),
      dbeNmProduto(Make<ui::TDBEdit>("dbeNmProduto", &grbDados)),
      lblEan(Make<ui::TLabel>("lblEan", &grbDados)),
      edtEan(Make<ui::TEdit>("edtEan", &grbDados)),
      lblDun(Make<ui::TLabel>("lblDun", &grbDados)),
      edtDun(Make<ui::TEdit>("edtDun", &grbDados)),
      lblLote(Make<ui::TLabel>("lblLote", &grbDados)),
      dbeLote(Make<ui::TDBEdit>("dbeLote", &grbDados)),
      btpLote(Make<lib::TBtnPesquisa>("btpLote", &grbDados)),
      dbeSubLote(Make<ui::TDBEdit>("dbeSubLote", &grbDados)),
      lblQtProdLote(Make<ui::TLabel>("lblQtProdLote", &grbDados)),
      dbeQtProdLote(Make<ui::TDBEdit>("dbeQtProdLote", &grbDados)),
      lblDtValiLote(Make<ui::TLabel>("lblDtValiLote", &grbDados)),
      dbdDtValiLote(Make<lib::TDBDateEditPlus>("dbdDtValiLote", &grbDados)),
      lblProdAnte(Make<ui::TLabel>("lblProdAnte", &grbDados)),
      dbeCdProdAnte(Make<ui::TDBEdit>("dbeCdProdAnte", &grbDados)),
      btpProdAnte(Make<lib::TBtnPesquisa>("btpProdAnte", &grbDados)),
      dbeNmProdAnte(Make<ui::TDBEdit>("dbeNmProdAnte", &grbDados)),
      lblSetor(Make<ui::TLabel>("lblSetor", &grbDados)),
      dbeSetor(Make<ui::TDBEdit>("dbeSetor", &grbDados)),
      btpSetor(Make<lib::TBtnPesquisa>("btpSetor", &grbDados)),
      dbeNmSetor(Make<ui::TDBEdit>("dbeNmSetor", &grbDados)),
      lblEquipaProd(Make<ui::TLabel>("lblEquipaProd", &grbDados)),
      dbeEquipaProd(Make<ui::TDBEdit>("dbeEquipaProd", &grbDados)),
      btpEquipaProd(Make<lib::TBtnPesquisa>("btpEquipaProd", &grbDados)),
      dbeNmEquipaProd(Make<ui::TDBEdit>("dbeNmEquipaProd", &grbDados)),
      lblFornecedor(Make<ui::TLabel>("lblFornecedor", &grbDados)),
      dbeNRINSJURFORN(Make<ui::TDBEdit>("dbeNRINSJURFORN", &grbDados)),
      btpFornecedor(Make<lib::TBtnPesquisa>("btpFornecedor", &grbDados)),
      dbeNMRAZSOCFORN(Make<ui::TDBEdit>("dbeNMRAZSOCFORN", &grbDados)),
      lblLoteForn(Make<ui::TLabel>("lblLoteForn", &grbDados)),
      dbeLoteForn(Make<ui::TDBEdit>("dbeLoteForn", &grbDados)),
      lblData(Make<ui::TLabel>("lblData", &grbDados)),
      dbdData(Make<lib::TDBDateEditPlus>("dbdData", &grbDados)),
      medHora(Make<ui::TMaskEdit>("medHora", &grbDados)),
      lblDataPrev(Make<ui::TLabel>("lblDataPrev", &grbDados)),
      dbdDataPrev(Make<lib::TDBDateEditPlus>("dbdDataPrev", &grbDados)),
      medHoraPrev(Make<ui::TMaskEdit>("medHoraPrev", &grbDados)),
      lblDesc(Make<ui::TLabel>("lblDesc", &grbDados)),
      dbeDesc(Make<ui::TDBEdit>("dbeDesc", &grbDados)),
      dbgInspecAudit(Make<ui::TDBGrid>("dbgInspecAudit", &tshItemAna)),
      splInspecAudit(Make<ui::TSplitter>("splInspecAudit", &tshItemAna)),
      dbgItem(Make<ui::TDBGrid>("dbgItem", &tshItemAna)),
      splItem(Make<ui::TSplitter>("splItem", &tshItemAna)),
      dbrDesc(Make<ui::TDBRichEdit>("dbrDesc", &tshItemAna)) {
  SetCaption("Pedido de Inspeção");
  FormStyle = ui::TFormStyle::MDIChild;
  SetBounds(0, 0, 909, 497);
  lblCodTela.SetCaption("MXT04400");
  tshPadrao.SetCaption("Pedido de Inspeção");
  tshDados.SetCaption("Formulário");
  tshItemAna.SetCaption("Itens de Inspeção");
  // Both sheets start disabled, while the list sheet is left as the base class made it.
  tshDados.SetEnabled(false);
  tshItemAna.SetEnabled(false);
  grbDados.SetAlign(ui::TAlign::Client);
  lblProcesso.SetCaption("Processo");
  // Each label sits right above its combo: it starts at 150, is 13 high and ends at 163, and the
  // combo follows at 166. The first combo ends at 168, which leaves a gap of 12 before the second
  // column at 180.
  lblProcesso.SetBounds(8, 150, 60, 13);
  dbcProcesso.SetBounds(8, 166, 160, 21);
  // A drop-down list takes only one of its entries, so no free text can reach the coded field
  // behind it.
  dbcProcesso.Style = ui::TComboStyle::DropDownList;
  lblSit.SetCaption("Situação");
  lblSit.SetBounds(180, 150, 60, 13);
  dbcSit.SetBounds(180, 166, 140, 21);
  dbcSit.Style = ui::TComboStyle::DropDownList;
  dbcSit.SetColor(ui::clInfoBk);
  dbtNome.SetBounds(250, 8, 400, 13);
  // Radio items with the same GroupIndex exclude each other, so checking one clears the other two.
  // An entry for a further tab needs the same index.
  for (auto* item : {&mnuPedidoAna, &mnuFormulrio, &mnuItensAna}) {
    item->SetRadioItem(true);
    item->GroupIndex = 1;
  }
  mnuPedidoAna.SetChecked(true);
  mnuFiltrar.SetShortCut(ui::TextToShortCut("Ctrl+L"));
  mnuGeraTarefa.SetShortCut(ui::TextToShortCut("Ctrl+A"));
  mnuTendencia.SetShortCut(ui::TextToShortCut("Ctrl+T"));
  mnuTendencia.OnClick = [this](ui::TComponent& s) { mnuTendenciaClick(s); };

  msgPadrao.SetMessages(catalog::PedidoInspMessages());
  NetPedidoInsp.ServerName = "MXT04400.rdmPedidoInsp";
  // With exceptions off, a failed server call does not throw by itself, so the code that makes the
  // call has to check its result.
  NetPedidoInsp.ThrowException = false;
  Lookups = std::make_unique<data::TPedidoInspLookups>(&host::dtmDBGeral().adcGeral());
  // The order matters: WireEvents looks up fields by name, and these exist only after
  // DeclareDataSets. Connecting the events last also keeps these handlers from running while the
  // window is half built.
  DeclareDataSets();
  DeclareListColumns();
  BuildHeaderControls();
  BuildItemsTab();
  WireEvents();
}

// The datasets are members of this class and die right after this body, before the base class
// part. dtsPadrao belongs to the base and would outlive cdsAuditoria, so it must let go of it
// here.
TfrmPedidoInsp::~TfrmPedidoInsp() {
  // The data-aware controls and sources go before the datasets they follow.
  dtsPadrao.SetDataSet(nullptr);
  dtsAuditoria.SetDataSet(nullptr);
  dtsInspecAudit.SetDataSet(nullptr);
  dtsItemInsAudit.SetDataSet(nullptr);
  // Called here rather than left to the base class, whose destructor runs when the datasets are
  // already gone. The component references of this class must not be used after this call.
  DestroyComponents();
  // The comparison keeps the destruction of one window from clearing a pointer that already names
  // another.
  if (Cli_MXT04400::frmPedidoInsp == this) Cli_MXT04400::frmPedidoInsp = nullptr;
}

// Each dataset gets its fields before a data source is attached, so the controls bind to fields
// that exist.
void TfrmPedidoInsp::DeclareDataSets() {
  data::DeclareAuditoriaFields(cdsAuditoria);
  data::DeclareInspecAuditFields(cdsInspecAudit);
  data::DeclareItemInsAuditFields(cdsItemInsAudit);
  dtsAuditoria.SetDataSet(&cdsAuditoria);
  dtsInspecAudit.SetDataSet(&cdsInspecAudit);
  dtsItemInsAudit.SetDataSet(&cdsItemInsAudit);
  // The inherited source and dtsAuditoria share one dataset and so one current record. What moves
  // or edits through either of them is seen by the controls of both.
  dtsPadrao.SetDataSet(&cdsAuditoria);
  dbnPadrao.SetDataSource(&dtsAuditoria);
  dbtNome.SetDataSource(&dtsAuditoria);
  // The argument names a field of cdsAuditoria that happens to be called like the control.
  dbtNome.SetDataField("dbtNome");
  dbcProcesso.SetDataSource(&dtsAuditoria);
  dbcProcesso.SetDataField("IDTPAUDITADO");
  dbcSit.SetDataSource(&dtsAuditoria);
  dbcSit.SetDataField("IDSTATUSAUDI");
}

// The widths add up to 1118, more than the window's initial 909, so the last columns start out of
// view. NRSUBLOTE and SGUNIDADE have width 0 and take no room.
void TfrmPedidoInsp::DeclareListColumns() {
  static constexpr GridCells::ColumnRow kColumns[] = {
      {"IDSTATUSAUDI", "Sit.", 22, true}, {"DTINCLAUDIT", "", 110, true}, {"DTFINPREVAUD", "", 110, true},
      {"DTFINREALAUD", "", 110, true},    {"NRLOTEESTQ", "", 85, true},   {"NRSUBLOTE", "", 0, true},
      {"NMPRODUTO", "", 270, true},       {"SGUNIDADE", "", 0, true},     {"OP_SUBOP", "", 83, true},
      {"IDTPAUDITADO", "", 119, true},    {"NMOPERADOR", "", 140, true},  {"QTHRAUDIT", "", 69, true},
  };
  GridCells::AddColumns(dbgPadrao, kColumns);
  // Replaces the whole option set, so an option not listed, such as in-place editing, is off.
  dbgPadrao.SetOptions(ui::dgTitles | ui::dgColumnResize | ui::dgColLines | ui::dgRowLines | ui::dgTabs |
                       ui::dgAlwaysShowSelection | ui::dgCancelOnExit);
  dbgPadrao.SetReadOnly(true);
}

void TfrmPedidoInsp::WireEvents() {
  OnActivate = [this](ui::TComponent& s) { FormActivate(s); };
  OnCloseQuery = [this](ui::TComponent& s, bool& canClose) { FormCloseQuery(s, canClose); };
  NetPedidoInsp.BeforeConnect = [this](lib::TNetConnection& c) { NetPedidoInspBeforeConnect(c); };

  db::TField& status = cdsAuditoria.FieldByName("IDSTATUSAUDI");
  status.OnGetText = [this](db::TField& f, std::string& t, bool d) { cdsAuditoriaIDSTATUSAUDIGetText(f, t, d); };
  status.OnSetText = [this](db::TField& f, const std::string& t) { cdsAuditoriaIDSTATUSAUDISetText(f, t); };
  db::TField& process = cdsAuditoria.FieldByName("IDTPAUDITADO");
  process.OnGetText = [this](db::TField& f, std::string& t, bool d) { cdsAuditoriaIDTPAUDITADOGetText(f, t, d); };
  process.OnSetText = [this](db::TField& f, const std::string& t) { cdsAuditoriaIDTPAUDITADOSetText(f, t); };
  cdsAuditoria.OnCalcFields = [this](db::TDataSet& ds) { cdsAuditoriaCalcFields(ds); };

  dbgPadrao.OnDrawColumnCell = [this](ui::TComponent& s, const ui::TRect& r, int c, ui::TColumn& col,
                                      ui::TGridDrawState st) { dbgPadraoDrawColumnCell(s, r, c, col, st); };
  sbtFiltro.OnClick = [this](ui::TComponent& s) { sbtFiltroClick(s); };
  mnuFiltrar.OnClick = [this](ui::TComponent&) { sbtFiltro.PersonClick(); };
  mnuHistorico.OnClick = [this](ui::TComponent& s) { mnuHistoricoClick(s); };
  WireHeaderEvents();
  WireEditingEvents();
  WireInspecAuditEvents();
  WireItemInsAuditEvents();
}
