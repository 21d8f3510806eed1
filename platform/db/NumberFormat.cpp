/*
 * Converts between numbers and texts with a decimal comma and grouping dots. FormatFloat splits
 * the picture into sections and picks one by the value's sign; FormatSection then lays out the
 * digits. FloatToStr and StrToFloat go through the C library's number text and swap the
 * separators, so they rely on its numeric locale using '.'.
 */
#include "platform/db/NumberFormat.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/db/Text.h"

namespace db {

namespace {

// Quotes stay in the text for FormatSection to strip, and a ';' inside them does not split. The
// result has at least one section, even for an empty format.
std::vector<std::string> SplitSections(const std::string& format) {
  std::vector<std::string> out(1);
  char quote = 0;
  for (char c : format) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

// `digits` must carry no sign. A dot goes in wherever the digits left are a multiple of three:
// 1234567 gives 1.234.567.
std::string Group(const std::string& digits) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return out;
}

// One section: literals before and after the picture are copied as they stand.
std::string FormatSection(const std::string& pic, double value) {
  size_t first = std::string::npos, last = 0;
  char quote = 0;
  for (size_t i = 0; i < pic.size(); ++i) {
    char c = pic[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      continue;
    }
    if (c == '0' || c == '#' || c == ',' || c == '.') {
      if (first == std::string::npos) first = i;
      last = i;
    }
  }
  auto literal = [](const std::string& s) {
    std::string out;
    char q = 0;
    for (char c : s) {
      if (q) {
        if (c == q) q = 0;
        else out += c;
      } else if (c == '"' || c == '\'') {
        q = c;
      } else {
        out += c;
      }
    }
    return out;
  };
  // With no placeholder the section is plain text and the value is not shown.
  if (first == std::string::npos) return literal(pic);
  const std::string body = pic.substr(first, last - first + 1);
  int intZeros = 0, decZeros = 0, decHashes = 0;
  bool grouping = false, inDecimals = false;
  for (char c : body) {
    if (c == '.') inDecimals = true;
    else if (c == ',') grouping = grouping || !inDecimals;
    else if (c == '0') (inDecimals ? decZeros : intZeros)++;
    else if (c == '#' && inDecimals) decHashes++;
  }
  // All possible decimals are printed, then the optional ones lose their trailing zeros: "0.0##"
  // turns 2.5 into 2.500, then into 2,5.
  const int decimals = decZeros + decHashes;
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(value));
  std::string s = buf;
  std::string intPart = s.substr(0, s.find('.'));
  // With no decimals there is no point to find: npos + 1 would wrap to 0 and copy the whole
  // integer part.
  std::string decPart = decimals ? s.substr(s.find('.') + 1) : "";
  while (static_cast<int>(decPart.size()) > decZeros && decPart.back() == '0') decPart.pop_back();
  // With no '0' before the point a lone zero is dropped: 0.5 under "#.##" gives ",5".
  if (intPart == "0" && intZeros == 0) intPart.clear();
  while (static_cast<int>(intPart.size()) < intZeros) intPart.insert(0, "0");
  // Grouping follows the padding so that added zeros are grouped too: 5 under "0,000" becomes
  // 0005, then 0.005.
  if (grouping) intPart = Group(intPart);
  std::string number = intPart + (decPart.empty() ? "" : "," + decPart);
  return literal(pic.substr(0, first)) + number + literal(pic.substr(last + 1));
}

}  // namespace

std::string FormatFloat(const std::string& format, double value) {
  if (format.empty()) return FloatToStr(value);
  const auto sections = SplitSections(format);
  // The section is chosen before rounding, so 0.001 under "0.00;-0.00;'nil'" gives "0,00". An
  // empty section falls back to the first.
  if (value == 0 && sections.size() >= 3 && !sections[2].empty()) return FormatSection(sections[2], 0);
  // FormatSection drops the sign, so the negative section has to bring its own.
  if (value < 0 && sections.size() >= 2 && !sections[1].empty()) return FormatSection(sections[1], value);
  std::string text = FormatSection(sections[0], value);
  // A negative value rounded to all zeros shows no sign.
  if (value < 0 && text.find_first_of("123456789") != std::string::npos) text.insert(0, "-");
  return text;
}

std::string FloatToStr(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15G", value);
  std::string s = buf;
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '.') out += ',';
    else if (c == '+') continue;
    else if (c == 'E') {
      out += 'E';
      // 0.00001 prints as 1E-05 and comes out as 1E-5; the loop below keeps the last exponent
      // digit.
      if (i + 1 < s.size() && s[i + 1] == '-') {
        out += '-';
        ++i;
      }
      if (i + 1 < s.size() && s[i + 1] == '+') ++i;
      while (i + 2 < s.size() && s[i + 1] == '0') ++i;  // "1E+020" style padding dropped
    } else out += c;
  }
  return out;
}

std::optional<double> StrToFloat(const std::string& raw) {
  const std::string s = db::Trim(raw);
  if (s.empty()) return std::nullopt;
  std::string plain;
  bool seenComma = false, seenDigit = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      plain += c;
      seenDigit = true;
    } else if (c == '.' && !seenComma && seenDigit) {
      // Group sizes are not checked, so "1.5" reads as 15.
      continue;  // thousands separator
    } else if (c == ',' && !seenComma) {
      seenComma = true;
      plain += '.';
    } else if ((c == '-' || c == '+') && i == 0) {
      plain += c;
    } else if ((c == 'E' || c == 'e') && seenDigit && i + 1 < s.size()) {
      plain += 'e';
    } else if ((c == '-' || c == '+') && !plain.empty() && plain.back() == 'e') {
      plain += c;
    } else {
      return std::nullopt;
    }
  }
  if (!seenDigit) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(plain.c_str(), &end);
  // The loop lets some bad exponents through: "1e5,3" becomes 1e5.3, where strtod stops at the
  // point, and the leftover text makes the result nothing.
  if (end != plain.c_str() + plain.size()) return std::nullopt;
  return v;
}

std::optional<long long> StrToInt(const std::string& raw) {
  const std::string s = db::Trim(raw);
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  // Text left after the number refuses the whole, so "1.234" gives nothing.
  if (end != s.c_str() + s.size()) return std::nullopt;
  return v;
}

}  // namespace db
