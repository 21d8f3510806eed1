#include "platform/db/TDataSet.h"

#include <algorithm>
#include <strings.h>

#include "platform/db/Errors.h"
#include "platform/db/TDataSource.h"
#include "platform/db/Utf8.h"

namespace db {

namespace {

// Runs a handler when one is assigned.
void Fire(const TDataSetNotifyEvent& handler, TDataSet& ds) {
  if (handler) handler(ds);
}

std::vector<std::string> SplitNames(const std::string& names) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(';', start);
    if (end == std::string::npos) end = names.size();
    std::string n = names.substr(start, end - start);
    // A part made only of spaces is erased whole here, as find_first_not_of gives npos, and is
    // then dropped, so "A; B;;" yields "A" and "B".
    n.erase(0, n.find_first_not_of(' '));
    n.erase(n.find_last_not_of(' ') + 1);
    if (!n.empty()) out.push_back(n);
    start = end + 1;
  }
  return out;
}

// Restores a row-override index on scope exit.
class OverrideGuard {
 public:
  OverrideGuard(int& slot, int value) : slot_(slot), saved_(slot) { slot_ = value; }
  ~OverrideGuard() { slot_ = saved_; }

 private:
  int& slot_;
  int saved_;
};

}  // namespace

TDataSet::TDataSet(std::string name) : Name(std::move(name)) {}

TDataSet::~TDataSet() {
  // SetDataSet(nullptr) detaches the source from dataSources_, so the loop needs a copy.
  for (auto* ds : std::vector<TDataSource*>(dataSources_)) ds->SetDataSet(nullptr);
}

TField& TDataSet::AddField(const std::string& name, TFieldType type, int size, TFieldKind kind) {
  // Rows are sized from fields_ when created and read by field index, so a field added to an open
  // table would have no slot in the existing rows.
  if (Active()) throw EDatabaseError("Não é possível incluir campos em " + Name + " aberto.");
  if (FindField(name)) throw EDatabaseError("Campo '" + name + "' duplicado em " + Name + ".");
  if (size == 0 && (type == TFieldType::String || type == TFieldType::FixedChar)) size = 20;
  fields_.push_back(std::make_unique<TField>(*this, static_cast<int>(fields_.size()), name, type, size, kind));
  return *fields_.back();
}

TField* TDataSet::FindField(const std::string& name) const {
  for (const auto& f : fields_)
    if (strcasecmp(f->FieldName.c_str(), name.c_str()) == 0) return f.get();
  return nullptr;
}

TField& TDataSet::FieldByName(const std::string& name) const {
  if (auto* f = FindField(name)) return *f;
  throw EDatabaseError("Campo '" + name + "' não encontrado em " + Name + ".");
}

std::vector<FieldDef> TDataSet::FieldDefs() const {
  std::vector<FieldDef> defs;
  for (const auto& f : fields_)
    if (f->FieldKind == TFieldKind::Data) defs.push_back(f->Def());
  return defs;
}

// --- state

void TDataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError("Operação não permitida: " + Name + " está fechado.");
}

void TDataSet::CheckCanModify() const {
  if (!CanModify()) throw EDatabaseError(Name + " é somente leitura.");
}

void TDataSet::SetState(TDataSetState s) {
  if (state_ == s) return;
  state_ = s;
  NotifyDataSources(TDataEvent::StateChange);
}

void TDataSet::Open() {
  if (Active()) return;
  Fire(BeforeOpen, *this);
  InternalOpen();
  // After InternalOpen, which may still declare fields (a query's columns).
  calcOrdinal_.assign(fields_.size(), -1);
  calcCount_ = 0;
  for (const auto& f : fields_)
    if (f->FieldKind == TFieldKind::Calculated) calcOrdinal_[f->Index()] = calcCount_++;
  cur_ = rows_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = rows_.empty();
  modified_ = false;
  CalculateAll();
  state_ = TDataSetState::Browse;
  NotifyDataSources(TDataEvent::ActiveChange);
  NotifyDataSources(TDataEvent::StateChange);
  Fire(AfterOpen, *this);
  if (!IsEmpty()) Fire(AfterScroll, *this);
}

void TDataSet::Close() {
  if (!Active()) return;
  Fire(BeforeClose, *this);
  editRow_.reset();
  insertedAt_ = -1;
  InternalClose();
  rows_.clear();
  store_.Clear();
  cur_ = -1;
  bof_ = eof_ = true;
  modified_ = false;
  state_ = TDataSetState::Inactive;
  NotifyDataSources(TDataEvent::ActiveChange);
  NotifyDataSources(TDataEvent::StateChange);
  Fire(AfterClose, *this);
}

// --- navigation

int TDataSet::RecordCount() const {
  if (!Active()) return 0;
  // The row of a pending insert is not counted: with three records and one being inserted, rows_
  // holds four and the answer is three.
  return static_cast<int>(rows_.size()) - (state_ == TDataSetState::Insert ? 1 : 0);
}

int TDataSet::RecNo() const { return cur_ + 1; }

void TDataSet::SetRecNo(int recNo) {
  CheckActive();
  // Must come before the distance is worked out, since cancelling an insert can move cur_. Going
  // to record 5 from index 1 gives 5 - 1 - 1 = 3, hence index 4.
  CheckBrowseMode();
  MoveBy(recNo - 1 - cur_);
}

void TDataSet::First() {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll, *this);
  int target = rows_.empty() ? -1 : 0;
  bool moved = target != cur_;
  cur_ = target;
  bof_ = true;
  eof_ = rows_.empty();
  if (moved) {
    CalculateCurrent();
    NotifyDataSources(TDataEvent::DataSetScroll);
  }
  Fire(AfterScroll, *this);
}

void TDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll, *this);
  int target = static_cast<int>(rows_.size()) - 1;
  bool moved = target != cur_;
  cur_ = target;
  eof_ = true;
  bof_ = rows_.empty();
  if (moved) {
    CalculateCurrent();
    NotifyDataSources(TDataEvent::DataSetScroll);
  }
  Fire(AfterScroll, *this);
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

void TDataSet::MoveBy(int distance) {
  CheckActive();
  CheckBrowseMode();
  Fire(BeforeScroll, *this);
  // Moving further past an end fires no AfterScroll: nothing was tried.
  if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_)) return;
  const int last = static_cast<int>(rows_.size()) - 1;
  int target = cur_ + distance;
  // The flags come from the unclamped target, so landing on the last row leaves eof_ false and one
  // more Next sets it without moving. With five rows, MoveBy(4) from index 3 aims at 7, sets eof_
  // and stops at index 4.
  bof_ = target < 0 || rows_.empty();
  eof_ = target > last || rows_.empty();
  target = std::clamp(target, rows_.empty() ? -1 : 0, last);
  if (target != cur_) {
    cur_ = target;
    CalculateCurrent();
    NotifyDataSources(TDataEvent::DataSetScroll);
  }
  Fire(AfterScroll, *this);
}

bool TDataSet::Locate(const std::string& keyFields, const VariantList& values, TLocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  std::vector<TField*> keys;
  for (const auto& n : SplitNames(keyFields)) keys.push_back(&FieldByName(n));
  if (keys.size() != values.size())
    throw EDatabaseError("Locate: " + std::to_string(keys.size()) + " campos e " + std::to_string(values.size()) +
                         " valores.");
  Fire(BeforeScroll, *this);
  const bool textCompare = options & (loCaseInsensitive | loPartialKey);
  auto matches = [&](int index) {
    for (size_t k = 0; k < keys.size(); ++k) {
      const Variant have = ValueAt(index, *keys[k]);
      const Variant& want = values[k];
      if (want.IsNull() || have.IsNull()) {
        if (want.IsNull() != have.IsNull()) return false;
        continue;
      }
      if (textCompare || keys[k]->IsStringType()) {
        std::string h = have.AsString(), w = want.AsString();
        if (options & loCaseInsensitive) {
          h = utf8::Lower(h);
          w = utf8::Lower(w);
        }
        if (options & loPartialKey ? h.compare(0, w.size(), w) != 0 : h != w) return false;
      } else if (have.AsFloat() != want.AsFloat()) {
        return false;
      }
    }
    return true;
  };
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (!matches(static_cast<int>(i))) continue;
    cur_ = static_cast<int>(i);
    bof_ = eof_ = false;
    CalculateCurrent();
    NotifyDataSources(TDataEvent::DataSetScroll);
    Fire(AfterScroll, *this);
    return true;
  }
  return false;
}

// --- editing

Row TDataSet::NewRow() const { return Row(fields_.size()); }

void TDataSet::Append() {
  CheckActive();
  CheckCanModify();
  CheckBrowseMode();
  Fire(BeforeInsert, *this);
  Fire(BeforeScroll, *this);
  BeginInsert(static_cast<int>(rows_.size()));
}

void TDataSet::Insert() {
  CheckActive();
  CheckCanModify();
  CheckBrowseMode();
  Fire(BeforeInsert, *this);
  Fire(BeforeScroll, *this);
  BeginInsert(cur_ < 0 ? 0 : cur_);
}

void TDataSet::BeginInsert(int position) {
  cursorBeforeInsert_ = cur_;
  rows_.insert(rows_.begin() + position, TRecord{});
  editRow_ = NewRow();
  insertedAt_ = position;
  cur_ = position;
  state_ = TDataSetState::Insert;
  try {
    Fire(OnNewRecord, *this);
  } catch (...) {
    rows_.erase(rows_.begin() + position);
    editRow_.reset();
    cur_ = cursorBeforeInsert_;
    insertedAt_ = -1;
    state_ = TDataSetState::Browse;
    throw;
  }
  modified_ = false;
  bof_ = eof_ = false;
  CalculateCurrent();
  NotifyDataSources(TDataEvent::StateChange);
  NotifyDataSources(TDataEvent::DataSetChange);
  Fire(AfterInsert, *this);
  Fire(AfterScroll, *this);
}

void TDataSet::Edit() {
  CheckActive();
  CheckCanModify();
  if (Editing()) return;
  if (IsEmpty()) {
    Insert();
    return;
  }
  Fire(BeforeEdit, *this);
  editRow_ = RecordValues(rows_[cur_], rows_[cur_].values);
  modified_ = false;
  SetState(TDataSetState::Edit);
  Fire(AfterEdit, *this);
}

void TDataSet::Post() {
  CheckActive();
  if (!Editing()) throw EDatabaseError(Name + " não está em modo de edição ou inclusão.");
  NotifyDataSources(TDataEvent::UpdateData);
  Fire(BeforePost, *this);
  for (const auto& f : fields_) {
    if (f->FieldKind == TFieldKind::Data && f->Required && f->IsNull())
      throw EDatabaseError("Campo '" + f->Label() + "' deve ser informado.");
  }
  const bool inserted = state_ == TDataSetState::Insert;
  TRecord& record = rows_[cur_];
  const PackedRow before = record.values;
  record.values = store_.Add(writer_.Pack(*editRow_));
  record.calculated.reset();  // the pending row held them, so they were packed with it
  editRow_.reset();
  insertedAt_ = -1;
  RecordPosted(record, inserted, before);
  modified_ = false;
  SetState(TDataSetState::Browse);
  NotifyDataSources(TDataEvent::DataSetChange);
  Fire(AfterPost, *this);
}

void TDataSet::Cancel() {
  if (!Editing()) return;
  Fire(BeforeCancel, *this);
  DiscardEditSilently();
  NotifyDataSources(TDataEvent::StateChange);
  NotifyDataSources(TDataEvent::DataSetChange);
  Fire(AfterCancel, *this);
}

void TDataSet::DiscardEditSilently() noexcept {
  if (state_ == TDataSetState::Insert) {
    rows_.erase(rows_.begin() + insertedAt_);
    const int last = static_cast<int>(rows_.size()) - 1;
    cur_ = std::min(cursorBeforeInsert_, last);
    if (cur_ < 0 && last >= 0) cur_ = 0;
    insertedAt_ = -1;
    eof_ = bof_ = rows_.empty();
  } else if (state_ != TDataSetState::Edit) {
    return;
  }
  editRow_.reset();
  modified_ = false;
  state_ = TDataSetState::Browse;
  try {
    CalculateCurrent();
  } catch (...) {}
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == TDataSetState::Insert) {
    Cancel();
    return;
  }
  CheckCanModify();
  if (IsEmpty()) throw EDatabaseError("Não há registro para excluir em " + Name + ".");
  Fire(BeforeDelete, *this);
  Fire(BeforeScroll, *this);
  editRow_.reset();
  TRecord gone = std::move(rows_[cur_]);
  rows_.erase(rows_.begin() + cur_);
  RecordDeleted(std::move(gone));
  cur_ = std::min(cur_, static_cast<int>(rows_.size()) - 1);
  bof_ = rows_.empty() || cur_ == 0;
  eof_ = rows_.empty();
  modified_ = false;
  CalculateCurrent();
  SetState(TDataSetState::Browse);
  NotifyDataSources(TDataEvent::DataSetChange);
  Fire(AfterDelete, *this);
  Fire(AfterScroll, *this);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  NotifyDataSources(TDataEvent::CheckBrowseMode);
  if (!Editing()) return;
  // Sent before modified_ is tested, because text still held in a control can be the only change.
  NotifyDataSources(TDataEvent::UpdateData);
  if (modified_) Post();
  else Cancel();
}

// --- controls

void TDataSet::DisableControls() {
  // Calls nest: only the outermost saves the state, which EnableControls compares when the count
  // is back at zero.
  if (disableCount_++ == 0) {
    stateWhenDisabled_ = state_;
    eventsWhileDisabled_ = false;
  }
}

void TDataSet::EnableControls() {
  if (disableCount_ == 0 || --disableCount_ > 0) return;
  if (stateWhenDisabled_ != state_) NotifyDataSources(TDataEvent::StateChange);
  if (stateWhenDisabled_ != TDataSetState::Inactive && Active()) NotifyDataSources(TDataEvent::DataSetChange);
}

void TDataSet::AttachDataSource(TDataSource* ds) {
  if (std::find(dataSources_.begin(), dataSources_.end(), ds) == dataSources_.end()) dataSources_.push_back(ds);
}

void TDataSet::DetachDataSource(TDataSource* ds) {
  dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), ds), dataSources_.end());
}

void TDataSet::NotifyDataSources(TDataEvent event, TField* field) {
  if (disableCount_ > 0) {
    eventsWhileDisabled_ = true;
    return;
  }
  for (auto* ds : std::vector<TDataSource*>(dataSources_)) ds->DataEvent(event, field);
}

// --- records and fields

int TDataSet::ReadIndex() const {
  const int i = rowOverride_ >= 0 ? rowOverride_ : cur_;
  if (!Active() || i < 0 || i >= static_cast<int>(rows_.size())) return -1;
  return i;
}

Variant TDataSet::FieldValue(const TField& field) const {
  const int i = ReadIndex();
  return i < 0 ? Variant() : ValueAt(i, field);
}

Variant TDataSet::ValueAt(int index, const TField& field) const {
  if (index == cur_ && editRow_) return (*editRow_)[field.Index()];
  return PostedValueAt(index, field);
}

Variant TDataSet::PostedValueAt(int index, const TField& field) const {
  const TRecord& record = rows_[index];
  if (record.calculated)
    if (const int ordinal = calcOrdinal_[field.Index()]; ordinal >= 0) return record.calculated[ordinal];
  return record.values.Value(field.Index());
}

Variant* TDataSet::WritableValue(const TField& field) {
  const int i = ReadIndex();
  if (i < 0) return nullptr;
  if (i == cur_ && editRow_) return &(*editRow_)[field.Index()];
  const int ordinal = calcOrdinal_[field.Index()];
  if (ordinal < 0) return nullptr;  // a data field changes only through an edit of its record
  TRecord& record = rows_[i];
  if (!record.calculated) {
    record.calculated = std::make_unique<Variant[]>(static_cast<std::size_t>(calcCount_));
    for (const auto& f : fields_)
      if (calcOrdinal_[f->Index()] >= 0) record.calculated[calcOrdinal_[f->Index()]] = record.values.Value(f->Index());
  }
  return &record.calculated[ordinal];
}

TRecord TDataSet::NewRecord(const Row& values) { return TRecord{store_.Add(writer_.Pack(values))}; }

Row TDataSet::RecordValues(const TRecord& record, PackedRow values) const {
  Row out = values.Values(FieldCount());
  if (record.calculated)
    for (const auto& f : fields_)
      if (const int ordinal = calcOrdinal_[f->Index()]; ordinal >= 0) out[f->Index()] = record.calculated[ordinal];
  return out;
}

void TDataSet::CheckWritable(const TField& field) const {
  // Calculated and data fields are writable in different states: CalcFields is not an editing
  // state, so OnCalcFields cannot write data fields.
  if (field.FieldKind == TFieldKind::Calculated) {
    if (state_ != TDataSetState::CalcFields)
      throw EDatabaseError("Campo calculado '" + field.FieldName + "' só pode ser escrito no cálculo.");
    return;
  }
  if (!Editing()) throw EDatabaseError(Name + " não está em modo de edição ou inclusão.");
  if (field.ReadOnly) throw EDatabaseError("O campo '" + field.Label() + "' não pode ser alterado.");
}

void TDataSet::FieldChanged(TField& field) {
  if (field.FieldKind == TFieldKind::Data) modified_ = true;
  CalculateCurrent();
  if (field.OnChange) field.OnChange(field);
  NotifyDataSources(TDataEvent::RecordChange, &field);
}

bool TDataSet::HasCalcFields() const {
  // CalculateRow calls OnCalcFields without a test, and calling an empty std::function throws, so
  // its callers check here first.
  if (!OnCalcFields) return false;
  return std::any_of(fields_.begin(), fields_.end(),
                     [](const auto& f) { return f->FieldKind == TFieldKind::Calculated; });
}

void TDataSet::CalculateRow(int index) {
  OverrideGuard guard(rowOverride_, index);
  TDataSetState outer = state_;
  state_ = TDataSetState::CalcFields;
  for (const auto& f : fields_)
    if (calcOrdinal_[f->Index()] >= 0) *WritableValue(*f) = Variant();
  try {
    OnCalcFields(*this);
  } catch (...) {
    state_ = outer;
    throw;
  }
  state_ = outer;
}

void TDataSet::CalculateCurrent() {
  if (cur_ >= 0 && cur_ < static_cast<int>(rows_.size()) && HasCalcFields()) CalculateRow(cur_);
}

void TDataSet::CalculateAll() {
  if (!HasCalcFields()) return;
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) CalculateRow(i);
}

void TDataSet::RecordsRebuilt(int index) {
  const int last = static_cast<int>(rows_.size()) - 1;
  // std::clamp needs a low bound not above the high one, which fails for an empty table (0 and
  // -1), so that case is split off. With three rows, index 5 becomes 2.
  cur_ = rows_.empty() ? -1 : std::clamp(index, 0, last);
  bof_ = cur_ <= 0;
  eof_ = rows_.empty();
  CalculateAll();
  NotifyDataSources(TDataEvent::DataSetChange);
}

void TDataSet::WithDisplayRow(int index, const std::function<void()>& fn) const {
  if (index < 0 || index >= static_cast<int>(rows_.size())) return;
  OverrideGuard guard(rowOverride_, index);
  fn();
}

int TDataSet::GoToDisplayRow(int index) {
  CheckActive();
  if (index == cur_) return index;
  // Leaving an untouched insert removes its row, which shifts the rows below it up by one.
  const int pendingInsert = state_ == TDataSetState::Insert ? insertedAt_ : -1;
  const size_t rowsBefore = rows_.size();
  CheckBrowseMode();
  // The smaller row count tells a cancelled insert from a posted one. With an untouched insert at
  // 2 and a click on 4, the wanted record is at 3 after the cancel.
  if (pendingInsert >= 0 && rows_.size() < rowsBefore && index > pendingInsert) --index;
  MoveBy(index - cur_);
  return index;
}

}  // namespace db
