#pragma once
#include <QMainWindow>
#include <QPixmap>
#include <QWidget>
#include <string>

#include "gui/QtCanvas.h"

namespace ui {
class TControl;
class TDBGrid;
class TForm;
class TMenuItem;
}  // namespace ui

class QMenu;

namespace gui {

class QtScreen;

// The client area of a form: paints its control tree through the QPainter canvas and turns the
// person's mouse and keyboard into the model's person entry points.
class FormSurface : public QWidget {
 public:
  FormSurface(ui::TForm& form, QtScreen& screen, QWidget* parent);
  ui::TForm& Form() const { return form_; }
  // The form's size: the surface's coordinates are the form's client coordinates.
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab belongs to the model
  bool event(QEvent* e) override;

 private:
  void Press(QPoint at, Qt::KeyboardModifiers modifiers);
  bool Clipboard(int key);
  // The button under `at` that a person can press now; null when none.
  ui::TControl* ButtonAt(QPoint at) const;
  void PaintButtonFeedback(QPainter& painter);
  ui::TForm& form_;
  QtScreen& screen_;
  // Hit tests place cells and tabs by the same text sizes the painting uses.
  QtMeasureCanvas measure_;
  int dragAnchor_ = -1;
  QPoint mouse_{-1, -1};
  // The last frame drawn: shown again while the model's painting is frozen.
  QPixmap frame_;
  // A drag on a grid title's edge: where it started, the column and its width then.
  struct ColumnDrag {
    QPoint start{-1, -1};
    int col = -1;
    int width = 0;
  } columnDrag_;
  // A drag of a grid's scroll thumb: where it started and how far below (or right of) the thumb's
  // top (or left) edge.
  struct ThumbDrag {
    QPoint start{-1, -1};
    int grab = -1;
    bool horizontal = false;
  } thumbDrag_;
  // The grid whose title edge is under `at`, with the column; null when none.
  ui::TDBGrid* TitleEdgeAt(QPoint at, int* col) const;
  // A button goes down on the press and clicks on the release over it, as desktop buttons do.
  const ui::TControl* pressed_ = nullptr;
};

// One shown form: its menu bar (rebuilt from the model's menu when that changes) over its surface.
class FormWindow : public QMainWindow {
 public:
  FormWindow(ui::TForm& form, QtScreen& screen, QWidget* parent = nullptr);
  ui::TForm& Form() const { return form_; }
  FormSurface& Surface() const { return *surface_; }
  // Caption, size and menu as the model has them now; the surface repaints.
  void Refresh();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void FillMenu(QMenu& menu, ui::TMenuItem& item);
  std::string MenuSignature() const;
  ui::TForm& form_;
  QtScreen& screen_;
  FormSurface* surface_;
  std::string menuSignature_;
};

}  // namespace gui
