#include "platform/lib/TfrmFiltroPadrao.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/db/Variant.h"
#include "platform/lib/Consiste.h"
#include "platform/lib/Zelmora.h"
#include "platform/ui/TCheckBox.h"
#include "platform/ui/TCustomEdit.h"
#include "platform/ui/TDateEdit.h"
#include "platform/ui/TDialogService.h"
#include "platform/ui/TRadioButton.h"

namespace lib {

namespace {

// A saved file holds lines such as "opcao.Ordem=2" and "controle.chkAtivo=1". Saving and loading
// share these prefixes, so changing one makes lines in existing files go unread.
constexpr const char* kOption = "opcao.";
constexpr const char* kControl = "controle.";

ui::TSpeedButton& PanelButton(ui::TForm& form, ui::TPanel& panel, const char* name, const char* caption, int left) {
  auto& b = form.Make<ui::TSpeedButton>(name, &panel);
  b.SetCaption(caption);
  b.Flat = true;
  b.SetBounds(left, 4, 80, 25);
  return b;
}

// The stored value of a control the base window keeps; nothing for other controls.
std::optional<std::string> ControlValue(ui::TComponent& c) {
  // The date edit is tested before the general edit, so its date is stored through a Variant and
  // not as the text on screen.
  if (auto* d = dynamic_cast<ui::TDateEdit*>(&c)) return db::Variant(d->Date()).AsString();
  if (auto* e = dynamic_cast<ui::TCustomEdit*>(&c)) return e->Text();
  if (auto* b = dynamic_cast<ui::TCheckBox*>(&c)) return std::string(b->Checked() ? "1" : "0");
  if (auto* r = dynamic_cast<ui::TRadioButton*>(&c)) return std::string(r->Checked() ? "1" : "0");
  return std::nullopt;
}

// The types are tested in the same order as in ControlValue, so a value is read back by the branch
// that wrote it. A stored "0" unticks a check box but leaves a radio button alone; the chosen
// button of a group is the one that gets set.
void RestoreControl(ui::TComponent& c, const std::string& value) {
  if (auto* d = dynamic_cast<ui::TDateEdit*>(&c)) d->SetDate(db::Variant(value).AsFloat());
  else if (auto* e = dynamic_cast<ui::TCustomEdit*>(&c)) e->SetText(value);
  else if (auto* b = dynamic_cast<ui::TCheckBox*>(&c)) b->SetChecked(value == "1");
  else if (auto* r = dynamic_cast<ui::TRadioButton*>(&c); r && value == "1") r->SetChecked(true);
}

}  // namespace

TfrmFiltroPadrao::TfrmFiltroPadrao(ui::TComponent* owner, std::string name)
    : ui::TForm(owner, std::move(name)),
      lblCodTela(Make<ui::TLabel>("lblCodTela", this)),
      grbFiltro(Make<ui::TGroupBox>("grbFiltro", this)),
      panBotoes(Make<ui::TPanel>("panBotoes", this)),
      sbtConfirma(PanelButton(*this, panBotoes, "sbtConfirma", "&Confirmar", 4)),
      sbtCancela(PanelButton(*this, panBotoes, "sbtCancela", "Ca&ncelar", 88)),
      btfSaveOpc(PanelButton(*this, panBotoes, "btfSaveOpc", "&Salvar opções", 180)),
      btfLoadOpc(PanelButton(*this, panBotoes, "btfLoadOpc", "Ca&rregar opções", 264)) {
  lblCodTela.SetBounds(4, 4, 70, 13);
  grbFiltro.SetBounds(4, 20, 440, 300);
  panBotoes.SetAlign(ui::TAlign::Bottom);
  panBotoes.SetHeight(34);
  sbtConfirma.Default = true;
  sbtCancela.Cancel = true;
  OnCreate = [this](ui::TComponent& s) { FormCreate(s); };
  sbtConfirma.OnClick = [this](ui::TComponent& s) { sbtConfirmaClick(s); };
  sbtCancela.OnClick = [this](ui::TComponent& s) { sbtCancelaClick(s); };
  btfSaveOpc.OnClick = [this](ui::TComponent& s) { btfSaveOpcClick(s); };
  btfLoadOpc.OnClick = [this](ui::TComponent& s) { btfLoadOpcClick(s); };
}

std::string TfrmFiltroPadrao::OptionsFile() const {
  const std::string folder = Zelmora::PastaOpcoes();
  if (folder.empty()) return {};
  // A screen without a code label falls back on the form's name.
  const std::string code = lblCodTela.Caption().empty() ? Name() : lblCodTela.Caption();
  // Each operator keeps their own options; a code that is not a plain name never becomes a folder.
  std::filesystem::path dir(folder);
  const std::string op = Zelmora::Operador();
  // Operator "ana_1" gets a folder "ana_1"; an empty name, or one like "a.b", uses the options
  // folder itself. The lambda takes unsigned char because isalnum is undefined for negative
  // values.
  if (!op.empty() && std::all_of(op.begin(), op.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; }))
    dir /= op;
  return (dir / (code + ".opc")).string();
}

// The controls keep their initial state here; they are restored when the person asks for it with
// btfLoadOpc.
void TfrmFiltroPadrao::FormCreate(ui::TComponent&) { ReadStoredOptions(); }

void TfrmFiltroPadrao::sbtConfirmaClick(ui::TComponent&) { SetModalResult(ui::mrOk); }

void TfrmFiltroPadrao::sbtCancelaClick(ui::TComponent&) { SetModalResult(ui::mrCancel); }

void TfrmFiltroPadrao::ReadStoredOptions() {
  const std::string path = OptionsFile();
  // Without a file, Opcoes keeps the lines it already has.
  if (path.empty() || !std::filesystem::exists(path)) return;
  std::ifstream in(path);
  std::vector<std::string> options;
  std::string line;
  const std::string prefix = kOption;
  while (std::getline(in, line))
    if (line.compare(0, prefix.size(), prefix) == 0) options.push_back(line.substr(prefix.size()));
  // The stored lines replace the list instead of adding to it, so loading twice gives no
  // duplicates.
  Opcoes.SetLines(std::move(options));
}

void TfrmFiltroPadrao::btfSaveOpcClick(ui::TComponent&) {
  const std::string path = OptionsFile();
  if (path.empty()) Consiste::MensErro("Pasta de opções não configurada: as opções não foram salvas.", true);
  std::error_code ec;
  // A failure to create the folder is not reported here: the file then cannot be opened, and the
  // test after the close tells the person.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::trunc);
  // This line starts with neither prefix, so both readers pass over it.
  out << "# Opções salvas de " << Caption() << "\n";
  for (const auto& l : Opcoes.Lines()) out << kOption << l << "\n";
  for (auto* c : Components())
    if (auto v = ControlValue(*c)) out << kControl << c->Name() << "=" << *v << "\n";
  // Closing flushes the last buffered text, so the stream is tested afterwards; testing earlier
  // could miss a full disk.
  out.close();
  if (!out) Consiste::MensErro("Não foi possível salvar as opções em " + path + ".", true);
  ui::Dialogs().ShowInformation("Opções salvas.");
}

void TfrmFiltroPadrao::btfLoadOpcClick(ui::TComponent&) {
  const std::string path = OptionsFile();
  if (path.empty() || !std::filesystem::exists(path)) {
    ui::Dialogs().ShowInformation("Não há opções salvas para esta tela.");
    return;
  }
  // The option list comes first, so a click run by a restored radio button already finds the
  // stored options.
  ReadStoredOptions();
  std::ifstream in(path);
  std::string line;
  const std::string prefix = kControl;
  while (std::getline(in, line)) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    // The split is at the first '=': "controle.edtNome=a=b" gives the name "edtNome" and the value
    // "a=b".
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // A name that no longer exists in the dialog is skipped, so older files still load.
    if (auto* c = FindComponent(line.substr(prefix.size(), eq - prefix.size())))
      RestoreControl(*c, line.substr(eq + 1));
  }
}

}  // namespace lib
