#pragma once
#include <optional>
#include <string>

namespace db {

// Moments are day counts: days since 1899-12-30 with the time of day as the fraction; 0 is the zero date.
struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

double EncodeDate(int year, int month, int day);  // assumes a valid date (see IsValidDate)
double EncodeTime(int hour, int minute, int second = 0, int millisecond = 0);
DateParts DecodeDateTime(double dayCount);  // a NaN, an infinity or a billion days or more: the zero date
bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second = 0);
double DateOf(double dayCount);  // the date part (whole days)
double TimeOf(double dayCount);  // the time part (fraction)
double ToTheMinute(double dayCount);  // cut to its whole minute, as a person dates a moment
// The hours from `start` to `end`, counted in whole minutes (a time spent: 1 h 15 min is 1.25).
double HoursToTheMinute(double start, double end);

// Formats with the tokens d, dd, m, mm, yy, yyyy, h, hh, n, nn, s, ss, zzz; other characters and
// quoted texts are copied ("dd/mm/yyyy hh:nn" gives "05/03/2026 14:07").
std::string FormatDateTime(const std::string& format, double dayCount);
// Parses "dd/mm/yyyy", "dd/mm/yy", "dd/mm/yyyy hh:nn[:ss]" or "hh:nn[:ss]" (time only, date 0);
// nothing for any other text or an impossible date or time.
std::optional<double> ParseDateTime(const std::string& text);

}  // namespace db
