#pragma once
#include "platform/db/TClientDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/lib/ReportDefinition.h"
#include "platform/ui/TComboBox.h"
#include "platform/ui/TCustomEdit.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TLabel.h"
#include "platform/ui/TPanel.h"
#include "platform/ui/TSpeedButton.h"

namespace lib {

// The report designer: the title, the page setup, the detail columns (field, caption, width in
// millimetres, alignment, format) and the grouping (field, header, totals) of a definition.
// "Salvar" checks them and ends with mrOk, the edited definition in Result(); "Cancelar" leaves it.
class TfrmReportEditor : public ui::TForm {
 public:
  TfrmReportEditor(ui::TComponent* owner, std::string name, const TReportDefinition& definition);

  ui::TLabel& lblTitulo;
  ui::TEdit& edtTitulo;
  ui::TLabel& lblPagina;
  ui::TComboBox& cbbPapel;
  ui::TComboBox& cbbOrientacao;
  ui::TLabel& lblColunas;
  ui::TDBGrid& dbgColunas;
  ui::TLabel& lblGrupos;
  ui::TDBGrid& dbgGrupos;
  ui::TPanel& panBotoes;
  ui::TSpeedButton& sbtSalvar;
  ui::TSpeedButton& sbtCancelar;
  db::TClientDataSet cdsColunas{"cdsColunas"};
  db::TClientDataSet cdsGrupos{"cdsGrupos"};
  db::TDataSource dtsColunas{"dtsColunas", &cdsColunas};
  db::TDataSource dtsGrupos{"dtsGrupos", &cdsGrupos};

  const TReportDefinition& Result() const { return result_; }

 private:
  void Load();
  void sbtSalvarClick(ui::TComponent& sender);

  TReportDefinition result_;
};

}  // namespace lib
