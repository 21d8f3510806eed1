/*
 * Checks the conversion of "hours:minutes" text into decimal hours, both on fixed cases and on the
 * text that SubtDataHora produces.
 */
#include "platform/lib/Lib08100.h"

#include <gtest/gtest.h>

#include "platform/lib/Consiste.h"
#include "platform/lib/Errors.h"

namespace {

struct HoursCase {
  const char* name;
  const char* text;
  double hours;
};

// Columns: case, text, hours.
const HoursCase kHours[] = {
    {"hour_and_half", "01:30", 1.5},
    {"zero", "00:00", 0.0},
    {"empty", "", 0.0},
    {"blanks", "   ", 0.0},
    {"bare_zero_of_missing_dates", "0", 0.0},
    {"bare_hours", "5", 5.0},
    {"over_99_hours", "123:06", 123.1},
    {"negative", "-01:30", -1.5},
    {"outer_blanks", " 02:15 ", 2.25},
};

// Minutes count as sixtieths: "123:06" is 123 + 6/60 = 123.1. A minus sign covers the minutes too,
// so "-01:30" is -1.5 and not -0.5. Blank text is zero hours, not an error.
TEST(Lib08100Test, StTimeToRealReadsHoursAndMinutes) {
  for (const auto& c : kHours) {
    EXPECT_NEAR(Lib08100::StTimeToReal(c.text), c.hours, 1e-9) << c.name;
  }
}

TEST(Lib08100Test, StTimeToRealRefusesBadText) {
  for (const char* text : {"ab:cd", "12:60", "12:", ":30", "1:2:3", "--1", "1h30", "-"}) {
    try {
      Lib08100::StTimeToReal(text);
      ADD_FAILURE() << text;
    } catch (const lib::EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' não é uma hora válida.");
    }
  }
}

// The spans are whole minutes, so rounding in SubtDataHora loses nothing: 4.75 days are written as
// "114:00" and read back as 114.
TEST(Lib08100Test, ReadsWhatSubtDataHoraWrites) {
  const double start = 46000.25;
  for (double days : {0.0, 1.0 / 1440, 0.5, 4.75, 5.0 + 7.0 / 1440, -0.0625}) {
    EXPECT_NEAR(Lib08100::StTimeToReal(Consiste::SubtDataHora(start, start + days)), days * 24, 1e-6) << days;
  }
}

}  // namespace
