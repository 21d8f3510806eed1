/*
 * Splits an hour text at its first colon and computes only after both parts have passed as plain
 * digits.
 */
#include "platform/lib/Lib08100.h"

#include "platform/lib/Errors.h"

namespace Lib08100 {

namespace {

bool Digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

double StTimeToReal(const std::string& text) {
  size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return 0.0;
  std::string t = text.substr(b, text.find_last_not_of(' ') - b + 1);
  auto bad = [&text]() { return lib::EConvertError("'" + text + "' não é uma hora válida."); };

  // The sign is applied to the finished sum, so "-01:30" gives -1.5 and not -0.5.
  bool negative = !t.empty() && t[0] == '-';
  if (negative) t.erase(0, 1);
  size_t colon = t.find(':');
  std::string hours = t.substr(0, colon);
  std::string minutes = colon == std::string::npos ? "0" : t.substr(colon + 1);
  // A second colon ends up in the minutes and fails there, and a lone "-" fails on empty hours.
  if (!Digits(hours) || hours.size() > 9 || !Digits(minutes) || minutes.size() > 2) throw bad();
  int m = std::stoi(minutes);
  if (m > 59) throw bad();
  double value = std::stod(hours) + m / 60.0;
  return negative ? -value : value;
}

}  // namespace Lib08100
