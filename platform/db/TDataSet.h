#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/DataPacket.h"
#include "platform/db/PackedRow.h"
#include "platform/db/PackedRowWriter.h"
#include "platform/db/RowStore.h"
#include "platform/db/TField.h"

namespace db {

class TDataSource;

enum class TDataSetState { Inactive, Browse, Edit, Insert, CalcFields };

enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

// What a dataset tells its data sources (and, through them, the data-aware controls).
enum class TDataEvent {
  ActiveChange,     // opened or closed
  DataSetChange,    // rows replaced, many records changed
  DataSetScroll,    // another record became current
  RecordChange,     // one field of the current record changed (field given)
  StateChange,      // browse, edit, insert...
  UpdateData,       // before a post: controls write their pending text back to the field
  CheckBrowseMode,  // the dataset is about to leave edit or insert
};

using TDataSetNotifyEvent = std::function<void(TDataSet& dataSet)>;

// Where a stored record stands against the last merge of a change log.
enum class TRecordStatus : std::uint8_t { Unchanged, Inserted, Modified };

// One stored record: its values packed as last posted (the record being edited or inserted has
// its pending values in the dataset), its calculated values, and its change-log entry.
struct TRecord {
  PackedRow values;  // one per field; none yet while the record is first inserted
  // Once the record was calculated: one per calculated field, read in place of the packed ones.
  std::unique_ptr<Variant[]> calculated{};
  TRecordStatus status = TRecordStatus::Unchanged;
  double mergedPos = -1;       // order key at the last merge; -1 for a record inserted since
  std::int64_t changeSeq = 0;  // order of the record's first change
  PackedRow original{};        // values at the last merge of a modified record
};

// A cursor over rows held in memory, with the states and events of an editable table.
// A throw from any Before... handler stops the operation and leaves state, cursor and values as they were.
class TDataSet {
 public:
  explicit TDataSet(std::string name = {});
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  std::string Name;

  // --- fields
  // Declares a field; only while the dataset is inactive. Throws EDatabaseError on a duplicate name.
  TField& AddField(const std::string& name, TFieldType type, int size = 0, TFieldKind kind = TFieldKind::Data);
  TField* FindField(const std::string& name) const;    // without regard to case; null when absent
  TField& FieldByName(const std::string& name) const;  // throws EDatabaseError when absent
  TField& Field(int index) const { return *fields_[index]; }
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const std::vector<std::unique_ptr<TField>>& Fields() const { return fields_; }

  // --- state
  void Open();
  void Close();
  bool Active() const { return state_ != TDataSetState::Inactive; }
  void SetActive(bool active) { active ? Open() : Close(); }
  TDataSetState State() const { return state_; }
  bool Modified() const { return modified_; }
  // In edit or insert: a record is being changed.
  bool Editing() const { return state_ == TDataSetState::Edit || state_ == TDataSetState::Insert; }
  // False for read-only datasets: Insert, Append, Edit and Delete then refuse.
  virtual bool CanModify() const { return true; }

  // --- navigation (each posts a pending edit first, then fires BeforeScroll and AfterScroll)
  void First();
  void Next();
  void Prior();
  void Last();
  void MoveBy(int distance);
  int RecNo() const;  // 1-based; 0 when empty
  void SetRecNo(int recNo);
  int RecordCount() const;
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const { return RecordCount() == 0; }
  // keyFields: names separated by ';' with one value each. Moves there and answers true, or stays.
  bool Locate(const std::string& keyFields, const VariantList& values, TLocateOptions options = 0);

  // --- editing
  void Append();
  void Insert();
  void Edit();  // on an empty dataset this inserts
  void Post();
  void Cancel();
  void Delete();           // throws EDatabaseError on an empty dataset
  void CheckBrowseMode();  // posts a modified edit, cancels an unmodified one

  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }

  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, OnNewRecord, AfterInsert;
  TDataSetNotifyEvent BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost;
  TDataSetNotifyEvent BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete;
  TDataSetNotifyEvent BeforeScroll, AfterScroll;
  TDataSetNotifyEvent OnCalcFields;

  // --- for grids: rows as shown (a pending insert included) without moving the cursor
  int DisplayRowCount() const { return static_cast<int>(rows_.size()); }
  int DisplayRowIndex() const { return cur_; }  // -1 when empty
  // Runs fn with row `index` as the record the fields read; fires no event.
  void WithDisplayRow(int index, const std::function<void()>& fn) const;
  // Moves to the display row `index` as a person clicking a grid row would (scroll events), and
  // answers the row that record holds afterwards (one less when an untouched insert above it went).
  int GoToDisplayRow(int index);

  // Data sources register themselves.
  void AttachDataSource(TDataSource* ds);
  void DetachDataSource(TDataSource* ds);

  // Field metadata of the data fields, in order.
  std::vector<FieldDef> FieldDefs() const;

 protected:
  // Fills the record store on Open; the base opens with the records already held.
  virtual void InternalOpen() {}
  virtual void InternalClose() { rows_.clear(); }
  // Change-log hooks, called after a post or a delete changed the record store; `before` are the
  // record's values before the post (none for an insert).
  virtual void RecordPosted(TRecord& record, bool inserted, PackedRow before) {}
  virtual void RecordDeleted(TRecord&& record) {}

  std::vector<TRecord>& Records() { return rows_; }
  const std::vector<TRecord>& Records() const { return rows_; }
  // Where the records' packed values are held; cleared with the records on Close.
  RowStore& Store() { return store_; }
  // A record of `values` (one per field, calculated ones included), packed into the store.
  TRecord NewRecord(const Row& values);
  // One value per field: `values` (the record's own or its original) with the record's calculated ones.
  Row RecordValues(const TRecord& record, PackedRow values) const;
  // Drops a pending edit or insert without events; for undo paths that cannot fail.
  void DiscardEditSilently() noexcept;
  // After the record store was rebuilt: recalculates every record, puts the cursor on `index`
  // (clamped) and tells the data sources; no scroll events.
  void RecordsRebuilt(int index);
  void NotifyDataSources(TDataEvent event, TField* field = nullptr);
  void CalculateAll();
  int CurrentIndex() const { return cur_; }

 private:
  friend class TField;
  // The value a field reads: of the record being edited as it stands, of any other as posted;
  // null when there is no record to read.
  Variant FieldValue(const TField& field) const;
  Variant ValueAt(int index, const TField& field) const;
  Variant PostedValueAt(int index, const TField& field) const;
  // Where a write of the field goes (the pending edit, or a record's calculated values); null
  // when there is no record to write.
  Variant* WritableValue(const TField& field);
  int ReadIndex() const;
  void FieldChanged(TField& field);
  void CalculateRow(int index);
  void CalculateCurrent();
  void CheckWritable(const TField& field) const;
  void SetState(TDataSetState s);
  void BeginInsert(int position);
  void CheckActive() const;
  void CheckCanModify() const;
  Row NewRow() const;
  bool HasCalcFields() const;

  std::vector<std::unique_ptr<TField>> fields_;
  std::vector<TRecord> rows_;
  std::vector<TDataSource*> dataSources_;
  TDataSetState state_ = TDataSetState::Inactive;
  int cur_ = -1;
  bool bof_ = true;
  bool eof_ = true;
  bool modified_ = false;
  int disableCount_ = 0;
  bool eventsWhileDisabled_ = false;
  TDataSetState stateWhenDisabled_ = TDataSetState::Inactive;
  RowStore store_;
  PackedRowWriter writer_;  // kept for its buffer
  std::vector<int> calcOrdinal_;  // per field: its place among the calculated fields, or -1
  int calcCount_ = 0;
  // The values of the record being edited or inserted, until it is posted or cancelled.
  std::optional<Row> editRow_;
  // Insert: where the new row sits.
  int insertedAt_ = -1;
  int cursorBeforeInsert_ = -1;
  mutable int rowOverride_ = -1;  // the record fields read and calculations write, when not the current one
};

}  // namespace db
