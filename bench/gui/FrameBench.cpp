// Frames of a list window painted through the QPainter canvas: one frame with 30 and with
// 100,000 rows loaded (only the visible rows should cost), a page scroll, one typed character.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "gui/QtCanvas.h"
#include "platform/db/DataPacket.h"
#include "platform/db/DateTime.h"
#include "platform/db/TClientDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TCustomEdit.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TForm.h"

namespace {

// The request list's shape: twelve columns of dates, codes and names.
db::DataPacket ListPacket(int rows) {
  db::DataPacket p;
  const char* names[] = {"IDSTATUSAUDI", "DTINCLAUDIT", "DTFINPREVAUD", "DTFINREALAUD", "NRLOTEESTQ", "NRSUBLOTE",
                         "NMPRODUTO",    "SGUNIDADE",   "OP_SUBOP",     "IDTPAUDITADO", "NMOPERADOR", "QTHRAUDIT"};
  for (int c = 0; c < 12; ++c) {
    // Columns 1 to 3 are the dates; they have no text size, while the others get 40.
    bool date = c >= 1 && c <= 3;
    p.fields.push_back({names[c], date ? db::TFieldType::DateTime : db::TFieldType::String, date ? 0 : 40});
  }
  const double day = db::EncodeDate(2026, 1, 1);
  for (int r = 0; r < rows; ++r) {
    db::Row row;
    for (int c = 0; c < 12; ++c) {
      // Column 6, the product name, cycles through 977 texts, so row 977 repeats the name of row
      // 0. The remaining text columns hold the row number.
      if (c >= 1 && c <= 3) row.push_back(db::Variant::FromDateTime(day + r % 365 + 0.5));
      else
        row.push_back(
            db::Variant(c == 6 ? "Caixa de papelão ondulado nº " + std::to_string(r % 977) : std::to_string(r)));
    }
    p.rows.push_back(std::move(row));
  }
  return p;
}

// Creates the application once and never deletes it. QGuiApplication keeps references to argc and
// argv, so these are static, and the platform must be set in the environment before it is
// constructed.
QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "bench_gui";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  return *app;
}

// A shown window the size of the request window: a grid on the list over an edit.
struct ListWindow {
  explicit ListWindow(int rows) : form(ui::Application().Make<ui::TForm>("frmBench")) {
    // Comes first because Qt needs the application object before any text is measured or drawn.
    App();
    ds.SetData(ListPacket(rows));
    ds.Open();
    source.SetDataSet(&ds);
    form.SetBounds(0, 0, 909, 497);
    edit = &form.Make<ui::TEdit>("edtBench", &form);
    edit->SetBounds(8, 8, 300, 21);
    grid = &form.Make<ui::TDBGrid>("dbgBench", &form);
    // The grid begins below the edit, which ends at 29, and reaches the form's bottom edge: 40 +
    // 457 = 497.
    grid->SetBounds(0, 40, 909, 457);
    grid->SetDataSource(&source);
    form.Show();
  }
  // Runs before the members are destroyed, so the form and its grid go while the data source and
  // data set they point to still exist.
  ~ListWindow() { ui::Application().DestroyHeld(&form); }

  // Draws the form first and then each child over it at its own position, into an image that is
  // reused from frame to frame, so allocating it is not part of the measurement.
  void Paint() {
    QPainter painter(&image);
    gui::QtCanvas canvas(painter);
    canvas.PushFrame({0, 0}, ui::Bounds(0, 0, form.Width(), form.Height()), form.Name());
    form.Paint(canvas);
    for (const ui::TControl* child : form.Controls())
      ui::PaintControlTree(*child, canvas, {child->Left(), child->Top()});
    canvas.PopFrame();
  }

  db::TClientDataSet ds{"cdsBench"};
  db::TDataSource source{"dtsBench"};
  ui::TForm& form;
  ui::TEdit* edit = nullptr;
  ui::TDBGrid* grid = nullptr;
  QImage image{909, 497, QImage::Format_RGB32};
};

void BM_PaintFrame(benchmark::State& state) {
  // The row count comes from the Arg values at the registration, 30 or 100000.
  ListWindow w(static_cast<int>(state.range(0)));
  for (auto _ : state) w.Paint();
}

void BM_PageScroll(benchmark::State& state) {
  ListWindow w(100000);
  // The key press below is sent to the form, so the grid needs the focus to receive it.
  w.form.PersonFocus(*w.grid);
  for (auto _ : state) {
    // On the last record a page down has nowhere left to go; the return to the first one is kept
    // out of the timing.
    if (w.ds.RecNo() >= w.ds.RecordCount()) {
      state.PauseTiming();
      w.ds.First();
      state.ResumeTiming();
    }
    w.form.PersonPressKey(ui::VK_NEXT);
    w.Paint();
  }
}

void BM_TypeCharacter(benchmark::State& state) {
  ListWindow w(100000);
  w.form.PersonFocus(*w.edit);
  for (auto _ : state) {
    // Keeps the text short, so that a long run doesn't end up measuring an ever longer edit; the
    // clearing is not timed.
    if (w.edit->Text().size() > 40) {
      state.PauseTiming();
      w.edit->SetText("");
      state.ResumeTiming();
    }
    w.form.PersonType(U'ç');
    w.Paint();
  }
}

}  // namespace

BENCHMARK(BM_PaintFrame)->Arg(30)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageScroll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeCharacter)->Unit(benchmark::kMicrosecond);
