#include "platform/db/DateTime.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/db/Text.h"

namespace db {

namespace {

// Days between 1970-01-01 and a civil date (proleptic Gregorian).
long DaysFromCivil(long y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the end.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March becomes month 0 and February month 11. The unsigned sum may wrap on the way, but its
  // result is still right.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

void CivilFromDays(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365: day 1460, the leap day closing the fourth
  // year, gives 1459 / 365 = 3 and so stays in that year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long yy = static_cast<long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

const long kEpochOffset = DaysFromCivil(1899, 12, 30);  // day 0 in days since 1970
constexpr double kLongestDayCount = 1e9;

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : days[m - 1];
}

std::string Pad(int v, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, v);
  return buf;
}

// Moves i past the digits it takes. Digits beyond maxDigits stay unread, so the caller's next
// separator or end check rejects them; the limit also keeps out from overflowing.
bool ReadNumber(const std::string& s, size_t& i, int maxDigits, int& out) {
  size_t start = i;
  out = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < static_cast<size_t>(maxDigits))
    out = out * 10 + (s[i++] - '0');
  return i > start;
}

}  // namespace

double EncodeDate(int year, int month, int day) {
  return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                             kEpochOffset);
}

double EncodeTime(int hour, int minute, int second, int millisecond) {
  return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / 86400000.0;
}

DateParts DecodeDateTime(double dayCount) {
  DateParts p;
  // Past some million years the day arithmetic leaves its integers' range; such a value, or one
  // that is no number, is no moment at all and reads as the zero date.
  if (!(std::fabs(dayCount) < kLongestDayCount)) return p;
  double whole = std::floor(dayCount);
  // Round to the millisecond so that 14:07 stored as a binary fraction does not read as 14:06:59.999.
  long long ms = std::llround((dayCount - whole) * 86400000.0);
  if (ms >= 86400000LL) {
    ms -= 86400000LL;
    whole += 1;
  }
  CivilFromDays(static_cast<long>(whole) + kEpochOffset, p.year, p.month, p.day);
  p.hour = static_cast<int>(ms / 3600000);
  p.minute = static_cast<int>(ms / 60000 % 60);
  p.second = static_cast<int>(ms / 1000 % 60);
  p.millisecond = static_cast<int>(ms % 1000);
  return p;
}

bool IsValidDate(int year, int month, int day) {
  // The month is checked before DaysInMonth uses it as an array index.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second) {
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

// Half a millisecond is added so that a count just short of midnight falls on the same day
// DecodeDateTime gives it.
double DateOf(double dayCount) { return std::floor(dayCount + 0.5 / 86400000.0); }
// Such a count lies slightly below its rounded-up date, so the negative difference becomes 0.
double TimeOf(double dayCount) { return dayCount - DateOf(dayCount) < 0 ? 0 : dayCount - DateOf(dayCount); }

double ToTheMinute(double dayCount) {
  const double day = std::floor(dayCount);
  const int minutes = static_cast<int>(std::floor((dayCount - day) * 24 * 60 + 1e-6));
  return day + EncodeTime(minutes / 60, minutes % 60);
}

double HoursToTheMinute(double start, double end) {
  return static_cast<double>(std::llround((end - start) * 24 * 60)) / 60;
}

std::string FormatDateTime(const std::string& format, double dayCount) {
  const DateParts p = DecodeDateTime(dayCount);
  std::string out;
  size_t i = 0;
  auto run = [&](char c) {
    size_t n = 0;
    while (i + n < format.size() && std::tolower(static_cast<unsigned char>(format[i + n])) == c) ++n;
    return n;
  };
  while (i < format.size()) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
    if (format[i] == '"' || format[i] == '\'') {
      char q = format[i++];
      while (i < format.size() && format[i] != q) out += format[i++];
      // Steps over the closing quote. Without one, the rest of the format has been copied and the
      // loop ends.
      ++i;
      continue;
    }
    size_t n = run(c);
    switch (c) {
      case 'd': out += n >= 2 ? Pad(p.day, 2) : std::to_string(p.day); break;
      case 'm': out += n >= 2 ? Pad(p.month, 2) : std::to_string(p.month); break;
      case 'y': out += n >= 3 ? Pad(p.year, 4) : Pad(p.year % 100, 2); break;
      case 'h': out += n >= 2 ? Pad(p.hour, 2) : std::to_string(p.hour); break;
      case 'n': out += n >= 2 ? Pad(p.minute, 2) : std::to_string(p.minute); break;
      case 's': out += n >= 2 ? Pad(p.second, 2) : std::to_string(p.second); break;
      case 'z': out += Pad(p.millisecond, 3); break;
      default:
        // Where char is signed, a byte above 127 does not match itself in run and n is 0; it must
        // still count as 1 or the loop would never advance.
        out.append(n ? n : 1, format[i]);
        n = n ? n : 1;
        break;
    }
    i += n;
  }
  return out;
}

std::optional<double> ParseDateTime(const std::string& raw) {
  const std::string s = Trim(raw);
  if (s.empty()) return std::nullopt;
  size_t i = 0;
  double date = 0;
  int a = 0;
  // This number is the day if a slash follows, otherwise the hour.
  if (!ReadNumber(s, i, 4, a)) return std::nullopt;
  if (i < s.size() && s[i] == '/') {
    int m = 0, y = 0;
    ++i;
    if (!ReadNumber(s, i, 2, m) || i >= s.size() || s[i] != '/') return std::nullopt;
    ++i;
    size_t yStart = i;
    if (!ReadNumber(s, i, 4, y)) return std::nullopt;
    // Years of one or two digits turn at 50: "49" is 2049 and "50" is 1950.
    if (i - yStart <= 2) y += y < 50 ? 2000 : 1900;
    if (!IsValidDate(y, m, a)) return std::nullopt;
    date = EncodeDate(y, m, a);
    if (i == s.size()) return date;
    if (s[i] != ' ') return std::nullopt;
    while (i < s.size() && s[i] == ' ') ++i;
    // Reuses a for the hour, so the time code below serves both a date with time and a time alone.
    if (!ReadNumber(s, i, 2, a)) return std::nullopt;
  }
  int h = a, n = 0, sec = 0;
  if (i >= s.size() || s[i] != ':') return std::nullopt;
  ++i;
  if (!ReadNumber(s, i, 2, n)) return std::nullopt;
  if (i < s.size() && s[i] == ':') {
    ++i;
    if (!ReadNumber(s, i, 2, sec)) return std::nullopt;
  }
  if (i != s.size() || !IsValidTime(h, n, sec)) return std::nullopt;
  return date + EncodeTime(h, n, sec);
}

}  // namespace db
