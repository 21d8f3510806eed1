#pragma once
#include <functional>
#include <vector>

#include "platform/db/TDataSet.h"

namespace db {

class TDataSource;

// What a data-aware control implements to follow its data source; every hook is optional.
class TDataLink {
 public:
  virtual ~TDataLink();
  TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(TDataSource* ds);
  TDataSet* DataSet() const;
  bool Active() const;   // the data source has an open dataset
  bool Editing() const;  // the dataset is in edit or insert

  virtual void ActiveChanged() {}
  virtual void DataSetChanged() {}
  virtual void DataSetScrolled() {}
  virtual void RecordChanged(TField* field) {}  // null: the whole record
  virtual void EditingChanged() {}
  virtual void UpdateData() {}  // write pending text back before a post

 private:
  friend class TDataSource;
  TDataSource* dataSource_ = nullptr;
};

// Connects one dataset to the controls that show it.
class TDataSource {
 public:
  explicit TDataSource(std::string name = {}, TDataSet* dataSet = nullptr);
  ~TDataSource();
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;

  std::string Name;
  bool AutoEdit = true;  // typing into a bound control starts an edit of a browsed record

  TDataSet* DataSet() const { return dataSet_; }
  // Fires OnStateChange and tells the links the dataset changed (when it is another one).
  void SetDataSet(TDataSet* ds);
  TDataSetState State() const { return dataSet_ ? dataSet_->State() : TDataSetState::Inactive; }

  // Fires when the state of the dataset changes (also when another dataset is assigned).
  std::function<void(TDataSource& sender)> OnStateChange;
  // Fires on scroll, row replacement and field change (field given, else null).
  std::function<void(TDataSource& sender, TField* field)> OnDataChange;
  std::function<void(TDataSource& sender)> OnUpdateData;

  // Called by the dataset.
  void DataEvent(TDataEvent event, TField* field);

 private:
  friend class TDataLink;
  std::vector<TDataLink*> links_;
  TDataSet* dataSet_ = nullptr;
};

}  // namespace db
