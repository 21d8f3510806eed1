#include "platform/db/TClientDataSet.h"

#include <strings.h>

#include <algorithm>

#include "platform/db/Errors.h"
#include "platform/db/FieldValue.h"

namespace db {

void TClientDataSet::CreateDataSet() {
  Close();
  pending_.emplace();
  Open();
}

// The other overload empties the rows it is given, so a copy keeps the caller's packet whole.
void TClientDataSet::SetData(const DataPacket& packet) { SetData(DataPacket(packet)); }

void TClientDataSet::AddPacketFields(const std::vector<FieldDef>& defs) {
  for (const auto& def : defs) {
    // A field the dataset already has keeps its own type, size and flags.
    if (FindField(def.name)) continue;
    TField& f = AddField(def.name, def.type, def.size);
    f.Required = def.required;
    f.ProviderFlags = def.providerFlags;
  }
}

void TClientDataSet::SetData(DataPacket&& packet) {
  Close();
  AddPacketFields(packet.fields);
  // Column of each packet field in this dataset.
  std::vector<std::pair<int, TFieldType>> target;
  target.reserve(packet.fields.size());
  for (const auto& def : packet.fields) {
    const TField& f = FieldByName(def.name);
    target.emplace_back(f.Index(), f.DataType());
  }
  LoadedRecords loaded;
  loaded.records.reserve(packet.rows.size());
  PackedRowWriter writer;
  Row values(FieldCount());
  for (auto& row : packet.rows) {
    for (size_t c = 0; c < target.size() && c < row.size(); ++c)
      values[target[c].first] = StoredFieldValue(std::move(row[c]), target[c].second);
    loaded.records.push_back(TRecord{loaded.store.Add(writer.Pack(values))});
    std::fill(values.begin(), values.end(), Variant());
    Row().swap(row);  // the packet's row goes as the record comes, so the list is not held twice
  }
  pending_ = std::move(loaded);
  Open();
}

namespace {

// Decodes packets into records of a dataset's layout: declared fields keep their slots and
// types, the packet's other fields get the slots they will have once added. Several packets of
// the same fields may follow one another; their rows add up.
class RecordLoader final : public DataPacketTarget {
 public:
  explicit RecordLoader(const TDataSet& into) : into_(into) {}

  PacketLayout Layout(const std::vector<FieldDef>& fields) override {
    PacketLayout layout;
    layout.columns.reserve(fields.size());
    for (const auto& def : fields) {
      if (const TField* f = into_.FindField(def.name)) {
        layout.columns.push_back({f->Index(), f->DataType()});
        continue;
      }
      auto same = std::find_if(added_.begin(), added_.end(),
                               [&](const FieldDef& a) { return strcasecmp(a.name.c_str(), def.name.c_str()) == 0; });
      if (same == added_.end()) same = added_.insert(added_.end(), def);
      layout.columns.push_back({into_.FieldCount() + static_cast<int>(same - added_.begin()), same->type});
    }
    layout.width = into_.FieldCount() + static_cast<int>(added_.size());
    return layout;
  }
  void Reserve(std::size_t rows) override {
    // Grows as push_back would over many packets, yet exactly for a single one.
    if (records_.size() + rows > records_.capacity())
      records_.reserve(std::max(records_.size() + rows, 2 * records_.capacity()));
  }
  void Add(std::string_view packedRow) override { records_.push_back(TRecord{store_.Add(packedRow)}); }

  const std::vector<FieldDef>& Added() const { return added_; }
  std::vector<TRecord> TakeRecords() { return std::move(records_); }
  RowStore TakeStore() { return std::move(store_); }

 private:
  const TDataSet& into_;
  std::vector<FieldDef> added_;
  std::vector<TRecord> records_;
  RowStore store_;
};

}  // namespace

// Every packet of a load goes into the one loader; a packet of other fields would give rows of
// another layout than the records already loaded.
struct TClientDataSet::PartLoad::Records final : DataPacketTarget {
  explicit Records(const TDataSet& into) : loader(into) {}

  PacketLayout Layout(const std::vector<FieldDef>& fields) override {
    if (!first) first = fields;
    else if (fields != *first) throw EPacketError("Uma parte da lista não tem os campos das outras.");
    return loader.Layout(fields);
  }
  void Reserve(std::size_t rows) override { loader.Reserve(rows); }
  void Add(std::string_view packedRow) override { loader.Add(packedRow); }

  RecordLoader loader;
  std::optional<std::vector<FieldDef>> first;
};

TClientDataSet::PartLoad::PartLoad(TClientDataSet& target)
    : target_(target), records_(std::make_unique<Records>(target)) {}

TClientDataSet::PartLoad::~PartLoad() = default;

void TClientDataSet::PartLoad::Add(const std::string& packetBytes) { DecodeDataPacketInto(packetBytes, *records_); }

void TClientDataSet::PartLoad::Finish() {
  target_.Close();
  target_.AddPacketFields(records_->loader.Added());
  target_.pending_ = LoadedRecords{records_->loader.TakeRecords(), records_->loader.TakeStore()};
  target_.Open();
}

void TClientDataSet::LoadData(const std::string& packetBytes) {
  PartLoad load(*this);
  load.Add(packetBytes);
  load.Finish();
}

void TClientDataSet::InternalOpen() {
  if (!pending_) pending_.emplace();
  Records() = std::move(pending_->records);
  Store() = std::move(pending_->store);
  pending_.reset();
  deleted_.clear();
  MarkAllMerged();
}

Row TClientDataSet::DataValues(const Row& values) const {
  Row out;
  out.reserve(values.size());
  for (const auto& f : Fields())
    if (f->FieldKind == TFieldKind::Data) out.push_back(values[f->Index()]);
  return out;
}

DataPacket TClientDataSet::Data() const {
  DataPacket p;
  p.fields = FieldDefs();
  const auto& recs = Records();
  const bool insertPending = State() == TDataSetState::Insert;
  p.rows.reserve(recs.size());
  for (int i = 0; i < static_cast<int>(recs.size()); ++i) {
    if (insertPending && i == CurrentIndex()) continue;
    p.rows.push_back(DataValues(recs[i].values));
  }
  return p;
}

int TClientDataSet::ChangeCount() const {
  const auto& recs = Records();
  int n = static_cast<int>(deleted_.size());
  for (const auto& r : recs)
    if (r.status != TRecordStatus::Unchanged) ++n;
  return n;
}

DeltaPacket TClientDataSet::Delta() const {
  struct Entry {
    std::int64_t seq;
    RowChange change;
  };
  std::vector<Entry> entries;
  const auto& recs = Records();
  for (int i = 0; i < static_cast<int>(recs.size()); ++i) {
    const TRecord& r = recs[i];
    if (r.status == TRecordStatus::Inserted)
      entries.push_back({r.changeSeq, {ChangeKind::Insert, {}, DataValues(r.values)}});
    else if (r.status == TRecordStatus::Modified)
      entries.push_back({r.changeSeq, {ChangeKind::Modify, DataValues(r.original), DataValues(r.values)}});
  }
  for (const auto& d : deleted_) entries.push_back({d.changeSeq, {ChangeKind::Delete, DataValues(d.original), {}}});
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.seq < b.seq; });
  DeltaPacket delta;
  delta.fields = FieldDefs();
  for (auto& e : entries) delta.changes.push_back(std::move(e.change));
  return delta;
}

void TClientDataSet::RecordPosted(TRecord& record, bool inserted, PackedRow before) {
  if (!LogChanges) {
    if (inserted) {
      // Order key between the neighbours, so a later CancelUpdates keeps the row where it is.
      const auto& recs = Records();
      const int i = CurrentIndex();
      double prev = -1, next = -1;
      for (int k = i - 1; k >= 0 && prev < 0; --k) prev = recs[k].mergedPos;
      for (int k = i + 1; k < static_cast<int>(recs.size()) && next < 0; ++k) next = recs[k].mergedPos;
      record.mergedPos = next < 0 ? std::max(prev, 0.0) + 1 : (std::max(prev, next - 1) + next) / 2;
    }
    return;
  }
  if (inserted) {
    record.status = TRecordStatus::Inserted;
    record.mergedPos = -1;
    record.changeSeq = nextSeq_++;
  } else if (record.status == TRecordStatus::Unchanged) {
    record.status = TRecordStatus::Modified;
    record.original = before;
    record.changeSeq = nextSeq_++;
  }
}

void TClientDataSet::RecordDeleted(TRecord&& record) {
  if (!LogChanges || record.status == TRecordStatus::Inserted) return;
  if (record.status == TRecordStatus::Modified)
    deleted_.push_back({record.mergedPos, record.changeSeq, RecordValues(record, record.original)});
  else deleted_.push_back({record.mergedPos, nextSeq_++, RecordValues(record, record.values)});
}

void TClientDataSet::MarkAllMerged() {
  auto& recs = Records();
  for (size_t i = 0; i < recs.size(); ++i) {
    recs[i].status = TRecordStatus::Unchanged;
    recs[i].original = {};
    recs[i].mergedPos = static_cast<double>(i);
  }
  deleted_.clear();
}

void TClientDataSet::MergeChangeLog() { MarkAllMerged(); }

void TClientDataSet::CancelUpdates() noexcept {
  const bool wasEditing = Editing();
  DiscardEditSilently();
  auto& recs = Records();
  const int cur = CurrentIndex();
  // Merge key of the current row, or of the nearest merged row before it.
  double anchor = -1;
  for (int k = cur; k >= 0 && anchor < 0; --k)
    if (k < static_cast<int>(recs.size())) anchor = recs[k].mergedPos;
  std::vector<TRecord> restored;
  restored.reserve(recs.size() + deleted_.size());
  for (auto& r : recs) {
    if (r.status == TRecordStatus::Inserted) continue;
    if (r.status == TRecordStatus::Modified) {
      r.values = r.original;
      r.calculated.reset();
    }
    restored.push_back(std::move(r));
  }
  for (auto& d : deleted_) {
    TRecord rec = NewRecord(d.original);
    rec.mergedPos = d.mergedPos;
    restored.push_back(std::move(rec));
  }
  std::stable_sort(restored.begin(), restored.end(),
                   [](const TRecord& a, const TRecord& b) { return a.mergedPos < b.mergedPos; });
  recs = std::move(restored);
  int index = 0;
  for (int k = 0; k < static_cast<int>(recs.size()); ++k)
    if (recs[k].mergedPos <= anchor) index = k;
  MarkAllMerged();
  try {
    if (wasEditing) NotifyDataSources(TDataEvent::StateChange);
    RecordsRebuilt(index);
  } catch (...) {
    // Observers that fail while following the restore cannot undo it; the rows are back.
  }
}

void TClientDataSet::EmptyDataSet() {
  CheckBrowseMode();
  Records().clear();
  Store().Clear();
  deleted_.clear();
  RecordsRebuilt(0);
}

}  // namespace db
