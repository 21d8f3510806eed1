#pragma once
#include <cstdint>
#include <vector>

#include "platform/db/TDataSet.h"

namespace db {

// An in-memory table loaded from data packets, with a change log that yields change packets.
class TClientDataSet : public TDataSet {
 public:
  using TDataSet::TDataSet;

  // Creates an empty table of the declared fields and opens it.
  void CreateDataSet();
  // Replaces every row with the packet's; declared fields keep their settings, undeclared packet
  // fields are added. Opens the dataset (AfterOpen, then AfterScroll when there are rows);
  // an empty packet leaves it open and empty. Clears the change log.
  void SetData(const DataPacket& packet);
  // The current rows as a packet of the data fields.
  DataPacket Data() const;

  bool LogChanges = true;
  int ChangeCount() const;
  // Every change since the last merge, in the order the rows were first changed.
  DeltaPacket Delta() const;
  void MergeChangeLog();
  // Back to the last merged rows; the cursor stays on the same row when it still exists.
  void CancelUpdates() noexcept;
  void EmptyDataSet();

 protected:
  void InternalClose() override;
  void RowPosted(int index, bool inserted, const Row& before) override;
  void RowDeleted(int index, Row&& before) override;
  void RowsReplaced() override;

 private:
  enum class RowStatus : std::uint8_t { Unchanged, Inserted, Modified };
  struct RowLog {
    RowStatus status = RowStatus::Unchanged;
    std::int64_t mergedPos = -1;  // position at the last merge; -1 for rows inserted since
    std::int64_t changeSeq = 0;   // order of the first change
    std::shared_ptr<Row> original;  // merged values of a modified row
  };
  struct DeletedRow {
    std::int64_t mergedPos;
    std::int64_t changeSeq;
    Row original;
  };
  void ResetLog();

  std::vector<RowLog> log_;
  std::vector<DeletedRow> deleted_;
  std::int64_t nextSeq_ = 1;
};

}  // namespace db
