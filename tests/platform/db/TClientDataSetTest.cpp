#include "platform/db/TClientDataSet.h"

#include <gtest/gtest.h>

#include <limits>

#include "EventLog.h"
#include "Fixture.h"
#include "platform/db/Errors.h"

namespace db {
namespace {

using testing::LoadedLots;
using testing::LotsPacket;
using Strings = std::vector<std::string>;

// Moves the cursor through the whole dataset and leaves it on the last row, so checks of the
// cursor position have to come before a call to this.
Strings Codes(TDataSet& ds) {
  Strings out;
  for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName("CODE").AsString());
  return out;
}

// Insert, modify and delete one row each: the delta holds exactly those three, in that order.
TEST(ClientDataSet, DeltaHoldsInsertModifyDeleteWithOriginals) {
  auto ds = LoadedLots();
  ds->Append();
  ds->FieldByName("CODE").SetAsString("D4");
  ds->FieldByName("NAME").SetAsString("Sal");
  ds->Post();
  // The posted D4 is the current row at this point, so the cursor has to be moved before A1 can be
  // edited.
  ds->Locate("CODE", {Variant("A1")});
  ds->Edit();
  ds->FieldByName("QTY").SetAsFloat(11);
  ds->Post();
  ds->Edit();  // a second edit of the same row keeps the first original
  ds->FieldByName("NAME").SetAsString("Açúcar mascavo");
  ds->Post();
  ds->Locate("CODE", {Variant("B2")});
  ds->Delete();

  EXPECT_EQ(ds->ChangeCount(), 3);
  DeltaPacket d = ds->Delta();
  ASSERT_EQ(d.changes.size(), 3u);
  EXPECT_EQ(d.fields.size(), 4u) << "calculated fields do not travel";
  // The expected originals come from a new packet and not from the dataset, whose own A1 and B2
  // have changed by now.
  const Row a1 = LotsPacket().rows[0];
  const Row b2 = LotsPacket().rows[1];

  EXPECT_EQ(d.changes[0].kind, ChangeKind::Insert);
  // QTY and EXPIRY were not set on the new row, so they travel as nulls.
  EXPECT_EQ(d.changes[0].current, (Row{Variant("D4"), Variant("Sal"), Variant(), Variant()}));

  EXPECT_EQ(d.changes[1].kind, ChangeKind::Modify);
  EXPECT_EQ(d.changes[1].original, a1);
  EXPECT_EQ(d.changes[1].current, (Row{Variant("A1"), Variant("Açúcar mascavo"), Variant(11.0), a1[3]}));

  EXPECT_EQ(d.changes[2].kind, ChangeKind::Delete);
  EXPECT_EQ(d.changes[2].original, b2);
}

// Editing a row that was itself inserted folds into the insert: the count stays 1, the kind stays
// Insert and its values now include "Sal". Deleting that row then removes the entry altogether,
// because insert and delete cancel out and there is nothing left to send.
TEST(ClientDataSet, ChangesThatUndoThemselvesLeaveNoTrace) {
  auto ds = LoadedLots();
  ds->Append();
  ds->FieldByName("CODE").SetAsString("D4");
  ds->Post();
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("Sal");
  ds->Post();
  EXPECT_EQ(ds->ChangeCount(), 1);
  EXPECT_EQ(ds->Delta().changes[0].kind, ChangeKind::Insert);
  EXPECT_EQ(ds->Delta().changes[0].current[1], Variant("Sal"));
  ds->Delete();
  EXPECT_TRUE(ds->Delta().IsEmpty());
}

// Two posted steps on A1 give one Delete entry. Its original is the row as loaded, with "Açúcar"
// and not the intermediate "Outro", so it still matches the row the data came from.
TEST(ClientDataSet, ModifiedThenDeletedRowIsDeletedWithItsMergedValues) {
  auto ds = LoadedLots();
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("Outro");
  ds->Post();
  ds->Delete();
  DeltaPacket d = ds->Delta();
  ASSERT_EQ(d.changes.size(), 1u);
  EXPECT_EQ(d.changes[0].kind, ChangeKind::Delete);
  EXPECT_EQ(d.changes[0].original, LotsPacket().rows[0]);
}

// Until Post, new values are visible through the fields but reach neither the change log nor the
// rows that Data returns.
TEST(ClientDataSet, PendingEditIsNotPartOfTheDelta) {
  auto ds = LoadedLots();
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("Não gravado");
  EXPECT_TRUE(ds->Delta().IsEmpty());
  EXPECT_EQ(ds->Data().rows[0][1], Variant("Açúcar"));
}

// The save path: post, send the delta, the server refuses, CancelUpdates gives back the merged rows.
TEST(ClientDataSet, CancelUpdatesAfterFailedSendRestoresRowsAndCursor) {
  auto ds = LoadedLots();
  const DataPacket before = ds->Data();
  // The steps below leave one change of each kind in the log, a delete, a modify and an insert, so
  // the undo has to reverse all three.
  ds->Locate("CODE", {Variant("B2")});
  ds->Delete();
  ds->First();
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("Trocado");
  ds->Post();
  ds->Append();
  ds->FieldByName("CODE").SetAsString("Z9");
  ds->Post();
  // C3 has no posted change, so it survives the undo and the cursor can stay on it, while the
  // unposted QTY is dropped and the state returns to Browse.
  ds->Locate("CODE", {Variant("C3")});
  ds->Edit();
  ds->FieldByName("QTY").SetAsFloat(1);  // still being edited when the undo comes

  ds->CancelUpdates();

  EXPECT_EQ(ds->State(), TDataSetState::Browse);
  EXPECT_EQ(ds->FieldByName("CODE").AsString(), "C3") << "cursor stays on the same row";
  EXPECT_EQ(ds->Data(), before);
  EXPECT_EQ(ds->ChangeCount(), 0);
  EXPECT_EQ(Codes(*ds), (Strings{"A1", "B2", "C3"}));
  // CAPTION is calculated from NAME and CODE, so this shows that it was worked out again from the
  // restored name and no longer holds "Trocado".
  ds->First();
  EXPECT_EQ(ds->FieldByName("CAPTION").AsString(), "Açúcar / A1");
}

// Insert places AB before B2, giving A1, AB, B2, C3 with the cursor on AB. Undoing removes that
// row, and the cursor goes to the row before it, A1, not to B2.
TEST(ClientDataSet, CancelUpdatesOnAnInsertedRowLandsOnItsNeighbour) {
  auto ds = LoadedLots();
  ds->Next();
  ds->Insert();
  ds->FieldByName("CODE").SetAsString("AB");
  ds->Post();
  ds->CancelUpdates();
  EXPECT_EQ(ds->FieldByName("CODE").AsString(), "A1");
  EXPECT_EQ(ds->RecordCount(), 3);
}

// After the merge the log is empty and "Mel" counts as the loaded value. The next edit therefore
// records "Mel" as its original, and CancelUpdates goes back to "Mel", not to the "Açúcar" of the
// first load.
TEST(ClientDataSet, MergeChangeLogMakesChangesTheNewBase) {
  auto ds = LoadedLots();
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("Mel");
  ds->Post();
  ds->MergeChangeLog();
  EXPECT_EQ(ds->ChangeCount(), 0);
  EXPECT_TRUE(ds->Delta().IsEmpty());
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("Melado");
  ds->Post();
  EXPECT_EQ(ds->Delta().changes[0].original[1], Variant("Mel"));
  ds->CancelUpdates();
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Mel");
}

// With LogChanges off, edits go straight into the rows. A1 is renamed, D4 is added and A1 is
// deleted, which leaves B2, C3, D4, and CancelUpdates finds nothing to reverse.
TEST(ClientDataSet, WithoutLogChangesNothingIsLoggedOrUndone) {
  auto ds = LoadedLots();
  ds->LogChanges = false;
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("Mel");
  ds->Post();
  ds->Append();
  ds->FieldByName("CODE").SetAsString("D4");
  ds->Post();
  ds->First();
  ds->Delete();
  EXPECT_EQ(ds->ChangeCount(), 0);
  ds->CancelUpdates();
  EXPECT_EQ(Codes(*ds), (Strings{"B2", "C3", "D4"}));
}

// SetData reuses the fields that already exist, so the label and the handler set on NAME survive,
// and it creates a field for EXTRA, which was not declared. The single count at the end also shows
// that loading the rows does not fire OnChange.
TEST(ClientDataSet, SetDataKeepsDeclaredFieldsAndAddsTheRest) {
  auto ds = testing::MakeLots();
  ds->FieldByName("NAME").DisplayLabel = "Nome";
  int changes = 0;
  ds->FieldByName("NAME").OnChange = [&](TField&) { ++changes; };
  DataPacket p = LotsPacket();
  p.fields.push_back({"EXTRA", TFieldType::Integer});
  for (auto& r : p.rows) r.push_back(Variant(7));
  ds->SetData(p);
  EXPECT_EQ(ds->FieldByName("NAME").DisplayLabel, "Nome");
  EXPECT_EQ(ds->FieldByName("EXTRA").AsInteger(), 7);
  EXPECT_EQ(ds->FieldByName("EXTRA").DataType(), TFieldType::Integer);
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("y");
  EXPECT_EQ(changes, 1);
}

TEST(ClientDataSet, SetDataReplacesRowsOpensAndScrolls) {
  auto ds = LoadedLots();
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("perdido");
  ds->Post();
  testing::EventLog log;
  // The log is attached after the edit has been posted, so it holds the events of SetData alone.
  log.Attach(*ds);
  DataPacket p = LotsPacket();
  p.rows.erase(p.rows.begin());
  ds->SetData(p);
  EXPECT_EQ(log.Take(), (Strings{"AfterClose", "AfterOpen", "AfterScroll"}));
  EXPECT_EQ(ds->ChangeCount(), 0);
  EXPECT_EQ(ds->RecNo(), 1);
  EXPECT_EQ(Codes(*ds), (Strings{"B2", "C3"}));
}

// AfterScroll is missing because there is no record to land on. The fields can still be read and
// give empty text.
TEST(ClientDataSet, EmptyPacketLeavesItOpenAndEmpty) {
  auto ds = LoadedLots();
  testing::EventLog log;
  log.Attach(*ds);
  DataPacket p = LotsPacket();
  p.rows.clear();
  ds->SetData(p);
  EXPECT_TRUE(ds->Active());
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_EQ(log.Take(), (Strings{"AfterClose", "AfterOpen"}));
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "");
}

// The packet sends QTY as an integer and EXPIRY as a float, but the declared field types win: 3 is
// stored as 3.0 and 46000.5 as a date and time. NAME is absent from the packet and reads as null.
TEST(ClientDataSet, PacketValuesTakeTheDeclaredType) {
  auto ds = testing::MakeLots();
  DataPacket p;
  p.fields = {{"CODE", TFieldType::String, 4}, {"QTY", TFieldType::Integer}, {"EXPIRY", TFieldType::Float}};
  p.rows = {{Variant("A1"), Variant(3), Variant(46000.5)}};
  ds->SetData(p);
  EXPECT_EQ(ds->FieldByName("QTY").Value(), Variant(3.0));
  EXPECT_EQ(ds->FieldByName("EXPIRY").Value().Type(), VarType::DateTime);
  EXPECT_TRUE(ds->FieldByName("NAME").IsNull());
}

// Every value of every row, calculated ones included, with the fields' names and types.
Strings Contents(TDataSet& ds) {
  Strings out;
  for (const auto& f : ds.Fields()) out.push_back(f->FieldName + ":" + std::to_string(static_cast<int>(f->DataType())));
  // The kind of each value is written before its text, so two values with the same text but
  // different kinds still compare as different.
  for (ds.First(); !ds.Eof(); ds.Next())
    for (const auto& f : ds.Fields())
      out.push_back(std::to_string(static_cast<int>(f->Value().Type())) + "=" + f->Value().AsString());
  return out;
}

// Loading the encoded bytes gives the dataset SetData gives from the decoded packet, whatever the
// packet's field order, its undeclared or repeated fields and the conversions its values need.
TEST(ClientDataSet, LoadDataEqualsSetDataOfTheDecodedPacket) {
  DataPacket shuffled;
  // "qty" has to find the declared QTY despite its case, "extra" repeats EXTRA with another type,
  // and NAME is left out. QTY and EXPIRY arrive in types other than the declared ones.
  shuffled.fields = {{"EXTRA", TFieldType::Integer},   {"qty", TFieldType::Integer},    {"CODE", TFieldType::String, 4},
                     {"extra", TFieldType::String, 5}, {"MORE", TFieldType::String, 8}, {"EXPIRY", TFieldType::Float}};
  shuffled.rows = {{Variant(7), Variant(3), Variant("A1"), Variant("x"), Variant(""), Variant(46000.5)},
                   {Variant(), Variant(), Variant(""), Variant("yy"), Variant("texto bem mais longo"), Variant(1.0)}};
  DataPacket fieldsOnly = LotsPacket();
  fieldsOnly.rows.clear();
  // The four packets cover the plain lots, the shuffled fields, fields without rows, and a packet
  // with neither fields nor rows.
  for (const DataPacket& packet : {LotsPacket(), shuffled, fieldsOnly, DataPacket{}}) {
    const std::string bytes = EncodeDataPacket(packet);
    auto fromPacket = testing::MakeLots();
    fromPacket->SetData(DecodeDataPacket(bytes));
    // This dataset starts with rows already loaded while the other starts without, so anything
    // left over from the earlier content would show up as a difference.
    auto fromBytes = testing::LoadedLots();
    testing::EventLog log;
    log.Attach(*fromBytes);
    fromBytes->LoadData(bytes);
    const Strings events =
        packet.rows.empty() ? Strings{"AfterClose", "AfterOpen"} : Strings{"AfterClose", "AfterOpen", "AfterScroll"};
    EXPECT_EQ(log.Take(), events);
    EXPECT_EQ(Contents(*fromBytes), Contents(*fromPacket));
    EXPECT_EQ(fromBytes->FieldDefs(), fromPacket->FieldDefs());
    EXPECT_EQ(fromBytes->ChangeCount(), 0);
  }
}

// A packet of every field type, wider than one group of packed values, with texts on both sides
// of the short-text limit and one long enough to need wide checkpoints.
DataPacket EveryTypePacket() {
  DataPacket p;
  p.fields = {{"CODE", TFieldType::String, 4},   {"NOTE", TFieldType::Memo},          {"KIND", TFieldType::FixedChar, 1},
              {"QTY", TFieldType::Float},        {"SEQ", TFieldType::Integer},        {"WHEN", TFieldType::DateTime},
              {"DONE", TFieldType::Boolean},     {"SHORT", TFieldType::String, 127},  {"LONG", TFieldType::String, 300},
              {"AFTER", TFieldType::String, 10}, {"BLOB", TFieldType::Memo}};
  p.rows = {{Variant("A1"), Variant(std::string(70000, 'n')), Variant("S"), Variant(-1.5),
             Variant(std::numeric_limits<std::int64_t>::min()), Variant::FromDateTime(46000.25), Variant(true),
             Variant(std::string(127, 's')), Variant(std::string(128, 'l')), Variant("depois"),
             Variant::FromBytes(std::string("\0b\xffin\0", 5))},
            {Variant("B2"), Variant(), Variant(), Variant(), Variant(), Variant(), Variant(false), Variant(), Variant(),
             Variant(), Variant()},
            {Variant("C3"), Variant("nota"), Variant("N"), Variant(0.0), Variant(7), Variant::FromDateTime(0),
             Variant(), Variant("ç"), Variant(std::string(300, 'x')), Variant("fim"), Variant("texto")}};
  return p;
}

// What a dataset keeps of EveryTypePacket: a binary value of a memo field becomes its text.
DataPacket EveryTypeAsKept() {
  DataPacket p = EveryTypePacket();
  p.rows[0][10] = Variant(p.rows[0][10].Bytes());
  return p;
}

TEST(ClientDataSet, LoadedValuesOfEveryTypeReadBackUnchanged) {
  TClientDataSet ds("cdsTudo");
  ds.LoadData(EncodeDataPacket(EveryTypePacket()));
  const DataPacket kept = EveryTypeAsKept();
  EXPECT_EQ(ds.Data(), kept);
  for (int r = 0; r < ds.DisplayRowCount(); ++r)
    ds.WithDisplayRow(r, [&] {
      for (int c = 0; c < ds.FieldCount(); ++c) EXPECT_EQ(ds.Field(c).Value(), kept.rows[r][c]) << r << "," << c;
    });

  ds.Edit();
  ds.FieldByName("SEQ").SetAsInteger(8);
  ds.FieldByName("NOTE").SetAsString("curta");
  ds.Post();
  Row edited = kept.rows[0];
  edited[4] = Variant(8);
  edited[1] = Variant("curta");
  const DeltaPacket delta = ds.Delta();
  ASSERT_EQ(delta.changes.size(), 1u);
  EXPECT_EQ(delta.changes[0].original, kept.rows[0]);
  EXPECT_EQ(delta.changes[0].current, edited);
  ds.CancelUpdates();
  EXPECT_EQ(ds.Data(), kept);
}

// Loaded rows are calculated in place: every row shows its caption without being scrolled to, an
// edit shows the new one at once, and cancelling either way brings the old one back.
TEST(ClientDataSet, CalculatedFieldsOfLoadedRowsFollowEditsAndUndo) {
  auto ds = testing::MakeLots();
  ds->LoadData(EncodeDataPacket(LotsPacket()));
  auto captions = [&] {
    Strings out;
    for (int r = 0; r < ds->DisplayRowCount(); ++r)
      ds->WithDisplayRow(r, [&] { out.push_back(ds->FieldByName("CAPTION").AsString()); });
    return out;
  };
  const Strings loaded = {"Açúcar / A1", "Farinha / B2", "Óleo / C3"};
  EXPECT_EQ(captions(), loaded);

  ds->SetRecNo(2);
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("Fubá");
  EXPECT_EQ(captions(), (Strings{"Açúcar / A1", "Fubá / B2", "Óleo / C3"}));
  ds->Cancel();
  EXPECT_EQ(captions(), loaded);

  ds->Edit();
  ds->FieldByName("NAME").SetAsString("Fubá");
  ds->Post();
  ds->First();
  EXPECT_EQ(captions(), (Strings{"Açúcar / A1", "Fubá / B2", "Óleo / C3"}));
  ds->CancelUpdates();
  EXPECT_EQ(captions(), loaded);
}

// Deleted rows are logged with their own copy of the values, so the log still reads them once the
// rows they came from were closed away.
TEST(ClientDataSet, DeletedRowsOfTheLogOutliveClose) {
  auto ds = LoadedLots();
  ds->SetRecNo(2);
  ds->Delete();
  ds->Close();
  const DeltaPacket delta = ds->Delta();
  ASSERT_EQ(delta.changes.size(), 1u);
  EXPECT_EQ(delta.changes[0].original, LotsPacket().rows[1]);
}

// Cutting three bytes off the end makes decoding fail. The empty event log shows that this is
// found before the old content is closed, so rows and cursor both survive.
TEST(ClientDataSet, MalformedPacketBytesLeaveTheDatasetAsItWas) {
  auto ds = LoadedLots();
  const Strings before = Contents(*ds);
  // Contents leaves the cursor on the last row, so it is put on row 2 here. The position is
  // checked before the second Contents call, which moves it again.
  ds->SetRecNo(2);
  testing::EventLog log;
  log.Attach(*ds);
  std::string bytes = EncodeDataPacket(LotsPacket());
  bytes.resize(bytes.size() - 3);
  EXPECT_THROW(ds->LoadData(bytes), EPacketError);
  EXPECT_TRUE(log.Take().empty());
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_EQ(Contents(*ds), before);
}

// A list in parts (rows split 2, 0, 3, with the packet's own undeclared field) loads what the
// one packet of its rows loads, and the dataset shows nothing of it before Finish.
TEST(ClientDataSet, PartsLoadWhatOnePacketOfTheirRowsLoads) {
  DataPacket whole = LotsPacket();
  whole.fields.push_back({"NOTE", TFieldType::String, 10});
  for (auto& row : whole.rows) row.push_back(Variant("n"));
  while (whole.rows.size() < 5) whole.rows.push_back(whole.rows.front());
  auto once = testing::MakeLots();
  once->LoadData(EncodeDataPacket(whole));

  auto ds = LoadedLots();
  const Strings before = Contents(*ds);
  TClientDataSet::PartLoad load(*ds);
  std::size_t next = 0;
  for (const std::size_t count : {2, 0, 3}) {
    DataPacket part{whole.fields, {}};
    for (std::size_t i = 0; i < count; ++i) part.rows.push_back(whole.rows[next++]);
    load.Add(EncodeDataPacket(part));
    EXPECT_EQ(Contents(*ds), before);
  }
  load.Finish();
  EXPECT_EQ(Contents(*ds), Contents(*once));
  EXPECT_EQ(ds->FieldDefs(), once->FieldDefs());
}

// A part that cannot be decoded, or whose fields are not the first part's, is refused; the
// dataset keeps its rows and fields.
TEST(ClientDataSet, ABadPartLeavesTheDatasetAsItWas) {
  const std::string good = EncodeDataPacket(LotsPacket());
  std::string cut = good;
  cut.resize(cut.size() - 3);
  DataPacket otherFields = LotsPacket();
  otherFields.fields[0].size += 1;
  struct Case {
    const char* name;
    std::vector<std::string> parts;  // the last one is refused
  };
  const Case cases[] = {
      {"first_part_cut_short", {cut}},
      {"later_part_cut_short", {good, cut}},
      {"later_part_of_other_fields", {good, EncodeDataPacket(otherFields)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto ds = LoadedLots();
    const Strings before = Contents(*ds);
    const auto defs = ds->FieldDefs();
    {
      TClientDataSet::PartLoad load(*ds);
      for (std::size_t i = 0; i + 1 < c.parts.size(); ++i) load.Add(c.parts[i]);
      EXPECT_THROW(load.Add(c.parts.back()), EPacketError);
    }
    EXPECT_EQ(Contents(*ds), before);
    EXPECT_EQ(ds->FieldDefs(), defs);
  }
}

}  // namespace
}  // namespace db
