#include "platform/ui/TFieldDataLink.h"

namespace ui {

TFieldDataLink::~TFieldDataLink() {
  // The control is going: no callback may reach it while the base unlinks.
  OnDataChange = nullptr;
  OnEditingChange = nullptr;
  OnUpdateData = nullptr;
}

db::TField* TFieldDataLink::Field() const {
  db::TDataSet* ds = DataSet();
  return ds && !FieldName.empty() ? ds->FindField(FieldName) : nullptr;
}

bool TFieldDataLink::CanModify() const {
  db::TField* f = Field();
  return Active() && f && !f->ReadOnly && f->FieldKind == db::TFieldKind::Data;
}

bool TFieldDataLink::Edit() {
  if (!CanModify()) return false;
  if (Editing()) return true;
  db::TDataSource* src = DataSource();
  if (src->AutoEdit && src->State() == db::TDataSetState::Browse) DataSet()->Edit();
  return Editing();
}

void TFieldDataLink::Reset() {
  Modified = false;
  Changed();
}

void TFieldDataLink::UpdateRecord() {
  // updating_ stops recursion: if OnUpdateData leads back here through UpdateData, the inner call
  // returns at once.
  if (!Modified || updating_) return;
  updating_ = true;
  try {
    if (OnUpdateData) OnUpdateData();
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
  Modified = false;
}

void TFieldDataLink::Changed() {
  if (OnDataChange) OnDataChange();
}

void TFieldDataLink::ActiveChanged() {
  Modified = false;
  Changed();
}

void TFieldDataLink::DataSetChanged() {
  Modified = false;
  Changed();
}

void TFieldDataLink::DataSetScrolled() {
  Modified = false;
  Changed();
}

void TFieldDataLink::RecordChanged(db::TField* field) {
  // A null field passes the filter and refreshes the control, while a change to another field
  // keeps its pending text.
  if (field && field != Field()) return;
  Modified = false;
  Changed();
}

void TFieldDataLink::EditingChanged() {
  // Out of edit the typed text has no record to go to: a focus move that follows writes nothing.
  if (!Editing()) Modified = false;
  if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::UpdateData() { UpdateRecord(); }

}  // namespace ui
