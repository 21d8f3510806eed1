/*
 * Passes a dataset's events on to the links attached to a data source. A link registers itself in
 * the source's links_ and the source registers itself with the dataset, so both ends hold plain
 * pointers that SetDataSource, SetDataSet and the destructors must keep in step. Changing either
 * connection calls ActiveChanged on the links concerned; afterwards TDataSource::DataEvent turns
 * dataset events into calls on the links and the source's own handlers.
 */
#include "platform/db/TDataSource.h"

#include <algorithm>

namespace db {

TDataLink::~TDataLink() { SetDataSource(nullptr); }

void TDataLink::SetDataSource(TDataSource* ds) {
  if (dataSource_ == ds) return;
  if (dataSource_) {
    auto& links = dataSource_->links_;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
  }
  dataSource_ = ds;
  if (dataSource_) dataSource_->links_.push_back(this);
  // Runs after both sides agree, so the link already sees the new dataset, or none.
  ActiveChanged();
}

TDataSet* TDataLink::DataSet() const { return dataSource_ ? dataSource_->DataSet() : nullptr; }

bool TDataLink::Active() const {
  auto* ds = DataSet();
  return ds && ds->Active();
}

bool TDataLink::Editing() const {
  auto* ds = DataSet();
  return ds && ds->Editing();
}

TDataSource::TDataSource(std::string name, TDataSet* dataSet) : Name(std::move(name)) { SetDataSet(dataSet); }

TDataSource::~TDataSource() {
  if (dataSet_) dataSet_->DetachDataSource(this);
  // Cleared directly, without SetDataSource, so the links get no ActiveChanged from a source being
  // destroyed.
  for (auto* link : std::vector<TDataLink*>(links_)) link->dataSource_ = nullptr;
}

void TDataSource::SetDataSet(TDataSet* ds) {
  if (dataSet_ == ds) return;
  if (dataSet_) dataSet_->DetachDataSource(this);
  dataSet_ = ds;
  if (dataSet_) dataSet_->AttachDataSource(this);
  for (auto* link : std::vector<TDataLink*>(links_)) link->ActiveChanged();
  if (OnStateChange) OnStateChange(*this);
  if (OnDataChange) OnDataChange(*this, nullptr);
}

void TDataSource::DataEvent(TDataEvent event, TField* field) {
  // A handler may unlink controls while we iterate, so walk a copy.
  const auto links = links_;
  // Compares pointers without following them, so a link destroyed by an earlier call, which
  // unlinked itself, is skipped.
  auto stillLinked = [this](TDataLink* l) { return std::find(links_.begin(), links_.end(), l) != links_.end(); };
  switch (event) {
    case TDataEvent::ActiveChange:
      for (auto* l : links)
        if (stillLinked(l)) l->ActiveChanged();
      if (OnDataChange) OnDataChange(*this, nullptr);
      break;
    case TDataEvent::StateChange:
      for (auto* l : links)
        if (stillLinked(l)) l->EditingChanged();
      if (OnStateChange) OnStateChange(*this);
      break;
    case TDataEvent::DataSetChange:
      for (auto* l : links)
        if (stillLinked(l)) l->DataSetChanged();
      if (OnDataChange) OnDataChange(*this, nullptr);
      break;
    case TDataEvent::DataSetScroll:
      for (auto* l : links)
        if (stillLinked(l)) l->DataSetScrolled();
      if (OnDataChange) OnDataChange(*this, nullptr);
      break;
    case TDataEvent::RecordChange:
      for (auto* l : links)
        if (stillLinked(l)) l->RecordChanged(field);
      if (OnDataChange) OnDataChange(*this, field);
      break;
    case TDataEvent::UpdateData:
      // The handler runs first, so what the links write afterwards wins for the same field.
      if (OnUpdateData) OnUpdateData(*this);
      for (auto* l : links)
        if (stillLinked(l)) l->UpdateData();
      break;
    case TDataEvent::CheckBrowseMode: break;
  }
}

}  // namespace db
