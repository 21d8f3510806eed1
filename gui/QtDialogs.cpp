#include "gui/QtDialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QTranslator>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/QtCanvas.h"
#include "gui/QtScreen.h"
#include "platform/ui/TBitmap.h"
#include "platform/ui/TDateTimePickerForm.h"

namespace gui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A table of the dataset's rows under the list columns; with `checkable` each row has a check box.
QTableWidget* RowTable(db::TDataSet& ds, const std::vector<ui::TListColumn>& columns, QWidget* parent) {
  auto* table = new QTableWidget(ds.DisplayRowCount(), static_cast<int>(columns.size()), parent);
  QStringList titles;
  for (const auto& c : columns) titles << Q(c.title);
  table->setHorizontalHeaderLabels(titles);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->hide();
  for (int row = 0; row < ds.DisplayRowCount(); ++row) {
    ds.WithDisplayRow(row, [&] {
      for (size_t c = 0; c < columns.size(); ++c) {
        db::TField* f = ds.FindField(columns[c].fieldName);
        table->setItem(row, static_cast<int>(c), new QTableWidgetItem(f ? Q(f->DisplayText()) : QString()));
      }
    });
  }
  // A column is as wide as its characters in the table's font, and never narrower than its title.
  const QFontMetrics cells(table->font()), titleFont(table->horizontalHeader()->font());
  for (size_t c = 0; c < columns.size(); ++c) {
    if (columns[c].width <= 0) continue;
    const int text = columns[c].width * cells.averageCharWidth() + 12;
    const int title = titleFont.horizontalAdvance(Q(columns[c].title)) + 16;
    table->setColumnWidth(static_cast<int>(c), std::max(text, title));
  }
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

QDialog* ListDialog(const std::string& title, QTableWidget*& table, db::TDataSet& ds,
                    const std::vector<ui::TListColumn>& columns) {
  auto* dialog = new QDialog(QtScreen::Owner());
  dialog->setWindowTitle(Q(title));
  auto* layout = new QVBoxLayout(dialog);
  table = RowTable(ds, columns, dialog);
  layout->addWidget(table);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Ok)->setText("OK");
  buttons->button(QDialogButtonBox::Cancel)->setText("Cancelar");
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog->resize(560, 360);
  return dialog;
}

}  // namespace

QtDialogs::QtDialogs() : translator_(std::make_unique<QTranslator>()) {
  previous_ = ui::SetDialogService(this);
  // Debian's qt6-translations-l10n; without it Qt's texts stay in English.
  if (translator_->load("qtbase_pt_BR", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator_.get());
}

QtDialogs::~QtDialogs() {
  QCoreApplication::removeTranslator(translator_.get());
  ui::SetDialogService(previous_);
}

ui::TModalResult QtDialogs::DoMessage(const std::string& caption, const std::string& text, ui::TMsgDlgType type,
                                      ui::TMsgDlgButtons buttons) {
  QMessageBox box(QtScreen::Owner());
  box.setWindowTitle(Q(caption));
  box.setText(Q(text));
  box.setIcon(type == ui::TMsgDlgType::Error          ? QMessageBox::Critical
              : type == ui::TMsgDlgType::Warning      ? QMessageBox::Warning
              : type == ui::TMsgDlgType::Confirmation ? QMessageBox::Question
              : type == ui::TMsgDlgType::Information  ? QMessageBox::Information
                                                      : QMessageBox::NoIcon);
  struct Choice {
    ui::TMsgDlgBtn bit;
    const char* text;
    QMessageBox::ButtonRole role;
    ui::TModalResult result;
  };
  static const Choice choices[] = {{ui::mbYes, "&Sim", QMessageBox::YesRole, ui::mrYes},
                                   {ui::mbNo, "&Não", QMessageBox::NoRole, ui::mrNo},
                                   {ui::mbOK, "OK", QMessageBox::AcceptRole, ui::mrOk},
                                   {ui::mbCancel, "Cancelar", QMessageBox::RejectRole, ui::mrCancel},
                                   {ui::mbAbort, "&Anular", QMessageBox::RejectRole, ui::mrAbort},
                                   {ui::mbRetry, "&Repetir", QMessageBox::AcceptRole, ui::mrRetry},
                                   {ui::mbIgnore, "&Ignorar", QMessageBox::AcceptRole, ui::mrIgnore}};
  std::vector<std::pair<QAbstractButton*, ui::TModalResult>> made;
  for (const Choice& c : choices) {
    if (!(buttons & c.bit)) continue;
    QPushButton* b = box.addButton(QString::fromUtf8(c.text), c.role);
    made.emplace_back(b, c.result);
    if (made.size() == 1) box.setDefaultButton(b);
  }
  if (made.empty()) made.emplace_back(box.addButton("OK", QMessageBox::AcceptRole), ui::mrOk);
  box.exec();
  for (const auto& [button, result] : made)
    if (box.clickedButton() == button) return result;
  return (buttons & ui::mbCancel) ? ui::mrCancel : (buttons & ui::mbNo) ? ui::mrNo : ui::mrOk;
}

std::optional<int> QtDialogs::DoPickRow(const std::string& title, db::TDataSet& ds,
                                        const std::vector<ui::TListColumn>& columns) {
  QTableWidget* table = nullptr;
  std::unique_ptr<QDialog> dialog(ListDialog(title, table, ds, columns));
  table->selectRow(0);
  QObject::connect(table, &QTableWidget::cellDoubleClicked, dialog.get(), &QDialog::accept);
  if (dialog->exec() != QDialog::Accepted || table->currentRow() < 0) return std::nullopt;
  return table->currentRow();
}

std::optional<std::vector<std::string>> QtDialogs::DoSelectRows(const std::string& title, db::TDataSet& ds,
                                                                const std::string& keyField,
                                                                const std::vector<ui::TListColumn>& columns,
                                                                const std::vector<std::string>& selected) {
  QTableWidget* table = nullptr;
  std::unique_ptr<QDialog> dialog(ListDialog(title, table, ds, columns));
  std::vector<std::string> keys;
  db::TField& key = ds.FieldByName(keyField);
  for (int row = 0; row < ds.DisplayRowCount(); ++row) {
    ds.WithDisplayRow(row, [&] { keys.push_back(key.AsString()); });
    QTableWidgetItem* first = table->item(row, 0);
    if (!first) table->setItem(row, 0, first = new QTableWidgetItem);
    first->setFlags(first->flags() | Qt::ItemIsUserCheckable);
    bool on = std::find(selected.begin(), selected.end(), keys.back()) != selected.end();
    first->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  if (dialog->exec() != QDialog::Accepted) return std::nullopt;
  std::vector<std::string> chosen;
  for (int row = 0; row < table->rowCount(); ++row)
    if (table->item(row, 0)->checkState() == Qt::Checked) chosen.push_back(keys[row]);
  return chosen;
}

std::optional<double> QtDialogs::DoPickDateTime(const std::string& caption, double initial, const std::string&) {
  // The model's picker window, shown by the screen like any modal form: its checks stay in the model.
  return ui::TDateTimePickerForm::Run(caption, initial);
}

std::optional<std::string> QtDialogs::DoPromptText(const std::string& caption, const std::string& prompt,
                                                   const std::string& initial) {
  bool ok = false;
  QString text = QInputDialog::getText(QtScreen::Owner(), Q(caption), Q(prompt), QLineEdit::Normal, Q(initial), &ok);
  if (!ok) return std::nullopt;
  return text.toStdString();
}

void QtDialogs::DoPreviewReport(const ui::TReportDocument& report) {
  QDialog dialog(QtScreen::Owner());
  dialog.setWindowTitle(Q(report.Title()));
  auto* layout = new QVBoxLayout(&dialog);
  auto* bar = new QHBoxLayout;
  auto* previous = new QPushButton("< Anterior", &dialog);
  auto* next = new QPushButton("Próxima >", &dialog);
  auto* where = new QLabel(&dialog);
  bar->addWidget(previous);
  bar->addWidget(next);
  bar->addWidget(where, 1);
  layout->addLayout(bar);
  auto* scroll = new QScrollArea(&dialog);
  auto* page = new QLabel;
  scroll->setWidget(page);
  layout->addWidget(scroll, 1);
  int index = 0;
  auto show = [&] {
    int count = report.PageCount();
    if (count > 0) {
      page->setPixmap(QPixmap::fromImage(ToQImage(report.RenderPage(index))));
      page->adjustSize();
    }
    where->setText(QString("Página %1 de %2").arg(count ? index + 1 : 0).arg(count));
    previous->setEnabled(index > 0);
    next->setEnabled(index + 1 < count);
  };
  QObject::connect(previous, &QPushButton::clicked, &dialog, [&] {
    --index;
    show();
  });
  QObject::connect(next, &QPushButton::clicked, &dialog, [&] {
    ++index;
    show();
  });
  show();
  dialog.resize(900, 700);
  dialog.exec();
}

}  // namespace gui
