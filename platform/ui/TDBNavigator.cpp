/*
 * Draws a strip of record buttons and turns a click into the matching dataset operation.
 * ButtonEnabled is the single rule for whether a button is live: PersonClickButton refuses by it
 * and Paint shows its answer. The link's events only invalidate, so the state is worked out again
 * at each paint. A button's enum value is also its bit in visibleButtons_ and its index in
 * kGlyphs, so the enum and the glyphs must keep the same order.
 */
#include "platform/ui/TDBNavigator.h"

#include "platform/ui/Painting.h"
#include "platform/ui/TBitmap.h"
#include "platform/ui/TCanvas.h"
#include "platform/ui/TDialogService.h"

namespace ui {

namespace {
constexpr const char* kGlyphs[] = {"|<", "<", ">", ">|", "+", "-", "^", "v", "x", "@"};
}

TDBNavigator::TDBNavigator(TComponent* owner, std::string name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent) {
  SetBounds(0, 0, 240, 25);
  SetTabStop(false);
  link_.OnDataChange = [this] { Invalidate(); };
  link_.OnEditingChange = [this] { Invalidate(); };
}

bool TDBNavigator::ButtonEnabled(TNavigateBtn b) const {
  if (!(visibleButtons_ & (1u << static_cast<int>(b))) || !EnabledInChain()) return false;
  db::TDataSet* ds = link_.DataSet();
  if (!ds || !ds->Active()) return false;
  bool editing = link_.Editing();
  switch (b) {
    case TNavigateBtn::First:
    // RecNo counts from 1: on record 1 of 5 First and Prior are off, on record 5 Next and Last
    // are.
    case TNavigateBtn::Prior: return ds->RecNo() > 1;
    case TNavigateBtn::Next:
    case TNavigateBtn::Last: return ds->RecNo() < ds->DisplayRowCount();
    case TNavigateBtn::Insert: return true;
    // A record being inserted can be deleted even when the dataset counts as empty.
    case TNavigateBtn::Delete: return !ds->IsEmpty() || ds->State() == db::TDataSetState::Insert;
    case TNavigateBtn::Edit: return !editing;
    case TNavigateBtn::Post:
    case TNavigateBtn::Cancel: return editing;
    case TNavigateBtn::Refresh: return false;
  }
  return false;
}

bool TDBNavigator::PersonClickButton(TNavigateBtn b) {
  if (!Showing() || !ButtonEnabled(b)) return false;
  if (BeforeAction) BeforeAction(*this, b);
  db::TDataSet& ds = *link_.DataSet();
  switch (b) {
    case TNavigateBtn::First: ds.First(); break;
    case TNavigateBtn::Prior: ds.Prior(); break;
    case TNavigateBtn::Next: ds.Next(); break;
    case TNavigateBtn::Last: ds.Last(); break;
    case TNavigateBtn::Insert: ds.Insert(); break;
    case TNavigateBtn::Delete:
      // A declined question still answers true, because the click was accepted, but OnNavClick
      // does not fire.
      if (ConfirmDelete && Dialogs().Confirm("Excluir registro?") != mrYes) return true;
      ds.Delete();
      break;
    case TNavigateBtn::Edit: ds.Edit(); break;
    case TNavigateBtn::Post: ds.Post(); break;
    case TNavigateBtn::Cancel: ds.Cancel(); break;
    case TNavigateBtn::Refresh: break;
  }
  if (OnNavClick) OnNavClick(*this, b);
  return true;
}

void TDBNavigator::Paint(TCanvas& canvas) const {
  canvas.Brush.Color = clBtnFace;
  canvas.FillRect(ClientRect());
  int shown = 0;
  for (int i = 0; i < 10; ++i)
    if (visibleButtons_ & (1u << i)) ++shown;
  if (shown == 0) return;
  // The division drops the remainder: 7 buttons in a width of 240 get 34 each, leaving 2 pixels at
  // the right.
  int w = Width() / shown, x = 0;
  for (int i = 0; i < 10; ++i) {
    if (!(visibleButtons_ & (1u << i))) continue;
    PaintButtonFace(canvas, {x, 0, x + w, Height()}, kGlyphs[i], TBitmap(), ButtonEnabled(static_cast<TNavigateBtn>(i)),
                    false, false);
    x += w;
  }
}

}  // namespace ui
