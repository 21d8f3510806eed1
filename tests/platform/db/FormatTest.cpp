#include <gtest/gtest.h>

#include <cmath>

#include "platform/db/DateTime.h"
#include "platform/db/NumberFormat.h"

namespace db {
namespace {

struct FloatFormatCase {
  const char* format;
  double value;
  const char* text;
};

TEST(NumberFormat, FormatFloatAsABrazilianReadsIt) {
  // A format may hold sections for positive, negative and zero values, split by semicolons. With
  // three of them, -5 takes the second and prints (5,00) without a minus sign, since the section
  // supplies its own marking.
  const FloatFormatCase cases[] = {
      // format, value, expected text
      {"#,##0.000", 1234.5, "1.234,500"},
      {"#,##0.000", 0, "0,000"},
      {"#,##0.000", -1234567.891, "-1.234.567,891"},
      {"#,##0.000", 0.0004, "0,000"},  // rounds to zero: no sign either
      {"#,##0.000", -0.0004, "0,000"},
      {"#,##0.00", 2.005, "2,00"},  // the binary value of 2.005 lies below the half
      {"0.00", 12.5, "12,50"},
      {"#,##0", 999999.6, "1.000.000"},
      {"#.##", 0.5, ",5"},
      {"0.0##", 1.25, "1,25"},
      {"0.0##", 1, "1,0"},
      {"R$ #,##0.00", 10, "R$ 10,00"},
      {"#,##0.00;(#,##0.00);zero", -5, "(5,00)"},
      {"#,##0.00;(#,##0.00);zero", 0, "zero"},
      {"", 1.5, "1,5"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.format, c.value), c.text) << c.format << " " << c.value;
}

TEST(NumberFormat, GeneralFloatHasFifteenSignificantDigits) {
  EXPECT_EQ(FloatToStr(1234.5), "1234,5");
  // The binary sum is slightly above 0.3, and the excess lies beyond the fifteenth digit, so it
  // disappears.
  EXPECT_EQ(FloatToStr(0.1 + 0.2), "0,3");
  EXPECT_EQ(FloatToStr(-2), "-2");
  EXPECT_EQ(FloatToStr(123456789012345.0), "123456789012345");
  EXPECT_EQ(FloatToStr(1e20), "1E20");
  EXPECT_EQ(FloatToStr(1.5e-7), "1,5E-7");
}

TEST(NumberFormat, ReadsBrazilianNumberTexts) {
  EXPECT_EQ(StrToFloat("1.234,5"), 1234.5);
  EXPECT_EQ(StrToFloat(" 1234,5 "), 1234.5);
  EXPECT_EQ(StrToFloat("-0,25"), -0.25);
  EXPECT_EQ(StrToFloat("7"), 7);
  // Unreadable text gives an empty optional, not zero, so callers can tell it from a real 0.
  for (const char* bad : {"", "  ", "abc", "1,2,3", "1.2a", ",", "-"}) EXPECT_FALSE(StrToFloat(bad).has_value()) << bad;
  EXPECT_EQ(StrToInt("42"), 42);
  EXPECT_FALSE(StrToInt("4,2").has_value());
}

TEST(DateTime, DayCountIsDaysSince18991230) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
  // 14:07 is 847/1440 of a day, which binary cannot hold exactly, yet decoding must land on minute
  // 7 and second 0.
  DateParts p = DecodeDateTime(36526 + EncodeTime(14, 7));
  EXPECT_EQ(p.year, 2000);
  EXPECT_EQ(p.month, 1);
  EXPECT_EQ(p.day, 1);
  EXPECT_EQ(p.hour, 14);
  EXPECT_EQ(p.minute, 7);
  EXPECT_EQ(p.second, 0);
}

// What no moment can be (a packet may carry it) reads as the zero date, not as arithmetic gone past
// its integers.
TEST(DateTime, AValueThatIsNoMomentReadsAsTheZeroDate) {
  const std::string zero = FormatDateTime("dd/mm/yyyy hh:nn:ss", 0);
  for (const double d : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e19, -1e19, 1e9})
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", d), zero) << d;
  EXPECT_EQ(DecodeDateTime(-693593).year, 1) << "the first day of year 1 still reads as itself";
}

TEST(DateTime, FormatsAndParsesBrazilianTexts) {
  const double moment = EncodeDate(2026, 3, 5) + EncodeTime(9, 5, 30);
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", moment), "05/03/2026");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", moment), "05/03/2026 09:05");
  EXPECT_EQ(FormatDateTime("hh:nn:ss", moment), "09:05:30");
  // Minutes are n because m is the month, and quoted text is copied as it stands.
  EXPECT_EQ(FormatDateTime("d/m/yy 'às' h:n", moment), "5/3/26 às 9:5");

  EXPECT_EQ(ParseDateTime("05/03/2026"), EncodeDate(2026, 3, 5));
  EXPECT_EQ(ParseDateTime("5/3/26"), EncodeDate(2026, 3, 5));
  EXPECT_EQ(ParseDateTime("05/03/2026 09:05"), EncodeDate(2026, 3, 5) + EncodeTime(9, 5));
  // A time alone gives just the day fraction, with no date part.
  EXPECT_EQ(ParseDateTime("23:59"), EncodeTime(23, 59));
  // Impossible dates are refused, not rolled over: 31/02 does not become 03/03, and 29/02 passes
  // for 2024 but not for 2025.
  for (const char* bad : {"", "31/02/2026", "00/01/2026", "12", "24:00", "12:60", "05/03/2026 9", "ab/cd/efgh",
                          "29/02/2025", "05/13/2026"})
    EXPECT_FALSE(ParseDateTime(bad).has_value()) << bad;
  EXPECT_TRUE(ParseDateTime("29/02/2024").has_value());
}

}  // namespace
}  // namespace db
