#include "platform/lib/Consiste.h"

#include <cmath>
#include <cstdio>

#include "platform/db/DateTime.h"
#include "platform/db/EditMask.h"
#include "platform/db/TField.h"
#include "platform/lib/Errors.h"
#include "platform/lib/TNetConnection.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TDialogService.h"

namespace Consiste {

namespace {

// The cast matters where char is signed: the bytes of an accented UTF-8 letter would be negative
// and count as blanks.
bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlankChar(s[b])) ++b;
  while (e > b && IsBlankChar(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Counts UTF-8 characters by skipping continuation bytes: "ção" has 5 bytes but counts as 3.
int CharCount(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

bool EmptyString(const std::string& text) { return Trim(text).empty(); }

std::string DateMask() { return "!99/99/9999;1; "; }

std::string Ajusta(const std::string& text, int n) {
  if (EmptyString(text)) return text;
  // Only one of the next two steps takes effect: "00123" with n 4 loses a zero and gives "0123",
  // while "12" gains two. The last character is never removed, so "000" with n 0 ends as "0".
  std::string code = Trim(text);
  while (CharCount(code) > n && code.size() > 1 && code[0] == '0') code.erase(0, 1);
  int len = CharCount(code);
  if (len < n) code.insert(0, static_cast<size_t>(n - len), '0');
  return code;
}

std::string SubtDataHora(double start, double end) {
  // Rounded to whole minutes before the split, so 59.7 minutes gives "01:00" and not "00:60". The
  // sign is set aside so that division and remainder work on a positive number: -90 gives
  // "-01:30".
  long long minutes = std::llround((end - start) * 24.0 * 60.0);
  bool negative = minutes < 0;
  if (negative) minutes = -minutes;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%s%02lld:%02lld", negative ? "-" : "", minutes / 60, minutes % 60);
  return buf;
}

std::string Replicate(const std::string& text, int n) {
  std::string out;
  // Must come before the reserve, where a negative n would turn into a huge size.
  if (n <= 0) return out;
  out.reserve(text.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

std::string PictPess(const std::string& personType) {
  std::string t = Trim(personType);
  if (t == "J" || t == "j") return "99.999.999/9999-99;0; ";
  if (t == "F" || t == "f") return "999.999.999-99;0; ";
  return "";
}

std::string FormataMascara(const std::string& mask, const std::string& value) {
  return db::FormatMaskText(mask, value);
}

std::string FormataPess(const std::string& personType, const std::string& number) {
  if (EmptyString(number)) return "";
  return FormataMascara(PictPess(personType), number);
}

std::optional<double> ConverteDataHora(const std::string& text) {
  // An untouched mask still holds its slashes and blanks, so the absence of digits, not of text,
  // marks an empty entry.
  bool anyDigit = false;
  for (char c : text) anyDigit = anyDigit || (c >= '0' && c <= '9');
  if (!anyDigit) return std::nullopt;
  auto bad = [&text]() { return lib::EDatabaseError("'" + text + "' não é uma data e hora válida."); };

  // Parts are trimmed one by one: the mask leaves blanks where an optional digit was not typed.
  std::string t = Trim(text);
  size_t s1 = t.find('/');
  size_t s2 = s1 == std::string::npos ? std::string::npos : t.find('/', s1 + 1);
  if (s2 == std::string::npos) throw bad();
  std::string day = Trim(t.substr(0, s1));
  std::string month = Trim(t.substr(s1 + 1, s2 - s1 - 1));
  std::string rest = Trim(t.substr(s2 + 1));
  // The year ends at the first character that is not a digit, and whatever follows is taken as the
  // time: "2024 14:30" splits into "2024" and "14:30".
  size_t yearEnd = 0;
  while (yearEnd < rest.size() && rest[yearEnd] >= '0' && rest[yearEnd] <= '9') ++yearEnd;
  std::string year = rest.substr(0, yearEnd);
  std::string time = Trim(rest.substr(yearEnd));

  std::string hour = "0", minute = "0";
  // A time of only colons and blanks is the mask left unfilled and keeps 00:00. Otherwise exactly
  // one colon is required.
  if (time.find_first_not_of(": \t") != std::string::npos) {
    size_t colon = time.find(':');
    if (colon == std::string::npos || time.find(':', colon + 1) != std::string::npos) throw bad();
    hour = Trim(time.substr(0, colon));
    minute = Trim(time.substr(colon + 1));
  }
  // Allowing one or two plain digits also keeps the std::stoi calls below from throwing or
  // overflowing.
  auto shortNumber = [](const std::string& s) { return AllDigits(s) && s.size() <= 2; };
  if (!shortNumber(day) || !shortNumber(month) || !shortNumber(hour) || !shortNumber(minute) ||
      !(AllDigits(year) && (year.size() == 2 || year.size() == 4))) {
    throw bad();
  }
  char buf[64];
  // Rebuilt with padded parts, so "5/3/2024" reaches the parser as "05/03/2024 00:00".
  std::snprintf(buf, sizeof buf, "%02d/%02d/%s %02d:%02d", std::stoi(day), std::stoi(month), year.c_str(),
                std::stoi(hour), std::stoi(minute));
  std::optional<double> v = db::ParseDateTime(buf);
  if (!v) throw bad();
  return v;
}

void CheckDateTime(db::TField& field, const std::string& text) {
  std::optional<double> v = ConverteDataHora(text);
  if (v) {
    field.SetAsDateTime(*v);
  } else {
    field.Clear();
  }
}

std::string Format(const std::string& text, const std::vector<std::string>& args) {
  std::string out;
  size_t next = 0, at = 0;
  // Only the original text is searched, so a "%s" inside an argument stays as it is. "%s de %s"
  // with the single argument "1" gives "1 de ", and surplus arguments are ignored.
  for (size_t hit; (hit = text.find("%s", at)) != std::string::npos; at = hit + 2)
    out += text.substr(at, hit - at) + (next < args.size() ? args[next++] : std::string());
  return out + text.substr(at);
}

void MensErro(const std::string& text, bool stop) {
  ui::Dialogs().ShowError(text);
  if (stop) throw db::EAbort();
}

namespace {

// A failed result is told (when `report`) and thrown; a success goes on.
void CheckNotRefused(const lib::TServerResult& result, bool report) {
  if (!result.IsError()) return;
  // A failure without a text still tells the person that the server refused.
  std::string text = result.ErrorMessage().empty() ? "O servidor de aplicação recusou a operação (código " +
                                                         std::to_string(result.ErrorCode()) + ")."
                                                   : result.ErrorMessage();
  // This call does not return, since stop is true; the EServerError below is reached only without
  // report.
  if (report) MensErro(text, true);
  throw lib::EServerError(result.ErrorCode(), text);
}

// Marked noreturn so that the packet-returning CheckResultServ can end with this call.
[[noreturn]] void NotAPacket() {
  throw db::EPacketError("A resposta do servidor de aplicação não é um pacote de dados.");
}

}  // namespace

db::DataPacket CheckResultServ(const lib::TServerResult& result, bool report, int helpContext) {
  CheckNotRefused(result, report);
  if (result.IsPacket()) return result.Packet();
  if (result.Value().IsNull()) return {};
  NotAPacket();
}

void CheckResultServ(const lib::TServerResult& result, db::TClientDataSet& target, bool report, int helpContext) {
  db::TClientDataSet::PartLoad list(target);
  CheckResultServ(result, list, report, helpContext);
}

void CheckResultServ(const lib::TServerResult& result, db::TClientDataSet::PartLoad& list, bool report,
                     int helpContext) {
  CheckNotRefused(result, report);
  if (result.IsPacket()) list.Add(result.Value().Bytes());
  else if (!result.Value().IsNull()) NotAPacket();
  list.Finish();
}

int IndiceCol(const ui::TDBGrid& grid, const std::string& fieldName) { return grid.ColumnIndexOf(fieldName); }

}  // namespace Consiste
