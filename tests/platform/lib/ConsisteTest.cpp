#include "platform/lib/Consiste.h"

#include <gtest/gtest.h>

#include "platform/db/DateTime.h"
#include "platform/db/EditMask.h"
#include "platform/db/TClientDataSet.h"
#include "platform/lib/Errors.h"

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

TEST(ConsisteTest, SubtDataHoraGivesElapsedHoursAndMinutes) {
  for (const auto& c : kElapsed) {
    EXPECT_EQ(Consiste::SubtDataHora(c.start, c.end), c.expected) << c.name;
  }
}

TEST(ConsisteTest, ReplicateRepeatsText) {
  EXPECT_EQ(Consiste::Replicate("z", 7), "zzzzzzz");
  EXPECT_EQ(Consiste::Replicate("_1", 2), "_1_1");
  EXPECT_EQ(Consiste::Replicate("z", 0), "");
  EXPECT_EQ(Consiste::Replicate("z", -3), "");
}

TEST(ConsisteTest, DateMaskMakesTheDateTimeMask) {
  std::string date = Consiste::DateMask();
  EXPECT_EQ(date, "!99/99/9999;1; ");
  std::string dateTime = date.substr(0, date.size() - 4) + " 99:99;1; ";
  EXPECT_EQ(dateTime, "!99/99/9999 99:99;1; ");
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

TEST(ConsisteTest, PictPessFormatsRegistrationByPersonType) {
  EXPECT_EQ(Consiste::PictPess("J"), "99.999.999/9999-99;0; ");
  EXPECT_EQ(Consiste::PictPess("F"), "999.999.999-99;0; ");
  EXPECT_EQ(Consiste::PictPess("X"), "");
  for (const auto& c : kPess) {
    EXPECT_EQ(Consiste::FormataPess(c.type, c.number), c.shown) << c.name;
  }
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
    EXPECT_NEAR(*v, db::EncodeDate(c.y, c.mo, c.d) + db::EncodeTime(c.h, c.mi), 1e-9) << c.name;
  }
  EXPECT_FALSE(Consiste::ConverteDataHora(""));
  EXPECT_FALSE(Consiste::ConverteDataHora("  /  /       :  "));
}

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

TEST_F(CheckDateTimeTest, BadTextKeepsValueAndNoWriteOutsideEditing) {
  Consiste::CheckDateTime(Field(), "25/03/2024 14:30");
  EXPECT_THROW(Consiste::CheckDateTime(Field(), "31/04/2024 10:00"), lib::EDatabaseError);
  EXPECT_NEAR(Field().AsDateTime(), db::EncodeDate(2024, 3, 25) + db::EncodeTime(14, 30), 1e-9);
  ds.Post();
  EXPECT_THROW(Consiste::CheckDateTime(Field(), "26/03/2024 10:00"), lib::EDatabaseError);
  EXPECT_NEAR(Field().AsDateTime(), db::EncodeDate(2024, 3, 25) + db::EncodeTime(14, 30), 1e-9);
}

}  // namespace
