#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/TDataSet.h"

namespace db {

// An in-memory table loaded from data packets, with a change log that yields change packets.
class TClientDataSet : public TDataSet {
 public:
  using TDataSet::TDataSet;

  // Creates an empty table of the declared fields and opens it (closing it first when open).
  void CreateDataSet();
  // Replaces every row with the packet's: closes, adds the packet fields that were not declared
  // (declared fields keep labels, masks and events), opens (AfterOpen, then AfterScroll when there
  // are rows). An empty packet leaves it open and empty. Clears the change log.
  void SetData(const DataPacket& packet);
  // The same, taking the packet's values over instead of copying them.
  void SetData(DataPacket&& packet);
  // The same from the packet's encoded bytes, decoded straight into the records. A malformed
  // packet throws EPacketError and leaves the dataset as it was.
  void LoadData(const std::string& packetBytes);
  class PartLoad;
  // The rows as last posted, as a packet of the data fields.
  DataPacket Data() const;

  // When false, posts and deletes are not logged: they count as merged at once.
  bool LogChanges = true;
  int ChangeCount() const;
  // Every change since the last merge, in the order the rows were first changed.
  DeltaPacket Delta() const;
  void MergeChangeLog();
  // Back to the last merged rows (a pending edit dropped, no events but a data change);
  // the cursor stays on the same row when it still exists, else on the nearest one.
  void CancelUpdates() noexcept;
  // Removes every row and the change log.
  void EmptyDataSet();

 protected:
  void InternalOpen() override;
  void RecordPosted(TRecord& record, bool inserted, PackedRow before) override;
  void RecordDeleted(TRecord&& record) override;

 private:
  // Unpacked, so the change log never points into a store that a Close cleared.
  struct DeletedRecord {
    double mergedPos;
    std::int64_t changeSeq;
    Row original;
  };
  void AddPacketFields(const std::vector<FieldDef>& defs);  // the ones not declared
  Row DataValues(const Row& values) const;  // calculated slots left out
  Row DataValues(PackedRow values) const { return DataValues(values.Values(FieldCount())); }
  void MarkAllMerged();

  struct LoadedRecords {
    std::vector<TRecord> records;
    RowStore store;
  };
  std::optional<LoadedRecords> pending_;  // rows of SetData, taken by InternalOpen
  std::vector<DeletedRecord> deleted_;
  std::int64_t nextSeq_ = 1;
};

// A list that arrives as several packets of the same fields, one after the other, loaded as
// LoadData loads one packet: Add decodes each into records held here, Finish swaps them all in
// at once. The dataset is untouched until Finish, so a load dropped unfinished leaves it as it
// was. A packet that is malformed or not of the first one's fields throws EPacketError; the load
// is then to be dropped. The dataset's fields must not change while it loads.
class TClientDataSet::PartLoad {
 public:
  explicit PartLoad(TClientDataSet& target);
  ~PartLoad();
  PartLoad(const PartLoad&) = delete;
  PartLoad& operator=(const PartLoad&) = delete;

  // Decodes one packet into the records held here.
  void Add(const std::string& packetBytes);
  // Replaces the dataset's rows with every packet's, in order (no packet: open and empty).
  void Finish();

 private:
  struct Records;
  TClientDataSet& target_;
  std::unique_ptr<Records> records_;
};

}  // namespace db
