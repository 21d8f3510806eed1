/*
 * Checks how a data source passes what happens in its dataset on to data links and to its own
 * handlers. A spy link and two handlers write each notification down as text, and the tests act on
 * the dataset and compare the recorded lists. They cover the order of notifications around a post,
 * pending control text, disabled controls, switching datasets and a dataset that is destroyed
 * first.
 */
#include "platform/db/TDataSource.h"

#include <gtest/gtest.h>

#include "Fixture.h"

namespace db {
namespace {

using Strings = std::vector<std::string>;

// A data link that records what it is told, and can hold a pending text for one field.
class SpyLink : public TDataLink {
 public:
  Strings seen;
  std::string pendingName;

  void ActiveChanged() override { seen.push_back("active"); }
  void DataSetChanged() override { seen.push_back("changed"); }
  void DataSetScrolled() override { seen.push_back("scrolled"); }
  // A null field means the whole record and not one value, and is written as "*".
  void RecordChanged(TField* f) override { seen.push_back("record " + (f ? f->FieldName : std::string("*"))); }
  void EditingChanged() override { seen.push_back("state"); }
  void UpdateData() override {
    seen.push_back("update");
    // Writes the pending text as a bound control would, at the last moment before the record is
    // posted.
    if (!pendingName.empty()) DataSet()->FieldByName("NAME").SetAsString(pendingName);
  }
  // Empties the list as it returns it, so each check sees what arrived since the previous one.
  Strings Take() { return std::exchange(seen, {}); }
};

// The member order matters: source takes its pointer from ds, so ds must be built first. The
// handlers capture this, so the object has to stay where it was built.
struct Bound {
  std::unique_ptr<TClientDataSet> ds = testing::LoadedLots();
  TDataSource source{"dtsLote", ds.get()};
  SpyLink link;
  Strings sourceEvents;
  Bound() {
    link.SetDataSource(&source);
    source.OnStateChange = [this](TDataSource& s) { sourceEvents.push_back("OnStateChange"); };
    source.OnDataChange = [this](TDataSource&, TField* f) {
      sourceEvents.push_back("OnDataChange " + (f ? f->FieldName : std::string("*")));
    };
    // Drops whatever connecting the link has recorded, so that each test starts with empty lists.
    link.Take();
    sourceEvents.clear();
  }
};

TEST(DataSource, LinksFollowScrollFieldChangeAndState) {
  Bound b;
  b.ds->Next();
  EXPECT_EQ(b.link.Take(), (Strings{"scrolled"}));
  b.ds->Edit();
  EXPECT_EQ(b.link.Take(), (Strings{"state"}));
  b.ds->FieldByName("QTY").SetAsFloat(2);
  EXPECT_EQ(b.link.Take(), (Strings{"record QTY"}));
  b.ds->Post();
  // The link is asked for its pending text first, while the record can still be written, and hears
  // of the new state and rows after that.
  EXPECT_EQ(b.link.Take(), (Strings{"update", "state", "changed"}));
  EXPECT_EQ(b.sourceEvents,
            (Strings{"OnDataChange *", "OnStateChange", "OnDataChange QTY", "OnStateChange", "OnDataChange *"}));
}

TEST(DataSource, PendingTextOfAControlIsWrittenBeforeThePost) {
  Bound b;
  std::string atBeforePost;
  b.ds->BeforePost = [&](TDataSet& d) { atBeforePost = d.FieldByName("NAME").AsString(); };
  b.ds->Edit();
  b.link.pendingName = "Digitado";
  b.ds->Post();
  EXPECT_EQ(atBeforePost, "Digitado");
  EXPECT_EQ(b.ds->FieldByName("NAME").AsString(), "Digitado");
}

// Two Disable calls need two Enable calls, so the first Enable is still silent. The scroll, edit
// and post in between are not replayed one by one but reach the link as a single "changed".
TEST(DataSource, DisabledControlsHearOneChangeWhenEnabledAgain) {
  Bound b;
  b.ds->DisableControls();
  b.ds->DisableControls();  // nests
  b.ds->Next();
  b.ds->Edit();
  b.ds->FieldByName("NAME").SetAsString("x");
  b.ds->Post();
  b.ds->EnableControls();
  EXPECT_TRUE(b.link.Take().empty());
  b.ds->EnableControls();
  EXPECT_EQ(b.link.Take(), (Strings{"changed"}));
}

TEST(DataSource, SwitchingDataSetTellsTheLinksAndTheStateHandler) {
  Bound b;
  auto other = testing::LoadedLots();
  b.source.SetDataSet(other.get());
  EXPECT_EQ(b.link.Take(), (Strings{"active"}));
  EXPECT_EQ(b.sourceEvents, (Strings{"OnStateChange", "OnDataChange *"}));
  b.ds->Next();
  EXPECT_TRUE(b.link.Take().empty()) << "the old dataset no longer reaches the links";
  b.sourceEvents.clear();
  // Setting the dataset that is already set does nothing, so no handler fires.
  b.source.SetDataSet(other.get());
  EXPECT_TRUE(b.sourceEvents.empty());
}

// The dataset goes first here, while source and link still exist, so both have to drop their
// pointer to it and give null.
TEST(DataSource, DestroyedDataSetUnlinksItself) {
  Bound b;
  b.ds.reset();
  EXPECT_EQ(b.source.DataSet(), nullptr);
  EXPECT_EQ(b.link.DataSet(), nullptr);
}

}  // namespace
}  // namespace db
