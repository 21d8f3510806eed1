/*
 * Pins down how a dataset behaves as a state machine: which events fire and in what order, what
 * remains when a handler refuses, and where the cursor ends up after each operation. Three tables
 * of cases drive parameterised tests for event order, refusals and Locate, and single tests cover
 * posting, calculated fields, navigation, inserting and deleting. Most start from the loaded lots
 * A1 Açúcar, B2 Farinha and C3 Óleo. Handlers may throw, and the dataset must then stay usable, so
 * the checks look at state, cursor, count and values together.
 */
#include "platform/db/TDataSet.h"

#include <gtest/gtest.h>

#include <functional>

#include "EventLog.h"
#include "Fixture.h"
#include "platform/db/Errors.h"

namespace db {
namespace {

using testing::EventLog;
using testing::LoadedLots;
using Strings = std::vector<std::string>;

// One row of the event table. A null setup means that the action runs on the freshly loaded
// dataset, in Browse on its first row.
struct EventCase {
  const char* name;
  std::function<void(TDataSet&)> setup;   // runs before the log starts
  std::function<void(TDataSet&)> action;  // the operation whose events are checked
  Strings expected;
};

// Test lists show a case by its name.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class EventOrder : public ::testing::TestWithParam<EventCase> {};

TEST_P(EventOrder, FiresInOrder) {
  auto ds = LoadedLots();
  EventLog log;
  log.Attach(*ds);
  if (GetParam().setup) GetParam().setup(*ds);
  // The log is attached before setup runs, so this call throws away what setup fired and leaves
  // the events of the action alone.
  log.Take();
  GetParam().action(*ds);
  EXPECT_EQ(log.Take(), GetParam().expected);
}

// Marks the current record as modified, which decides whether a later scroll posts it or cancels
// it. It is declared at namespace scope so that the lambdas in the table, which capture nothing,
// can call it.
auto setName = [](TDataSet& d) { d.FieldByName("NAME").SetAsString("x"); };

// BeforeScroll fires before it is known whether the cursor can move, so a Next past the end or a
// Locate without a match gives it alone, and AfterScroll follows when a move took place. Insert
// and Append announce themselves as scrolls too, with OnNewRecord before AfterInsert so that
// defaults can be set. Cancelling gives no scroll events, even for a pending insert, and deleting
// a pending insert counts as a cancel. An Edit while already editing and a Cancel in Browse are
// silent.
INSTANTIATE_TEST_SUITE_P(
    Dataset, EventOrder,
    ::testing::Values(
        EventCase{"insert",
                  nullptr,
                  [](TDataSet& d) { d.Insert(); },
                  {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        EventCase{"append",
                  nullptr,
                  [](TDataSet& d) { d.Append(); },
                  {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        EventCase{"edit", nullptr, [](TDataSet& d) { d.Edit(); }, {"BeforeEdit", "AfterEdit"}},
        EventCase{"edit_again_while_editing", [](TDataSet& d) { d.Edit(); }, [](TDataSet& d) { d.Edit(); }, {}},
        EventCase{"post_changed_edit",
                  [](TDataSet& d) {
                    // Changing a value makes no difference to the events of an explicit Post: this
                    // case and the unchanged one below expect the same two.
                    d.Edit();
                    setName(d);
                  },
                  [](TDataSet& d) { d.Post(); },
                  {"BeforePost", "AfterPost"}},
        EventCase{"post_unchanged_edit",
                  [](TDataSet& d) { d.Edit(); },
                  [](TDataSet& d) { d.Post(); },
                  {"BeforePost", "AfterPost"}},
        EventCase{"cancel_edit",
                  [](TDataSet& d) { d.Edit(); },
                  [](TDataSet& d) { d.Cancel(); },
                  {"BeforeCancel", "AfterCancel"}},
        EventCase{"cancel_in_browse", nullptr, [](TDataSet& d) { d.Cancel(); }, {}},
        EventCase{"delete",
                  nullptr,
                  [](TDataSet& d) { d.Delete(); },
                  {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        EventCase{"delete_pending_insert_cancels",
                  [](TDataSet& d) { d.Insert(); },
                  [](TDataSet& d) { d.Delete(); },
                  {"BeforeCancel", "AfterCancel"}},
        EventCase{"next", nullptr, [](TDataSet& d) { d.Next(); }, {"BeforeScroll", "AfterScroll"}},
        EventCase{"next_posts_changed_edit",
                  [](TDataSet& d) {
                    // A scroll first settles the pending record. This modified edit is posted,
                    // while the untouched insert in the next case is cancelled, so a new row
                    // nobody filled in is not stored.
                    d.Edit();
                    setName(d);
                  },
                  [](TDataSet& d) { d.Next(); },
                  {"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
        EventCase{"next_cancels_untouched_insert",
                  [](TDataSet& d) { d.Insert(); },
                  [](TDataSet& d) { d.Next(); },
                  {"BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"}},
        EventCase{"next_past_the_end", [](TDataSet& d) { d.Last(); }, [](TDataSet& d) { d.Next(); }, {"BeforeScroll"}},
        EventCase{"locate_found",
                  nullptr,
                  [](TDataSet& d) { d.Locate("CODE", {Variant("C3")}); },
                  {"BeforeScroll", "AfterScroll"}},
        EventCase{"locate_missing", nullptr, [](TDataSet& d) { d.Locate("CODE", {Variant("ZZ")}); }, {"BeforeScroll"}},
        EventCase{"close", nullptr, [](TDataSet& d) { d.Close(); }, {"AfterClose"}},
        EventCase{"open", [](TDataSet& d) { d.Close(); }, [](TDataSet& d) { d.Open(); }, {"AfterOpen"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A throw from a Before... handler leaves the dataset exactly as it was.
struct RefusalCase {
  const char* name;
  // Receives the throwing handler as an argument, so each case picks the event that refuses and
  // the test supplies the throw.
  std::function<void(TDataSet&, std::function<void(TDataSet&)>)> hook;  // installs the refusing handler
  std::function<void(TDataSet&)> setup;
  std::function<void(TDataSet&)> action;
  TDataSetState stateAfter;
  // The test moves to row 2 before anything else, so 2 means that the cursor has not left B2 or
  // the record inserted in its place.
  int recNoAfter;
  int countAfter;
  // During an edit or insert this reads the pending value, so "Trigo" or "Novo" shows that the
  // typed text outlived the refusal.
  const char* nameAfter;  // NAME of the current record afterwards
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

// Runs one operation whose handler throws EAbort, then checks that the exception reaches the
// caller and that the dataset has kept its state, cursor, count and values.
TEST_P(Refusal, LeavesStateCursorAndValues) {
  const auto& c = GetParam();
  auto ds = LoadedLots();
  ds->Next();
  if (c.setup) c.setup(*ds);
  // Installed after Next and the setup, because the scroll case would otherwise already throw on
  // the move to row 2.
  c.hook(*ds, [](TDataSet&) { throw EAbort(); });
  EXPECT_THROW(c.action(*ds), EAbort);
  EXPECT_EQ(ds->State(), c.stateAfter);
  EXPECT_EQ(ds->RecNo(), c.recNoAfter);
  EXPECT_EQ(ds->RecordCount(), c.countAfter);
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), c.nameAfter);
}

// Each case expects the state held before the refused action: Edit or Insert where a record was
// pending, otherwise Browse. The new_record case is the hardest to keep, since OnNewRecord fires
// after BeforeInsert and BeforeScroll, when the insert is already under way and has to be rolled
// back to Browse on B2.
INSTANTIATE_TEST_SUITE_P(
    Dataset, Refusal,
    ::testing::Values(RefusalCase{"post", [](TDataSet& d, auto h) { d.BeforePost = h; },
                                  [](TDataSet& d) {
                                    d.Edit();
                                    d.FieldByName("NAME").SetAsString("Trigo");
                                  },
                                  [](TDataSet& d) { d.Post(); }, TDataSetState::Edit, 2, 3, "Trigo"},
                      RefusalCase{"post_of_insert", [](TDataSet& d, auto h) { d.BeforePost = h; },
                                  [](TDataSet& d) {
                                    // The pending record takes position 2 in front of B2 but is
                                    // not counted until it is posted, hence RecNo 2 with a count
                                    // of 3.
                                    d.Insert();
                                    d.FieldByName("NAME").SetAsString("Novo");
                                  },
                                  [](TDataSet& d) { d.Post(); }, TDataSetState::Insert, 2, 3, "Novo"},
                      RefusalCase{"edit", [](TDataSet& d, auto h) { d.BeforeEdit = h; }, nullptr,
                                  [](TDataSet& d) { d.Edit(); }, TDataSetState::Browse, 2, 3, "Farinha"},
                      RefusalCase{"insert", [](TDataSet& d, auto h) { d.BeforeInsert = h; }, nullptr,
                                  [](TDataSet& d) { d.Insert(); }, TDataSetState::Browse, 2, 3, "Farinha"},
                      RefusalCase{"new_record", [](TDataSet& d, auto h) { d.OnNewRecord = h; }, nullptr,
                                  [](TDataSet& d) { d.Append(); }, TDataSetState::Browse, 2, 3, "Farinha"},
                      RefusalCase{"delete", [](TDataSet& d, auto h) { d.BeforeDelete = h; }, nullptr,
                                  [](TDataSet& d) { d.Delete(); }, TDataSetState::Browse, 2, 3, "Farinha"},
                      RefusalCase{"cancel", [](TDataSet& d, auto h) { d.BeforeCancel = h; },
                                  [](TDataSet& d) {
                                    d.Edit();
                                    d.FieldByName("NAME").SetAsString("Trigo");
                                  },
                                  [](TDataSet& d) { d.Cancel(); }, TDataSetState::Edit, 2, 3, "Trigo"},
                      RefusalCase{"scroll", [](TDataSet& d, auto h) { d.BeforeScroll = h; }, nullptr,
                                  [](TDataSet& d) { d.Next(); }, TDataSetState::Browse, 2, 3, "Farinha"},
                      RefusalCase{"scroll_posting_a_refused_edit", [](TDataSet& d, auto h) { d.BeforePost = h; },
                                  [](TDataSet& d) {
                                    // Next has to post this edit before it can move, so the
                                    // refusal of the post also stops the scroll and leaves the
                                    // dataset in Edit on row 2.
                                    d.Edit();
                                    d.FieldByName("NAME").SetAsString("Trigo");
                                  },
                                  [](TDataSet& d) { d.Next(); }, TDataSetState::Edit, 2, 3, "Trigo"}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused Post must leave nothing half done, so that the same record can be posted again. The
// handler reads the flag by reference, so clearing it lets the second attempt through without a
// new handler.
TEST(DataSet, RefusedPostSucceedsOnRetry) {
  auto ds = LoadedLots();
  bool refuse = true;
  ds->BeforePost = [&](TDataSet&) {
    if (refuse) throw EAbort();
  };
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("Trigo");
  EXPECT_THROW(ds->Post(), EAbort);
  refuse = false;
  ds->Post();
  EXPECT_EQ(ds->State(), TDataSetState::Browse);
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Trigo");
}

TEST(DataSet, RequiredFieldRefusesPostAndKeepsInsert) {
  auto ds = LoadedLots();
  ds->Append();
  ds->FieldByName("NAME").SetAsString("Sem código");
  try {
    ds->Post();
    // FAIL returns from the test, so the checks further down do not run if Post wrongly succeeds.
    FAIL() << "post accepted a null required field";
  } catch (const EDatabaseError& e) {
    // The whole message is compared, field name included, so a change of wording in the library
    // has to be made here as well.
    EXPECT_STREQ(e.what(), "Campo 'CODE' deve ser informado.");
  }
  EXPECT_EQ(ds->State(), TDataSetState::Insert);
  // The record is still in Insert with its NAME kept, so filling in the missing field is enough
  // for the next Post to succeed.
  ds->FieldByName("CODE").SetAsString("D4");
  ds->Post();
  EXPECT_EQ(ds->RecordCount(), 4);
}

TEST(DataSet, OldValueIsTheValueBeforeTheEdit) {
  auto ds = LoadedLots();
  ds->Edit();
  ds->FieldByName("NAME").SetAsString("Mascavo");
  EXPECT_EQ(ds->FieldByName("NAME").OldValue(), Variant("Açúcar"));
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Mascavo");
  ds->Cancel();
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Açúcar");
  ds->Append();
  // An inserted record has no earlier version, so its old value is null.
  EXPECT_TRUE(ds->FieldByName("NAME").OldValue().IsNull());
}

// Stored fields accept values in an editing state and refuse them in Browse. CAPTION is calculated
// and refuses in both, and a failed write leaves the record as it was.
TEST(DataSet, WritingOutsideEditIsAnError) {
  auto ds = LoadedLots();
  EXPECT_THROW(ds->FieldByName("NAME").SetAsString("x"), EDatabaseError);
  EXPECT_THROW(ds->FieldByName("CAPTION").SetAsString("x"), EDatabaseError);
  ds->Edit();
  EXPECT_THROW(ds->FieldByName("CAPTION").SetAsString("x"), EDatabaseError);
  EXPECT_EQ(ds->FieldByName("NAME").AsString(), "Açúcar");
}

TEST(DataSet, CalculatedFieldsFollowScrollAndFieldChange) {
  auto ds = LoadedLots();
  EXPECT_EQ(ds->FieldByName("CAPTION").AsString(), "Açúcar / A1");
  ds->Next();
  EXPECT_EQ(ds->FieldByName("CAPTION").AsString(), "Farinha / B2");
  ds->Edit();
  // The caption follows the pending value at once, before any Post: B2 becomes B9 in the text, and
  // Cancel brings B2 back.
  ds->FieldByName("CODE").SetAsString("B9");
  EXPECT_EQ(ds->FieldByName("CAPTION").AsString(), "Farinha / B9");
  ds->Cancel();
  EXPECT_EQ(ds->FieldByName("CAPTION").AsString(), "Farinha / B2");
  // Every row holds its own caption, so a grid can paint rows other than the current one.
  std::string third;
  // The row index here starts at 0 while RecNo starts at 1, so 2 is the third row, C3. The real
  // cursor is still on row 2 afterwards.
  ds->WithDisplayRow(2, [&] { third = ds->FieldByName("CAPTION").AsString(); });
  EXPECT_EQ(third, "Óleo / C3");
  EXPECT_EQ(ds->RecNo(), 2);
}

// Eof becomes true when Next fails to move beyond the last row, not on reaching it, so the loop
// visits C3 and ends with RecNo still 3. Prior then clears the flag and goes to 2. MoveBy(-5) from
// there stops at row 1 and sets Bof.
TEST(DataSet, NavigationFlags) {
  auto ds = LoadedLots();
  EXPECT_TRUE(ds->Bof());
  EXPECT_FALSE(ds->Eof());
  Strings seen;
  for (ds->First(); !ds->Eof(); ds->Next()) seen.push_back(ds->FieldByName("CODE").AsString());
  EXPECT_EQ(seen, (Strings{"A1", "B2", "C3"}));
  EXPECT_EQ(ds->RecNo(), 3);
  ds->Prior();
  EXPECT_FALSE(ds->Eof());
  EXPECT_EQ(ds->RecNo(), 2);
  ds->MoveBy(-5);
  EXPECT_TRUE(ds->Bof());
  EXPECT_EQ(ds->RecNo(), 1);
  ds->SetRecNo(3);
  EXPECT_EQ(ds->FieldByName("CODE").AsString(), "C3");
}

// An open dataset without rows is at both ends at once and reports RecNo 0. Delete has nothing to
// act on and throws, whereas Edit starts an insert instead.
TEST(DataSet, EmptyDataSetFlagsAndEditInserts) {
  auto ds = testing::MakeLots();
  ds->CreateDataSet();
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_TRUE(ds->Bof());
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(ds->RecNo(), 0);
  EXPECT_THROW(ds->Delete(), EDatabaseError);
  ds->Edit();
  EXPECT_EQ(ds->State(), TDataSetState::Insert);
}

// While pending, the new record has RecNo 2 and the count stays 3. Cancel returns to B2, the row
// that was current. Once AB is posted the order is A1, AB, B2, C3, so Next reaches B2.
TEST(DataSet, InsertGoesBeforeCurrentAndCancelRestoresCursor) {
  auto ds = LoadedLots();
  ds->Next();
  ds->Insert();
  EXPECT_EQ(ds->RecNo(), 2);
  EXPECT_EQ(ds->RecordCount(), 3);
  ds->Cancel();
  EXPECT_EQ(ds->FieldByName("CODE").AsString(), "B2");
  ds->Insert();
  ds->FieldByName("CODE").SetAsString("AB");
  ds->Post();
  EXPECT_EQ(ds->RecordCount(), 4);
  ds->Next();
  EXPECT_EQ(ds->FieldByName("CODE").AsString(), "B2");
}

// Deleting B2 moves on to C3. Deleting C3, now the last row, has no next row to go to and falls
// back to A1, and deleting that leaves the dataset empty.
TEST(DataSet, DeleteMovesToTheNextRow) {
  auto ds = LoadedLots();
  ds->Next();
  ds->Delete();
  EXPECT_EQ(ds->FieldByName("CODE").AsString(), "C3");
  ds->Delete();
  EXPECT_EQ(ds->FieldByName("CODE").AsString(), "A1");
  ds->Delete();
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_TRUE(ds->Eof());
}

struct LocateCase {
  const char* name;
  // Several field names are separated by semicolons, and the values are given in the same order.
  const char* keys;
  VariantList values;
  // Bit flags that can be combined with |, where 0 asks for an exact match.
  TLocateOptions options;
  bool found;
  const char* code;  // CODE of the current row afterwards
};

void PrintTo(const LocateCase& c, std::ostream* os) { *os << c.name; }

class Locate : public ::testing::TestWithParam<LocateCase> {};

// The cursor starts on B2, so a failed search has to end there. The cases that find A1 show that
// the search also covers rows before the cursor.
TEST_P(Locate, FindsOrStays) {
  const auto& c = GetParam();
  auto ds = LoadedLots();
  ds->Next();
  EXPECT_EQ(ds->Locate(c.keys, c.values, c.options), c.found);
  EXPECT_EQ(ds->FieldByName("CODE").AsString(), c.code);
}

// Ignoring case works for accented letters too, so AÇÚCAR finds Açúcar, but the accents still
// count and ACUCAR does not. A partial key has to match from the start: Fari finds Farinha and
// rinha does not. With two keys, one row must match both, so A1 with Óleo fails although each
// value exists somewhere. A null value finds a row whose field is null.
INSTANTIATE_TEST_SUITE_P(
    Dataset, Locate,
    ::testing::Values(
        LocateCase{"exact", "CODE", {Variant("C3")}, 0, true, "C3"},
        LocateCase{"exact_is_case_sensitive", "CODE", {Variant("c3")}, 0, false, "B2"},
        LocateCase{"case_insensitive", "CODE", {Variant("c3")}, loCaseInsensitive, true, "C3"},
        LocateCase{"case_insensitive_accented", "NAME", {Variant("AÇÚCAR")}, loCaseInsensitive, true, "A1"},
        LocateCase{
            "case_insensitive_accented_partial", "NAME", {Variant("óL")}, loCaseInsensitive | loPartialKey, true, "C3"},
        LocateCase{"accents_still_count", "NAME", {Variant("ACUCAR")}, loCaseInsensitive, false, "B2"},
        LocateCase{"partial", "NAME", {Variant("Fari")}, loPartialKey, true, "B2"},
        LocateCase{"partial_not_at_start", "NAME", {Variant("rinha")}, loPartialKey, false, "B2"},
        LocateCase{"two_keys", "CODE;NAME", {Variant("A1"), Variant("Açúcar")}, 0, true, "A1"},
        LocateCase{"two_keys_one_wrong", "CODE;NAME", {Variant("A1"), Variant("Óleo")}, 0, false, "B2"},
        LocateCase{"number", "QTY", {Variant(1234.5)}, 0, true, "C3"},
        LocateCase{"null_value", "QTY", {Variant()}, 0, true, "B2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataSet, FieldLookupIgnoresCase) {
  auto ds = LoadedLots();
  // The addresses are compared to show that both spellings give the same field object. For an
  // unknown name FindField returns null, while FieldByName throws.
  EXPECT_EQ(&ds->FieldByName("code"), &ds->FieldByName("CODE"));
  EXPECT_EQ(ds->FindField("missing"), nullptr);
  EXPECT_THROW(ds->FieldByName("missing"), EDatabaseError);
}

}  // namespace
}  // namespace db
