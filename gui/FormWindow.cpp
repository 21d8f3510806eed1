#include "gui/FormWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include "gui/KeyMap.h"
#include "gui/QtCanvas.h"
#include "gui/QtScreen.h"
#include "platform/db/Utf8.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TButton.h"
#include "platform/ui/TControlChart.h"
#include "platform/ui/TComboBox.h"
#include "platform/ui/TCustomEdit.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TDBNavigator.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TMainMenu.h"
#include "platform/ui/TMenuItem.h"
#include "platform/ui/TPageControl.h"
#include "platform/ui/TScrollImage.h"
#include "platform/ui/TSpeedButton.h"
#include "platform/ui/TTabSheet.h"

namespace gui {

namespace {

ui::TPoint ToModel(QPoint p) { return {p.x(), p.y()}; }

// Where a control is on its form's surface.
QRect PlaceOf(const ui::TControl& c) {
  int x = 0, y = 0;
  // Adds up offsets until it reaches the form, whose own position is not part of its surface. A
  // button at 8 in a group at 156 gives x = 164.
  for (const ui::TControl* p = &c; p && p != p->ParentForm(); p = p->Parent()) {
    x += p->Left();
    y += p->Top();
  }
  return {x, y, c.Width(), c.Height()};
}

}  // namespace

FormSurface::FormSurface(ui::TForm& form, QtScreen& screen, QWidget* parent)
    : QWidget(parent), form_(form), screen_(screen) {
  // Strong focus lets the surface take keys after a click or Tab. The opaque attribute tells Qt
  // not to erase the background, so paintEvent has to cover the whole widget. Tracking delivers
  // moves without a pressed button, which hover feedback and cursor changes need.
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setMinimumSize(1, 1);
}

QSize FormSurface::sizeHint() const { return {form_.Width(), form_.Height()}; }

void FormSurface::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The device really painted on: the screen, or a picture of another scale when rendered.
  const QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
  const qreal ratio = target ? target->devicePixelRatioF() : devicePixelRatioF();
  // While the form's updates are locked the last picture is shown again, so half-made changes stay
  // unseen. A first paint or a change of scale has to draw anyway.
  if (!form_.UpdateLocked() || frame_.isNull() || frame_.devicePixelRatio() != ratio) {
    // The picture is held in device pixels: 100 by 50 at a ratio of 2 makes 200 by 100. Setting
    // the ratio on it lets the drawing below keep to the form's own units.
    frame_ = QPixmap(size() * ratio);
    frame_.setDevicePixelRatio(ratio);
    QPainter framePainter(&frame_);
    QtCanvas canvas(framePainter);
    canvas.CaretShown = screen_.CaretShown();
    canvas.PushFrame({0, 0}, ui::Bounds(0, 0, width(), height()), form_.Name());
    form_.Paint(canvas);
    for (const ui::TControl* child : form_.Controls())
      ui::PaintControlTree(*child, canvas, {child->Left(), child->Top()});
    canvas.PopFrame();
  }
  painter.drawPixmap(0, 0, frame_);
  // Drawn over the stored picture, not into it, so hover and press marks can change even while the
  // form is locked.
  PaintButtonFeedback(painter);
}

ui::TControl* FormSurface::ButtonAt(QPoint at) const {
  ui::TControl* c = ui::ControlAt(form_, ToModel(at)).control;
  // A cast of a null control gives null, so an empty spot needs no test of its own. A button
  // disabled itself or through a parent counts as no button.
  bool button = dynamic_cast<ui::TButton*>(c) || dynamic_cast<ui::TSpeedButton*>(c);
  return button && c->EnabledInChain() ? c : nullptr;
}

void FormSurface::PaintButtonFeedback(QPainter& painter) {
  // After the pointer leaves, mouse_ is (-1, -1), which lies outside the surface and so gives no
  // feedback.
  ui::TControl* under = rect().contains(mouse_) ? ButtonAt(mouse_) : nullptr;
  if (!under) return;
  painter.resetTransform();
  painter.setClipping(false);
  // A one-pixel outline is drawn one pixel beyond a rectangle's width and height. Taking one off
  // keeps it inside the control: 25 wide becomes 24 and paints 25.
  QRect r = PlaceOf(*under).adjusted(0, 0, -1, -1);
  if (under == pressed_) {
    painter.fillRect(r.adjusted(1, 1, 0, 0), QColor(0, 0, 0, 40));
    painter.setPen(QColor(0x60, 0x60, 0x60));
  } else {
    painter.fillRect(r.adjusted(1, 1, 0, 0), QColor(0x33, 0x99, 0xFF, 36));
    painter.setPen(QColor(0x33, 0x99, 0xFF));
  }
  painter.drawRect(r);
}

void FormSurface::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    // Any left release ends a drag, before the test for a pressed button can return.
    columnDrag_ = {};
    thumbDrag_ = {};
  }
  if (e->button() != Qt::LeftButton || !pressed_) return;
  const ui::TControl* was = pressed_;
  // Cleared before the click runs, since its handler may open another window or change the form.
  // The old pointer is only compared afterwards.
  pressed_ = nullptr;
  ui::TControl* under = ButtonAt(e->position().toPoint());
  // The click counts on release, and only over the button that was pressed; sliding off first
  // cancels it.
  if (under && under == was) screen_.Act([under] { under->PersonClick(); });
  update();
}

void FormSurface::leaveEvent(QEvent*) {
  mouse_ = {-1, -1};
  update();
}

void FormSurface::resizeEvent(QResizeEvent*) {
  // When Refresh resizes the surface to the model's size, this stops the change from being sent
  // back to the model.
  if (width() == form_.Width() && height() == form_.Height()) return;
  int w = width(), h = height();
  screen_.Act([&] { form_.SetBounds(form_.Left(), form_.Top(), w, h); });
}

bool FormSurface::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    ui::THit hit = ui::ControlAt(form_, ToModel(help->pos()));
    // Climbs from the control to its parents and shows the first hint found, so a group's hint
    // also serves children that have none.
    for (ui::TControl* c = hit.control; c; c = c->Parent()) {
      if (!c->Hint().empty()) {
        QToolTip::showText(help->globalPos(), QString::fromStdString(c->Hint()), this);
        return true;
      }
    }
    QToolTip::hideText();
    e->ignore();
    return true;
  }
  return QWidget::event(e);
}

void FormSurface::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  Press(e->position().toPoint(), e->modifiers());
}

void FormSurface::Press(QPoint at, Qt::KeyboardModifiers modifiers) {
  ui::THit hit = ui::ControlAt(form_, ToModel(at));
  ui::TControl* control = hit.control;
  if (!control || control == &form_) return;
  dragAnchor_ = -1;
  if (ui::TControl* button = ButtonAt(at)) {
    pressed_ = button;
    update();
    return;
  }
  if (auto* grid = dynamic_cast<ui::TDBGrid*>(control)) {
    ui::TGridHit g = ui::GridHitAt(*grid, hit.local, measure_.Canvas(grid->Font()));
    if (g.part == ui::TGridPart::TitleEdge) {
      columnDrag_ = {at, g.col, grid->Column(g.col).ShownWidth(measure_.Canvas(grid->Font()))};
      return;
    }
    if (g.part == ui::TGridPart::ScrollBar) {
      ui::TRect thumb = grid->ScrollThumbRect();
      if (thumb.Contains(hit.local.X, hit.local.Y)) thumbDrag_ = {at, hit.local.Y - thumb.Top, false};
      else screen_.Act([&] { grid->PersonScrollBarClick(hit.local.Y); });
      return;
    }
    if (g.part == ui::TGridPart::HorzScrollBar) {
      ui::TRect thumb = grid->HorzScrollThumbRect();
      if (thumb.Contains(hit.local.X, hit.local.Y)) thumbDrag_ = {at, hit.local.X - thumb.Left, true};
      else screen_.Act([&] { grid->PersonHorzScrollBarClick(hit.local.X); });
      return;
    }
    screen_.Act([&] {
      switch (g.part) {
        case ui::TGridPart::Cell:
          // Inside the open editor a click places the caret, as in an edit.
          if (!grid->PersonClickEditor(hit.local, measure_.Canvas(grid->Font()), modifiers & Qt::ShiftModifier))
            grid->PersonClickCell(g.row, g.col);
          break;
        case ui::TGridPart::Indicator: grid->PersonClickCell(g.row, grid->SelectedIndex()); break;
        case ui::TGridPart::EditButton: grid->PersonEditButton(); break;
        case ui::TGridPart::Title:
        case ui::TGridPart::TitleEdge:
        case ui::TGridPart::ScrollBar:
        case ui::TGridPart::HorzScrollBar:
        case ui::TGridPart::None: form_.PersonFocus(*grid); break;
      }
    });
    return;
  }
  if (auto* page = dynamic_cast<ui::TScrollImage*>(control)) {
    screen_.Act([&] {
      if (form_.PersonFocus(*page)) page->PersonBarClick(hit.local);
    });
    return;
  }
  if (auto* pages = dynamic_cast<ui::TPageControl*>(control)) {
    int tab = ui::TabAt(*pages, hit.local, measure_.Canvas(pages->Font()));
    if (tab >= 0) screen_.Act([&] { pages->PersonChooseTab(tab); });
    return;
  }
  if (auto* nav = dynamic_cast<ui::TDBNavigator*>(control)) {
    int button = ui::NavigatorButtonAt(*nav, hit.local);
    if (button >= 0) screen_.Act([&] { nav->PersonClickButton(static_cast<ui::TNavigateBtn>(button)); });
    return;
  }
  if (auto* combo = dynamic_cast<ui::TComboBox*>(control)) {
    bool focused = false;
    screen_.Act([&] { focused = form_.PersonFocus(*combo); });
    if (!focused || !combo->EnabledInChain() || combo->Items().empty()) return;
    // The drop-down list is a real popup under the box; the pick goes to the model as a person's.
    QMenu list(this);
    list.setMinimumWidth(combo->Width());
    for (size_t i = 0; i < combo->Items().size(); ++i) {
      QAction* a = list.addAction(QString::fromStdString(combo->Items()[i]));
      a->setCheckable(true);
      a->setChecked(static_cast<int>(i) == combo->ItemIndex());
      a->setData(static_cast<int>(i));
    }
    QPoint below =
        mapToGlobal(QPoint(hit.local.X == 0 ? at.x() : at.x() - hit.local.X, at.y() - hit.local.Y + combo->Height()));
    if (QAction* chosen = list.exec(below)) {
      int index = chosen->data().toInt();
      screen_.Act([&] { combo->PersonSelect(index); });
    }
    return;
  }
  if (auto* edit = dynamic_cast<ui::TCustomEdit*>(control)) {
    bool focused = false;
    screen_.Act([&] { focused = edit->PersonClick(); });
    if (!focused || form_.ActiveControl() != edit) return;
    int pos = edit->PositionAt(hit.local.X, measure_.Canvas(edit->Font()));
    if (modifiers & Qt::ShiftModifier) edit->SelectRange(edit->SelAnchor(), pos);
    else edit->SetSel(pos);
    dragAnchor_ = edit->SelAnchor();
    screen_.Refresh();
    return;
  }
  screen_.Act([&] { control->PersonClick(); });
}

// A null col is allowed for callers that ask merely whether the pointer is on an edge.
ui::TDBGrid* FormSurface::TitleEdgeAt(QPoint at, int* col) const {
  ui::THit hit = ui::ControlAt(form_, ToModel(at));
  auto* grid = dynamic_cast<ui::TDBGrid*>(hit.control);
  if (!grid) return nullptr;
  ui::TGridHit g = ui::GridHitAt(*grid, hit.local, measure_.Canvas(grid->Font()));
  if (g.part != ui::TGridPart::TitleEdge) return nullptr;
  if (col) *col = g.col;
  return grid;
}

void FormSurface::mouseMoveEvent(QMouseEvent* e) {
  QPoint at = e->position().toPoint();
  // A running drag takes the move for itself: hover, cursor and text selection are skipped until
  // it ends.
  if (thumbDrag_.grab >= 0 && (e->buttons() & Qt::LeftButton)) {
    ui::THit hit = ui::ControlAt(form_, ToModel(thumbDrag_.start));
    if (auto* grid = dynamic_cast<ui::TDBGrid*>(hit.control); grid && thumbDrag_.horizontal) {
      // The new thumb position is the starting position plus the distance moved, less the grab: 47
      // + 20 - 7 puts the thumb at 60.
      int x = hit.local.X + at.x() - thumbDrag_.start.x() - thumbDrag_.grab;
      screen_.Act([&] { grid->PersonHorzScrollThumbTo(x); });
    } else if (grid) {
      int y = hit.local.Y + at.y() - thumbDrag_.start.y() - thumbDrag_.grab;
      screen_.Act([&] { grid->PersonScrollThumbTo(y); });
    }
    return;
  }
  if (columnDrag_.col >= 0 && (e->buttons() & Qt::LeftButton)) {
    // The grid is looked up again where the drag began: it may have gone meanwhile.
    auto* grid = dynamic_cast<ui::TDBGrid*>(ui::ControlAt(form_, ToModel(columnDrag_.start)).control);
    if (grid && columnDrag_.col < grid->ColumnCount()) {
      // Measured from the width at the start, not from the last move, so steps do not add up: 80
      // wide and dragged 15 to the left gives 65.
      int width = columnDrag_.width + at.x() - columnDrag_.start.x(), col = columnDrag_.col;
      screen_.Act([&] { grid->PersonResizeColumn(col, width); });
    }
    return;
  }
  // A control chart names the point under the pointer, as its arrow keys do.
  const ui::THit over = ui::ControlAt(form_, ToModel(at));
  if (auto* chart = dynamic_cast<ui::TControlChart*>(over.control)) {
    const int point = chart->PointAt(over.local);
    // Acts only when the point changes, not for each pixel moved over the same one.
    if (point >= 0 && point != chart->CursorIndex()) screen_.Act([&] { chart->SetCursorIndex(point); });
  }
  if (TitleEdgeAt(at, nullptr)) setCursor(Qt::SplitHCursor);
  else unsetCursor();
  // Compares with the old position, so it must come before mouse_ is updated. Moves that change no
  // button feedback cause no repaint.
  if (ButtonAt(at) != ButtonAt(mouse_) || pressed_) update();
  mouse_ = at;
  if (!(e->buttons() & Qt::LeftButton) || dragAnchor_ < 0) return;
  auto* edit = dynamic_cast<ui::TCustomEdit*>(form_.ActiveControl());
  if (!edit) return;
  int x = at.x();
  // Brings the pointer into the edit's own coordinates by taking off each parent's offset: at 68,
  // with the edit at 30 in a group at 8, x is 30.
  for (const ui::TControl* c = edit; c && c != &form_; c = c->Parent()) x -= c->Left();
  int pos = edit->PositionAt(x, measure_.Canvas(edit->Font()));
  edit->SelectRange(dragAnchor_, pos);
  screen_.Refresh();
}

// Qt sends the pair's first press as a press; the second comes here and is the model's double-click.
void FormSurface::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  ui::THit hit = ui::ControlAt(form_, ToModel(e->position().toPoint()));
  if (!hit.control || hit.control == &form_) return;
  if (auto* grid = dynamic_cast<ui::TDBGrid*>(hit.control)) {
    // Only a cell or the indicator is double-clicked; the bars and titles take it as a second press.
    ui::TGridPart part = ui::GridHitAt(*grid, hit.local, measure_.Canvas(grid->Font())).part;
    if (part != ui::TGridPart::Cell && part != ui::TGridPart::Indicator) {
      Press(e->position().toPoint(), e->modifiers());
      return;
    }
  }
  // An edit that has the focus selects its text first, and the double-click handler runs after
  // that.
  if (auto* edit = dynamic_cast<ui::TCustomEdit*>(hit.control); edit && form_.ActiveControl() == edit) {
    edit->SelectAll();
    screen_.Refresh();
  }
  screen_.Act([&] { hit.control->PersonDoubleClick(); });
}

void FormSurface::wheelEvent(QWheelEvent* e) {
  ui::THit hit = ui::ControlAt(form_, ToModel(e->position().toPoint()));
  const QPoint delta = e->angleDelta();
  if (auto* page = dynamic_cast<ui::TScrollImage*>(hit.control)) {
    // A notch (120) scrolls three lines; Shift turns the wheel sideways.
    const bool sideways = delta.x() != 0 || (e->modifiers() & Qt::ShiftModifier);
    const int pixels = -(delta.x() != 0 ? delta.x() : delta.y()) * 3 * ui::TScrollImage::kLine / 120;
    screen_.Act([&] { page->PersonScrollBy(sideways ? pixels : 0, sideways ? 0 : pixels); });
    return;
  }
  auto* grid = dynamic_cast<ui::TDBGrid*>(hit.control);
  if (!grid) return;
  // A sideways wheel (or Shift with the wheel) scrolls the columns, a column a notch.
  const int sideways = delta.x() != 0 ? delta.x() : (e->modifiers() & Qt::ShiftModifier) ? delta.y() : 0;
  if (sideways != 0) {
    screen_.Act([&] { grid->PersonScrollColumns(sideways > 0 ? -1 : 1); });
    return;
  }
  if (delta.y() == 0) return;
  // Each notch moves the current row by three, as the keyboard would.
  int steps = std::abs(e->angleDelta().y()) / 40 + 1;
  ui::TKey key = e->angleDelta().y() > 0 ? ui::VK_UP : ui::VK_DOWN;
  screen_.Act([&] {
    if (!grid->Focused() && !form_.PersonFocus(*grid)) return;
    for (int i = 0; i < steps; ++i) form_.PersonPressKey(key);
  });
}

// True means the shortcut is used up, even if there was nothing to copy or paste, and
// keyPressEvent then stops. False, for another key or no active edit, lets the key go on to the
// form.
bool FormSurface::Clipboard(int key) {
  auto* edit = dynamic_cast<ui::TCustomEdit*>(form_.ActiveControl());
  if (!edit) return false;
  QClipboard* clip = QApplication::clipboard();
  // A password never leaves its edit: copying and cutting it do nothing.
  const bool secret = edit->PasswordChar() != 0;
  switch (key) {
    case Qt::Key_A:
      edit->PersonSelectAll();
      screen_.Refresh();
      return true;
    case Qt::Key_C:
      if (edit->SelLength() > 0 && !secret) clip->setText(QString::fromStdString(edit->SelText()));
      return true;
    case Qt::Key_X:
      if (edit->SelLength() == 0 || secret) return true;
      clip->setText(QString::fromStdString(edit->SelText()));
      // The text is on the clipboard before the Delete key removes it from the edit as if the
      // person had pressed it.
      screen_.Act([&] { form_.PersonPressKey(ui::VK_DELETE); });
      return true;
    case Qt::Key_V: {
      std::string text = clip->text().toStdString();
      if (!text.empty()) screen_.Act([&] { edit->PersonPaste(text); });
      return true;
    }
    default: return false;
  }
}

void FormSurface::keyPressEvent(QKeyEvent* e) {
  ui::TShiftState shift = ToModelShift(e->modifiers());
  if ((shift & ui::ssCtrl) && !(shift & ui::ssAlt) && Clipboard(e->key())) return;
  const QString text = e->text();
  // Text is typed character by character, while Space and combinations with Ctrl or Alt go on
  // below as keys.
  const bool printable = !text.isEmpty() && text.at(0).isPrint() && !(shift & (ui::ssCtrl | ui::ssAlt));
  if (printable && e->key() != Qt::Key_Space) {
    // Decoding gives whole characters: "ã" is two bytes in UTF-8 but reaches the form as one.
    std::u32string chars = db::utf8::Decode(text.toStdString());
    screen_.Act([&] {
      for (char32_t ch : chars) form_.PersonType(ch);
    });
    return;
  }
  ui::TKey key = ToModelKey(e->key());
  // Zero means the model has no such key, and the press is dropped.
  if (!key) return;
  // Qt reports Shift+Tab as a key of its own, so Shift is added for the model to see a backward
  // Tab.
  if (e->key() == Qt::Key_Backtab) shift |= ui::ssShift;
  screen_.Act([&] { form_.PersonPressKey(key, shift); });
}

FormWindow::FormWindow(ui::TForm& form, QtScreen& screen, QWidget* parent)
    : QMainWindow(parent), form_(form), screen_(screen), surface_(new FormSurface(form, screen, this)) {
  setCentralWidget(surface_);
  // Closing must not delete the window, because the model decides what becomes of the form.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Caption and menu are filled in before adjustSize, so the window's size takes the menu bar into
  // account.
  Refresh();
  surface_->resize(form.Width(), form.Height());
  adjustSize();
}

// Describes the top level only, as "File|Help#" for a visible and a hidden entry. Deeper entries
// need no place in it, as they are read when their menu opens.
std::string FormWindow::MenuSignature() const {
  std::string s;
  if (!form_.Menu) return s;
  for (const ui::TMenuItem* item : form_.Menu->Items().Items()) s += item->Caption() + (item->Visible() ? "|" : "#");
  return s;
}

void FormWindow::FillMenu(QMenu& menu, ui::TMenuItem& item) {
  menu.clear();
  for (ui::TMenuItem* child : item.Items()) {
    if (!child->Visible()) continue;
    if (child->IsSeparator()) {
      menu.addSeparator();
      continue;
    }
    QString caption = QString::fromStdString(child->Caption());
    // The shortcut is added as text after a tab, not registered with Qt, so the key press itself
    // still reaches the surface and the model.
    if (child->ShortCut()) caption += "\t" + QString::fromStdString(ui::ShortCutToText(child->ShortCut()));
    if (child->Count() > 0) {
      QMenu* sub = menu.addMenu(caption);
      sub->setEnabled(child->Enabled());
      // A submenu stays empty until it is about to open and is then filled by this same method,
      // level by level.
      connect(sub, &QMenu::aboutToShow, sub, [this, sub, child] { FillMenu(*sub, *child); });
      continue;
    }
    QAction* a = menu.addAction(caption);
    a->setEnabled(child->Enabled());
    // Qt ignores a tick on an action that is not checkable, so an entry that is ticked now is made
    // checkable too.
    a->setCheckable(child->Checked() || child->RadioItem() || child->AutoCheck);
    a->setChecked(child->Checked());
    connect(a, &QAction::triggered, this, [this, child] { screen_.Act([child] { child->PersonClick(); }); });
  }
}

void FormWindow::Refresh() {
  setWindowTitle(QString::fromStdString(form_.Caption()));
  std::string signature = MenuSignature();
  // The bar is rebuilt only when its top entries change, since clearing it would also throw away
  // menus in use.
  if (signature != menuSignature_) {
    menuSignature_ = signature;
    QMenuBar* bar = menuBar();
    bar->clear();
    if (form_.Menu) {
      for (ui::TMenuItem* top : form_.Menu->Items().Items()) {
        if (!top->Visible()) continue;
        QMenu* menu = bar->addMenu(QString::fromStdString(top->Caption()));
        // Entries are read from the model each time the menu opens: enabled states and ticks follow it.
        connect(menu, &QMenu::aboutToShow, menu, [this, menu, top] { FillMenu(*menu, *top); });
        FillMenu(*menu, *top);
      }
    }
    bar->setVisible(form_.Menu != nullptr);
  }
  // Here the model's size wins. The surface's resizeEvent finds the sizes equal and returns, and
  // the window then grows or shrinks to fit around it.
  if (surface_->size() != QSize(form_.Width(), form_.Height())) {
    surface_->resize(form_.Width(), form_.Height());
    resize(sizeHint());
  }
  surface_->update();
}

void FormWindow::closeEvent(QCloseEvent* e) {
  // The model decides: its close events may refuse, and it hides or frees the form itself.
  e->ignore();
  screen_.Act([this] { form_.PersonClose(); });
}

}  // namespace gui
