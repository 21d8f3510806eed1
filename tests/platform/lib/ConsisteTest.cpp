/*
 * Checks the routines that turn typed text into codes, dates and masked numbers, and those that
 * report errors to the user and unpack server answers. The text routines run over tables of cases,
 * with the case name printed on failure. The window tests drive a small form through a robot that
 * records the messages shown and tells whether an action ran to its end. The server tests build
 * results by hand and check that a dataset takes a valid answer and keeps its rows on a bad one.
 */
#include "platform/lib/Consiste.h"

#include <gtest/gtest.h>

#include "platform/db/DateTime.h"
#include "platform/db/EditMask.h"
#include "platform/db/TClientDataSet.h"
#include "platform/lib/Errors.h"
#include "platform/lib/TNetConnection.h"
#include "platform/ui/TButton.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TRobot.h"

namespace {

TEST(ConsisteTest, EmptyStringIsTrueForBlankText) {
  EXPECT_TRUE(Consiste::EmptyString(""));
  EXPECT_TRUE(Consiste::EmptyString("   "));
  EXPECT_TRUE(Consiste::EmptyString(" \t "));
  EXPECT_FALSE(Consiste::EmptyString(" 7 "));
  EXPECT_FALSE(Consiste::EmptyString("  :  ")) << "a time mask's colon is not blank";
}

struct AjustaCase {
  const char* name;
  const char* text;
  int width;
  const char* expected;
};

// Columns: case, text, width, code.
const AjustaCase kAjusta[] = {
    {"sector_single_digit", "7", 4, "0007"},
    {"hour_single_digit", "1", 2, "01"},
    {"hour_typed_then_blank", "1 ", 2, "01"},
    {"already_full", "0123", 4, "0123"},
    {"blank_stays_blank", "  ", 2, "  "},
    {"empty_stays_empty", "", 4, ""},
    {"outer_blanks_dropped", " 12 ", 4, "0012"},
    {"letters_padded_too", "A1", 4, "00A1"},
    {"longer_loses_leading_zeros", "000123", 4, "0123"},
    {"longer_without_zeros_left_whole", "12345", 4, "12345"},
    {"operator_code", "7", 12, "000000000007"},
};

// Outer blanks go first, then zeros fill the left up to the width: " 12 " at width 4 becomes "12"
// and then "0012". Text that is too long gives up leading zeros just until it fits, so "000123"
// becomes "0123", while "12345" has none to give and stays whole. Blank text comes back unchanged
// rather than as a code of zeros.
TEST(ConsisteTest, AjustaGivesCodeOfWidth) {
  for (const auto& c : kAjusta) {
    EXPECT_EQ(Consiste::Ajusta(c.text, c.width), c.expected) << c.name;
  }
}

struct ElapsedCase {
  const char* name;
  double start;
  double end;
  const char* expected;
};

const double kDay = db::EncodeDate(2024, 3, 25);
// Moments are counted in days, so a minute is one part in 1440.
const double kMinute = 1.0 / 1440;

// Columns: case, start, end (day counts), elapsed text.
const ElapsedCase kElapsed[] = {
    {"same_moment", kDay + 0.5, kDay + 0.5, "00:00"},
    {"ninety_minutes", kDay + 0.5, kDay + 0.5 + 90 * kMinute, "01:30"},
    {"across_midnight", kDay + 23 * 60 * kMinute, kDay + 1 + 30 * kMinute, "01:30"},
    {"over_99_hours", kDay, kDay + 5 + 3 * 60 * kMinute + 5 * kMinute, "123:05"},
    {"end_before_start", kDay + 0.5, kDay + 0.5 - 90 * kMinute, "-01:30"},
    {"rounded_to_the_minute", kDay, kDay + 59 * kMinute + 40.0 / 86400, "01:00"},
};

// The difference is rounded to whole minutes before it is split: 59 minutes 40 seconds gives 60
// minutes, hence "01:00". Hours run on past a day, so 5 days and 3:05 give 120 + 3 hours,
// "123:05". An end before the start puts a minus sign ahead of the whole text.
TEST(ConsisteTest, SubtDataHoraGivesElapsedHoursAndMinutes) {
  for (const auto& c : kElapsed) {
    EXPECT_EQ(Consiste::SubtDataHora(c.start, c.end), c.expected) << c.name;
  }
}

TEST(ConsisteTest, ReplicateRepeatsText) {
  EXPECT_EQ(Consiste::Replicate("z", 7), "zzzzzzz");
  EXPECT_EQ(Consiste::Replicate("_1", 2), "_1_1");
  EXPECT_EQ(Consiste::Replicate("z", 0), "");
  // A negative count gives empty text, just as zero does.
  EXPECT_EQ(Consiste::Replicate("z", -3), "");
}

TEST(ConsisteTest, DateMaskMakesTheDateTimeMask) {
  std::string date = Consiste::DateMask();
  EXPECT_EQ(date, "!99/99/9999;1; ");
  // The last four characters, ";1; ", are the mask's options. Cutting them leaves "!99/99/9999",
  // so the time part can be added before the options are put back.
  std::string dateTime = date.substr(0, date.size() - 4) + " 99:99;1; ";
  EXPECT_EQ(dateTime, "!99/99/9999 99:99;1; ");
  // Seven blanks stand between the last slash and the colon: four for the year, one separator and
  // two for the hour. The date tests below use this same text as an untouched field.
  EXPECT_EQ(db::EditMask(dateTime).EmptyText(), "  /  /       :  ");
}

struct PessCase {
  const char* name;
  const char* type;
  const char* number;
  const char* shown;
};

// Columns: case, person type, stored number, text shown.
const PessCase kPess[] = {
    {"company", "J", "12345678000190", "12.345.678/0001-90"},
    {"person", "F", "12345678901", "123.456.789-01"},
    {"lower_case_type", "f", "12345678901", "123.456.789-01"},
    {"unknown_type_shows_as_stored", "X", "12345678901", "12345678901"},
    {"blank_type_shows_as_stored", "", "12345678901", "12345678901"},
    {"blank_number_shows_nothing", "J", "", ""},
    {"stored_with_literals", "J", "12.345.678/0001-90", "12.345.678/0001-90"},
};

// The person type picks the mask, in either letter case. A type without a mask gives an empty one,
// and the number is then shown as stored. A number that already carries its punctuation does not
// get it twice.
TEST(ConsisteTest, PictPessFormatsRegistrationByPersonType) {
  EXPECT_EQ(Consiste::PictPess("J"), "99.999.999/9999-99;0; ");
  EXPECT_EQ(Consiste::PictPess("F"), "999.999.999-99;0; ");
  EXPECT_EQ(Consiste::PictPess("X"), "");
  for (const auto& c : kPess) {
    EXPECT_EQ(Consiste::FormataPess(c.type, c.number), c.shown) << c.name;
  }
  // Ten digits meet ten mask places, so the leading zeros survive.
  EXPECT_EQ(Consiste::FormataMascara("9999999999;0; ", "0000000042"), "0000000042");
}

struct DateTimeCase {
  const char* name;
  const char* text;
  int y, mo, d, h, mi;
};

// Columns: case, typed text, moment expected.
const DateTimeCase kDateTimes[] = {
    {"full_mask_text", "25/03/2024 14:30", 2024, 3, 25, 14, 30},
    {"optional_digits_left_blank", " 5/ 3/2024  9:05", 2024, 3, 5, 9, 5},
    {"blank_time_is_midnight", "25/03/2024   :  ", 2024, 3, 25, 0, 0},
    {"date_only", "25/03/2024", 2024, 3, 25, 0, 0},
    {"leap_day", "29/02/2024 23:59", 2024, 2, 29, 23, 59},
};

TEST(ConsisteTest, ConverteDataHoraReadsTypedMoment) {
  for (const auto& c : kDateTimes) {
    std::optional<double> v = Consiste::ConverteDataHora(c.text);
    ASSERT_TRUE(v) << c.name;
    // The tolerance is in days: 1e-9 is under a tenth of a millisecond, enough for rounding but
    // far below a minute.
    EXPECT_NEAR(*v, db::EncodeDate(c.y, c.mo, c.d) + db::EncodeTime(c.h, c.mi), 1e-9) << c.name;
  }
  // Blank text is not an error: it gives no value, which callers must tell apart from the
  // exception that bad text raises.
  EXPECT_FALSE(Consiste::ConverteDataHora(""));
  EXPECT_FALSE(Consiste::ConverteDataHora("  /  /       :  "));
}

// The cases cover days and months out of range, 29 February in a common year, hour 24, minute 60,
// a half-typed minute, a three-digit year, missing slashes and a letter among the digits. The
// message quotes the text exactly as typed.
TEST(ConsisteTest, ConverteDataHoraRefusesBadText) {
  for (const char* text : {"32/03/2024 10:00", "29/02/2023 10:00", "25/13/2024 10:00", "25/03/2024 24:00",
                           "25/03/2024 10:60", "25/03/2024 10:  ", "25/03/202 10:00", "25032024", "2a/03/2024"}) {
    try {
      Consiste::ConverteDataHora(text);
      ADD_FAILURE() << text;
    } catch (const lib::EDatabaseError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' não é uma data e hora válida.");
    }
  }
}

class CheckDateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ds.AddField("DTINIRINSAUD", db::TFieldType::DateTime);
    ds.CreateDataSet();
    // Append puts the dataset in an editing state, which CheckDateTime needs before it can write
    // to the field.
    ds.Append();
  }
  db::TField& Field() { return ds.FieldByName("DTINIRINSAUD"); }
  db::TClientDataSet ds{"cdsInspecAudit"};
};

TEST_F(CheckDateTimeTest, StoresTypedMomentAndClearsOnBlank) {
  Consiste::CheckDateTime(Field(), "25/03/2024 14:30");
  EXPECT_NEAR(Field().AsDateTime(), db::EncodeDate(2024, 3, 25) + db::EncodeTime(14, 30), 1e-9);
  Consiste::CheckDateTime(Field(), "  /  /       :  ");
  EXPECT_TRUE(Field().IsNull());
}

// Two refusals leave the stored moment alone. 31 April fails while the text is being read, before
// the field is touched. After Post the dataset is no longer being edited, so even a valid moment
// is refused.
TEST_F(CheckDateTimeTest, BadTextKeepsValueAndNoWriteOutsideEditing) {
  Consiste::CheckDateTime(Field(), "25/03/2024 14:30");
  EXPECT_THROW(Consiste::CheckDateTime(Field(), "31/04/2024 10:00"), lib::EDatabaseError);
  EXPECT_NEAR(Field().AsDateTime(), db::EncodeDate(2024, 3, 25) + db::EncodeTime(14, 30), 1e-9);
  ds.Post();
  EXPECT_THROW(Consiste::CheckDateTime(Field(), "26/03/2024 10:00"), lib::EDatabaseError);
  EXPECT_NEAR(Field().AsDateTime(), db::EncodeDate(2024, 3, 25) + db::EncodeTime(14, 30), 1e-9);
}

// A window whose save button posts a request; its before-post check refuses a blank description.
class SaveForm : public ui::TForm {
 public:
  // The dataset, button and grid are built before this body runs, so their handlers can be
  // attached here. The log shows how far a save got: "check" on entering the test before the post,
  // "checked" when the description passed, "posted" once Post returned.
  SaveForm() : ui::TForm(nullptr, "frmSave") {
    cdsAuditoria.AddField("DSREFEAUDIT", db::TFieldType::String, 40);
    cdsAuditoria.CreateDataSet();
    cdsAuditoria.BeforePost = [this](db::TDataSet&) {
      log.push_back("check");
      if (Consiste::EmptyString(cdsAuditoria.FieldByName("DSREFEAUDIT").AsString()))
        Consiste::MensErro("Descrição deve ser informada.", true);
      log.push_back("checked");
    };
    sbtGravar.OnClick = [this](ui::TComponent&) {
      cdsAuditoria.Post();
      log.push_back("posted");
    };
  }
  db::TClientDataSet cdsAuditoria{"cdsAuditoria"};
  ui::TButton& sbtGravar = Make<ui::TButton>("sbtGravar", this);
  ui::TDBGrid& dbgAuditoria = Make<ui::TDBGrid>("dbgAuditoria", this);
  std::vector<std::string> log;
};

class WindowRoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override { form.Show(); }
  // Declared before the form, so it is destroyed after it.
  ui::TRobot robot;
  SaveForm form;
};

// MensErro with stop set shows its message and throws, which leaves BeforePost, Post and the click
// handler in turn. The log therefore ends at "check", and the robot reports the click as not
// completed without a second message.
TEST_F(WindowRoutinesTest, ShowsOnceAndEndsTheActionSilently) {
  form.cdsAuditoria.Append();
  EXPECT_FALSE(robot.Click("sbtGravar"));
  EXPECT_EQ(robot.Errors(), (std::vector<std::string>{"Descrição deve ser informada."})) << "shown once, no abort text";
  EXPECT_EQ(form.log, (std::vector<std::string>{"check"}));
  EXPECT_EQ(form.cdsAuditoria.State(), db::TDataSetState::Insert) << "the refused post keeps the insert";
  // A retry with good input goes through.
  form.cdsAuditoria.FieldByName("DSREFEAUDIT").SetAsString("Lote 12");
  EXPECT_TRUE(robot.Click("sbtGravar"));
  EXPECT_EQ(form.cdsAuditoria.State(), db::TDataSetState::Browse);
  // The count is still the one error from the first try, so the successful save added none.
  EXPECT_EQ(robot.Errors().size(), 1u);
}

// Without stop, MensErro shows the message and returns. The action counts as completed even though
// an error was recorded.
TEST_F(WindowRoutinesTest, WithoutStopTheActionGoesOn) {
  bool after = false;
  EXPECT_TRUE(robot.Act([&] {
    Consiste::MensErro("Atenção: produto sem lote.", false);
    after = true;
  }));
  EXPECT_TRUE(after);
  EXPECT_EQ(robot.Errors(), (std::vector<std::string>{"Atenção: produto sem lote."}));
}

// With reporting on, the server's own text is shown and the exception ends the action, so the line
// after the call is not reached.
TEST_F(WindowRoutinesTest, CheckResultServReportsTheServersMessageAndAborts) {
  bool after = false;
  EXPECT_FALSE(robot.Act([&] {
    Consiste::CheckResultServ(lib::TServerResult::FromError(17, "Lote 000123 não encontrado."), true, 0);
    after = true;
  }));
  EXPECT_FALSE(after);
  EXPECT_EQ(robot.Errors(), (std::vector<std::string>{"Lote 000123 não encontrado."}));
  // An error without a text still says the server refused.
  robot.Act([] { Consiste::CheckResultServ(lib::TServerResult::FromError(5, "")); });
  // The blank message is replaced by a text built around the code, here 5. The call above passes
  // the result alone, so reporting is on by default.
  EXPECT_EQ(robot.LastMessage(), "O servidor de aplicação recusou a operação (código 5).");
}

// With reporting off, nothing is shown and the caller receives the exception with the server's
// code and text, to handle itself.
TEST_F(WindowRoutinesTest, CheckResultServWithoutReportThrowsTheErrorUnshown) {
  try {
    Consiste::CheckResultServ(lib::TServerResult::FromError(17, "Lote 000123 não encontrado."), false, 0);
    ADD_FAILURE() << "no exception";
  } catch (const lib::EServerError& e) {
    EXPECT_EQ(e.Code(), 17);
    EXPECT_STREQ(e.what(), "Lote 000123 não encontrado.");
  }
  EXPECT_TRUE(robot.Messages().empty());
}

TEST(CheckResultServTest, SuccessGivesThePacketOrAnEmptyOne) {
  db::DataPacket p;
  p.fields = {{"CDSETOR", db::TFieldType::String, 4}};
  p.rows = {{db::Variant("0007")}};
  // The packet travels as encoded bytes inside a variant, the form in which CheckResultServ
  // expects to find it.
  auto ok = lib::TServerResult::FromValue(db::Variant::FromBytes(db::EncodeDataPacket(p)));
  EXPECT_EQ(Consiste::CheckResultServ(ok, true, 0), p);
  db::DataPacket none = Consiste::CheckResultServ(lib::TServerResult::FromValue(db::Variant()), true, 0);
  EXPECT_TRUE(none.fields.empty());
  EXPECT_TRUE(none.rows.empty());

  db::TClientDataSet target("cdsSetor");
  Consiste::CheckResultServ(ok, target, true, 0);
  EXPECT_EQ(target.Data(), p);
  // A null answer counts as success without rows: the row loaded just above is replaced, and the
  // dataset stays open and empty.
  Consiste::CheckResultServ(lib::TServerResult::FromValue(db::Variant()), target, true, 0);
  EXPECT_TRUE(target.Active());
  EXPECT_TRUE(target.IsEmpty());
}

TEST(CheckResultServTest, PlainValueOrBrokenPacketIsNoPacket) {
  // A read must never load an empty list in place of what the server answered.
  EXPECT_THROW(Consiste::CheckResultServ(lib::TServerResult::FromValue(db::Variant("0000000012"))), lib::EPacketError);
  // The hex escape stops at the "g", which is no hex digit. A following text that began with a
  // letter from a to f would be read as part of the escape.
  EXPECT_THROW(Consiste::CheckResultServ(lib::TServerResult::FromValue(db::Variant::FromBytes("\xc1garbage"))),
               lib::EPacketError);

  db::DataPacket p;
  p.fields = {{"CDSETOR", db::TFieldType::String, 4}};
  p.rows = {{db::Variant("0007")}};
  db::TClientDataSet target("cdsSetor");
  // The target starts with a row, so a load that happened before the answer was checked would show
  // up in the comparison at the end.
  target.SetData(p);
  for (const db::Variant& answer : {db::Variant("0000000012"), db::Variant::FromBytes("\xc1garbage")})
    EXPECT_THROW(Consiste::CheckResultServ(lib::TServerResult::FromValue(answer), target), lib::EPacketError);
  EXPECT_THROW(
      Consiste::CheckResultServ(lib::TServerResult::FromError(17, "Lote 000123 não encontrado."), target, false, 0),
      lib::EServerError);
  EXPECT_EQ(target.Data(), p) << "a refused or broken answer leaves the rows as they were";
}

TEST_F(WindowRoutinesTest, IndiceColFindsTheColumnOfAFieldWithoutRegardToCase) {
  ui::TDBGrid& grid = form.dbgAuditoria;
  grid.AddColumn("CDINSPECAO");
  grid.AddColumn("NMINSPECAO").SetVisible(false);
  grid.AddColumn("VRRESULTADO");
  EXPECT_EQ(Consiste::IndiceCol(grid, "CDINSPECAO"), 0);
  // The hidden column keeps index 1, so this one is 2, found despite the different letter case. A
  // field without a column gives -1.
  EXPECT_EQ(Consiste::IndiceCol(grid, "vrResultado"), 2) << "hidden columns count, as in the selected index";
  EXPECT_EQ(Consiste::IndiceCol(grid, "NMOPERADOR"), -1);
}

}  // namespace
