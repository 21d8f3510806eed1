/*
 * Checks that forms and controls announce their changes to observers registered with
 * ObserveChanges. A Recorder turns the notices into short texts, such as "changed lblNome", and
 * the tests search that list. A table of cases covers the visible changes, one new form for each;
 * two further tests follow a form from creation to destruction and check that an observer can
 * leave. A Recorder hears only what happens during its own life, so where it is declared decides
 * what a test can see.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DemoForm.h"
#include "platform/ui/Changes.h"

namespace ui {
namespace {

using demo::DemoForm;

// Every notice, as "kind subject-name".
class Recorder {
 public:
  // The callback keeps a pointer to this object, so a Recorder must stay where it was made. A copy
  // would hold the same token and, when destroyed, end the original's hearing.
  Recorder() {
    token_ = ObserveChanges([this](const TChange& c) { notices.push_back(Text(c)); });
  }
  // Runs before the members are destroyed, so no notice can arrive for a list that is already
  // gone.
  ~Recorder() { StopObserving(token_); }
  // The text must match in full, but its place in the list and repeats do not matter; extra
  // notices do not fail a test.
  bool Heard(const std::string& notice) const {
    return std::find(notices.begin(), notices.end(), notice) != notices.end();
  }
  // In the order heard. Tests clear it between steps, so that a check cannot be met by a notice
  // from an earlier step.
  std::vector<std::string> notices;

 private:
  // The name is copied into text at once, because after a "destroyed" notice the subject can no
  // longer be asked. A notice with no subject is written with a dash, as in "focus -".
  static std::string Text(const TChange& c) {
    // Indexed by the number of the kind, so the words must stand in the order of the enum. A new
    // kind needs its word in the same place, or later ones get the wrong word or run past the end.
    static const char* kinds[] = {"added", "removed", "shown", "hidden", "activated", "focus", "changed", "destroyed"};
    return std::string(kinds[static_cast<int>(c.kind)]) + " " + (c.subject ? c.subject->Name() : std::string("-"));
  }
  int token_ = 0;
};

struct VisibleChange {
  // Becomes the test's name, so it must be unique and made of letters, digits or underscores.
  const char* what;
  std::function<void(DemoForm&)> change;
  // Names the control that must be announced, which is not always the one that change touches.
  const char* notice;
};

class ChangesTest : public ::testing::TestWithParam<VisibleChange> {};

// Whatever a person can see change on a shown window tells the renderer which control it was.
TEST_P(ChangesTest, AVisibleChangeIsAnnounced) {
  // The starting point for all cases: a shown form with tshDados in front and "Ana Maria" in
  // edtNome. The "Page" case relies on the first, since it turns to another page, and "EditText",
  // "Caret" and "Selection" on the text.
  DemoForm form;
  form.Show();
  form.pgcDemo.SetActivePage(&form.tshDados);
  form.edtNome.SetText("Ana Maria");
  // Made after the preparation, whose own notices, such as the one for edtNome's text, would
  // otherwise satisfy a case before its change runs.
  Recorder r;
  GetParam().change(form);
  EXPECT_TRUE(r.Heard(GetParam().notice)) << ::testing::PrintToString(r.notices);
}

// Two cases look for a neighbour of what they set: "RadioButton" checks rbtLista but awaits
// rbtTodos, and "MenuRadioTick" checks mnuGrade but awaits mnuDados. Announcing just the newly
// checked item would leave the other drawn with its old mark. "GridRow" and "DataEditValue" change
// the dataset and expect the control bound to it to speak.
INSTANTIATE_TEST_SUITE_P(
    Controls, ChangesTest,
    ::testing::Values(
        VisibleChange{"LabelCaption", [](DemoForm& f) { f.lblNome.SetCaption("Nome completo"); }, "changed lblNome"},
        VisibleChange{"LabelAlignment", [](DemoForm& f) { f.lblNome.SetAlignment(TAlignment::RightJustify); },
                      "changed lblNome"},
        VisibleChange{"LabelTransparent", [](DemoForm& f) { f.lblNome.SetTransparent(false); }, "changed lblNome"},
        VisibleChange{"Picture", [](DemoForm& f) { f.imgPendente.SetPicture(TBitmap(4, 4, clRed)); },
                      "changed imgPendente"},
        VisibleChange{"PictureStretch", [](DemoForm& f) { f.imgPendente.SetStretch(true); }, "changed imgPendente"},
        VisibleChange{"PictureTransparent", [](DemoForm& f) { f.imgPendente.SetTransparent(true); },
                      "changed imgPendente"},
        VisibleChange{"PanelBevel", [](DemoForm& f) { f.panTop.SetBevelOuter(TBevel::Lowered); }, "changed panTop"},
        VisibleChange{"EditAlignment", [](DemoForm& f) { f.edtNome.SetAlignment(TAlignment::Center); },
                      "changed edtNome"},
        VisibleChange{"PasswordChar", [](DemoForm& f) { f.edtNome.SetPasswordChar('*'); }, "changed edtNome"},
        VisibleChange{"NavigatorButtons", [](DemoForm& f) { f.dbnItens.SetVisibleButtons(0x0F); }, "changed dbnItens"},
        VisibleChange{"MenuShortCut", [](DemoForm& f) { f.mnuSalvar.SetShortCut(TextToShortCut("Ctrl+G")); },
                      "changed mnuSalvar"},
        VisibleChange{"MenuRadioItem", [](DemoForm& f) { f.mnuSalvar.SetRadioItem(true); }, "changed mnuSalvar"},
        VisibleChange{"Colour", [](DemoForm& f) { f.edtNome.SetColor(clInfoBk); }, "changed edtNome"},
        VisibleChange{"Enabled", [](DemoForm& f) { f.btnOk.SetEnabled(false); }, "changed btnOk"},
        VisibleChange{"Visible", [](DemoForm& f) { f.sbtFiltro.SetVisible(false); }, "changed sbtFiltro"},
        VisibleChange{"Font", [](DemoForm& f) { f.lblNome.SetFontStyle(fsBold); }, "changed lblNome"},
        VisibleChange{"Hint", [](DemoForm& f) { f.sbtFiltro.SetHint("Filtrar pedidos"); }, "changed sbtFiltro"},
        VisibleChange{"Bounds", [](DemoForm& f) { f.edtNome.SetWidth(200); }, "changed edtNome"},
        VisibleChange{"EditText", [](DemoForm& f) { f.edtNome.SetText("Ana"); }, "changed edtNome"},
        VisibleChange{"Caret", [](DemoForm& f) { f.edtNome.SetSel(1); }, "changed edtNome"},
        VisibleChange{"Selection", [](DemoForm& f) { f.edtNome.SelectRange(3, 1); }, "changed edtNome"},
        VisibleChange{"ComboItems", [](DemoForm& f) { f.cbbTipo.SetItems({"Embalagem"}); }, "changed cbbTipo"},
        VisibleChange{"ComboChoice", [](DemoForm& f) { f.cbbTipo.SetItemIndex(1); }, "changed cbbTipo"},
        VisibleChange{"CheckBox", [](DemoForm& f) { f.chbAtivo.SetChecked(true); }, "changed chbAtivo"},
        VisibleChange{"RadioButton", [](DemoForm& f) { f.rbtLista.SetChecked(true); }, "changed rbtTodos"},
        VisibleChange{"Glyph", [](DemoForm& f) { f.sbtFiltro.SetGlyph(demo::QuestionIcon()); }, "changed sbtFiltro"},
        VisibleChange{"MenuCaption", [](DemoForm& f) { f.mnuSalvar.SetCaption("&Gravar"); }, "changed mnuSalvar"},
        VisibleChange{"MenuEnabled", [](DemoForm& f) { f.mnuSalvar.SetEnabled(false); }, "changed mnuSalvar"},
        VisibleChange{"MenuRadioTick", [](DemoForm& f) { f.mnuGrade.SetChecked(true); }, "changed mnuDados"},
        VisibleChange{"Page", [](DemoForm& f) { f.pgcDemo.SetActivePage(&f.tshGrade); }, "changed pgcDemo"},
        VisibleChange{"TabCaption", [](DemoForm& f) { f.tshGrade.SetCaption("Lista"); }, "changed tshGrade"},
        VisibleChange{"ColumnWidth",
                      [](DemoForm& f) {
                        // The test starts on tshDados, so the page is turned before the resize
                        // made as a person would. The cases that change the grid through its
                        // setters leave the page alone.
                        f.pgcDemo.SetActivePage(&f.tshGrade);
                        f.dbgItens.PersonResizeColumn(1, 120);
                      },
                      "changed dbgItens"},
        VisibleChange{"GridOptions", [](DemoForm& f) { f.dbgItens.SetOption(dgRowSelect, true); }, "changed dbgItens"},
        VisibleChange{"GridReadOnly", [](DemoForm& f) { f.dbgItens.SetReadOnly(true); }, "changed dbgItens"},
        VisibleChange{"GridRowHeight", [](DemoForm& f) { f.dbgItens.SetDefaultRowHeight(22); }, "changed dbgItens"},
        VisibleChange{"GridFixedColor", [](DemoForm& f) { f.dbgItens.SetFixedColor(clInfoBk); }, "changed dbgItens"},
        VisibleChange{"GridFont", [](DemoForm& f) { f.dbgItens.SetFontStyle(fsBold); }, "changed dbgItens"},
        VisibleChange{"ColumnField", [](DemoForm& f) { f.dbgItens.Column(1).SetFieldName("CODIGO"); },
                      "changed dbgItens"},
        VisibleChange{"ColumnTitle", [](DemoForm& f) { f.dbgItens.Column(1).SetTitleCaption("Item"); },
                      "changed dbgItens"},
        VisibleChange{"ColumnTitleAlignment",
                      [](DemoForm& f) { f.dbgItens.Column(1).SetTitleAlignment(TAlignment::Center); },
                      "changed dbgItens"},
        VisibleChange{"ColumnVisible", [](DemoForm& f) { f.dbgItens.Column(1).SetVisible(false); }, "changed dbgItens"},
        VisibleChange{"ColumnReadOnly", [](DemoForm& f) { f.dbgItens.Column(1).SetReadOnly(true); },
                      "changed dbgItens"},
        VisibleChange{"ColumnAlignment",
                      [](DemoForm& f) { f.dbgItens.Column(1).SetAlignment(TAlignment::RightJustify); },
                      "changed dbgItens"},
        VisibleChange{"ColumnColor", [](DemoForm& f) { f.dbgItens.Column(1).SetColor(clInfoBk); }, "changed dbgItens"},
        VisibleChange{"ColumnButton",
                      [](DemoForm& f) { f.dbgItens.Column(1).SetButtonStyle(TColumnButtonStyle::Ellipsis); },
                      "changed dbgItens"},
        VisibleChange{"GridRow", [](DemoForm& f) { f.cdsItens.Next(); }, "changed dbgItens"},
        VisibleChange{"DataEditValue",
                      [](DemoForm& f) {
                        // The dataset enters editing before the field is set. Nothing here touches
                        // dbeNome directly, so its notice has to come by way of the data.
                        f.cdsItens.Edit();
                        f.cdsItens.FieldByName("NOME").SetAsString("Prego");
                      },
                      "changed dbeNome"},
        VisibleChange{"FormCaption", [](DemoForm& f) { f.SetCaption("Outra"); }, "changed frmDemo"}),
    [](const auto& info) { return std::string(info.param.what); });

// A form's life as a renderer follows it: added, shown and activated with its first focus, focus
// moves, hidden, then its controls destroyed and the form removed.
TEST(ChangesLifecycleTest, FormsAndFocusAreAnnouncedInOrder) {
  // Declared outside the block, so it hears the form being added by its constructor and is still
  // there when the form is destroyed.
  Recorder r;
  {
    DemoForm form;
    EXPECT_TRUE(r.Heard("added frmDemo"));
    r.notices.clear();
    form.Show();
    // Gives the place of the first such notice, or the length of the list if there is none. A
    // missing "activated" would therefore seem to come after "shown", which is why both are
    // required before the places are compared. With shown at 0 and activated at 1, the check is 0
    // < 1.
    auto at = [&](const std::string& n) {
      return std::find(r.notices.begin(), r.notices.end(), n) - r.notices.begin();
    };
    ASSERT_TRUE(r.Heard("shown frmDemo") && r.Heard("activated frmDemo"));
    EXPECT_LT(at("shown frmDemo"), at("activated frmDemo"));
    ASSERT_TRUE(form.ActiveControl());
    // The control is asked of the form instead of being fixed here, so a change in the form's tab
    // order does not break the test.
    EXPECT_TRUE(r.Heard("focus " + form.ActiveControl()->Name()));
    r.notices.clear();
    form.PersonFocus(form.edtNome);
    EXPECT_TRUE(r.Heard("focus edtNome"));
    r.notices.clear();
    form.Hide();
    EXPECT_TRUE(r.Heard("hidden frmDemo"));
    // The list was cleared after Show, so a "shown" here could only come from moving the focus
    // back or from Hide itself.
    EXPECT_FALSE(r.Heard("shown frmDemo"));
    r.notices.clear();
  }
  // The form was destroyed at the end of the block, after the last clear, so these two notices
  // come from its destruction.
  EXPECT_TRUE(r.Heard("destroyed edtNome"));
  EXPECT_TRUE(r.Heard("removed frmDemo"));
}

// Hearing stops when asked; another observer keeps hearing.
TEST(ChangesLifecycleTest, StoppedObserverHearsNothing) {
  DemoForm form;
  std::vector<std::string> stopped;
  // Adds an entry for any notice at all, so one stray call is enough to fail the test.
  int token = ObserveChanges([&](const TChange&) { stopped.push_back("x"); });
  Recorder still;
  // The observer registered first is the one removed, with another after it: stopping it must
  // neither drop the later one nor confuse their tokens. Nothing changes on the form before this,
  // so the stopped list must still be empty at the end.
  StopObserving(token);
  form.lblNome.SetCaption("Outro");
  EXPECT_TRUE(stopped.empty());
  EXPECT_TRUE(still.Heard("changed lblNome"));
}

}  // namespace
}  // namespace ui
