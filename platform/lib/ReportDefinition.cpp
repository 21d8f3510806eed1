/*
 * Turns the line-based text of a report definition into a TReportDefinition and back. Reader takes
 * the text one line at a time through Next; Read sends query blocks to ReadQuery and "key = value"
 * lines to Apply, which hands the compound values to parsers of their own. The first fault throws,
 * so a partly filled definition never reaches the caller. The dialect table serves both reading
 * and writing, which keeps the two in step.
 */
#include "platform/lib/ReportDefinition.h"

#include <sstream>

#include "platform/db/Errors.h"
#include "platform/db/NumberFormat.h"
#include "platform/db/Text.h"

namespace lib {

namespace {

// Query returns a reference, so it needs a string that outlives the call when there is no text to
// refer to.
const std::string& Empty() {
  static const std::string empty;
  return empty;
}

struct DialectName {
  db::TDialect dialect;
  const char* name;
};
// The order here is also the order in which FormatReportDefinition writes the query blocks.
constexpr DialectName kDialects[] = {{db::TDialect::Default, "padrao"},
                                     {db::TDialect::Oracle, "oracle"},
                                     {db::TDialect::MSSQL, "mssql"},
                                     {db::TDialect::InterBase, "interbase"}};

using db::Trim;

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) parts.push_back(Trim(part));
  // getline yields no empty part after a final separator, so it is added here: "A;B;" gives "A",
  // "B" and "", while an empty text gives no parts at all.
  if (!s.empty() && s.back() == sep) parts.emplace_back();
  return parts;
}

std::string Join(const std::vector<std::string>& parts, const char* sep) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : sep) + p;
  return out;
}

// These words must stay the ones that Column accepts, or a written definition would not read back.
const char* AlignName(TReportAlign a) {
  return a == TReportAlign::Right ? "direita" : a == TReportAlign::Center ? "centro" : "esquerda";
}

class Reader {
 public:
  explicit Reader(const std::string& text) : in_(text) {}

  TReportDefinition Read() {
    TReportDefinition d;
    std::string line;
    while (Next(line)) {
      const std::string t = Trim(line);
      if (t.empty() || t[0] == '#') continue;
      // What follows the three letters is the dialect name. A line that has an '=' is left to the
      // key rules below.
      if (t.rfind("sql", 0) == 0 && t.find('=') == std::string::npos) {
        ReadQuery(d, Trim(t.substr(3)));
        continue;
      }
      // Only the first '=' divides key from value, so a value may hold more of them, as the pairs
      // of a "rotulo" line do.
      const size_t eq = t.find('=');
      if (eq == std::string::npos) Fail("linha sem '='");
      Apply(d, Trim(t.substr(0, eq)), Trim(t.substr(eq + 1)));
    }
    // Both checks run after the last line, so their messages carry the last line's number.
    if (db::TrimRight(d.code).empty()) Fail("falta o código (codigo = ...)");
    // A definition with only an "oracle" block is refused too, because the other dialects fall
    // back on the default text.
    if (d.Query(db::TDialect::Default).empty()) Fail("falta a consulta (sql padrao ... fim)");
    return d;
  }

 private:
  // Counts the lines inside query blocks as well, so that Fail names the right one. The '\r' is
  // dropped so that text with Windows line ends reads the same.
  bool Next(std::string& line) {
    if (!std::getline(in_, line)) return false;
    ++lineNo_;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw db::EDatabaseError("Definição de relatório inválida, linha " + std::to_string(lineNo_) + ": " + what + ".");
  }

  // Keeps the lines of the block untrimmed, and '#' or '=' means nothing special in them. A line
  // holding just "fim" closes the block, so a query cannot contain such a line. A second block for
  // the same dialect replaces the first.
  void ReadQuery(TReportDefinition& d, const std::string& dialectName) {
    const DialectName* found = nullptr;
    for (const auto& dn : kDialects)
      if (dialectName == dn.name || (dialectName.empty() && dn.dialect == db::TDialect::Default)) found = &dn;
    if (!found) Fail("dialeto desconhecido '" + dialectName + "'");
    std::string text, line;
    while (true) {
      if (!Next(line)) Fail("consulta sem 'fim'");
      if (Trim(line) == "fim") break;
      text += (text.empty() ? "" : "\n") + line;
    }
    d.queries[found->dialect] = text;
  }

  // Takes "25.4" as well as "25,4", since points become commas before the conversion. Zero and
  // negative widths fail like unreadable ones.
  double Number(const std::string& text) const {
    std::string t = text;
    for (auto& c : t)
      if (c == '.') c = ',';
    auto v = db::StrToFloat(t);
    if (!v || *v <= 0) Fail("largura inválida '" + text + "'");
    return *v;
  }

  // A repeated "codigo", "familia", "titulo" or "total" replaces the earlier value, while
  // "criterio", "lista", "coluna" and "grupo" add one entry per line. The order of those lines is
  // therefore the order of columns and of group levels, outermost first.
  void Apply(TReportDefinition& d, const std::string& key, const std::string& value) {
    if (key == "codigo") d.code = value;
    else if (key == "familia") d.family = value;
    else if (key == "titulo") d.title = value;
    else if (key == "pagina") Page(d, value);
    else if (key == "criterio") d.criteria.push_back(value);
    else if (key == "lista") d.listParams.push_back(value);
    else if (key == "rotulo") Labels(d, value);
    else if (key == "coluna") Column(d, value);
    else if (key == "grupo") Group(d, value);
    else if (key == "total") d.totals = Split(value, ';');
    else Fail("chave desconhecida '" + key + "'");
  }

  // Each word sets only its own property, in whatever order they come: "paisagem" alone leaves the
  // paper size as it was. Repeated blanks give empty parts, which are skipped.
  void Page(TReportDefinition& d, const std::string& value) {
    for (const auto& word : Split(value, ' ')) {
      if (word.empty()) continue;
      if (word == "A4") d.pageSize = TPageSize::A4;
      else if (word == "carta") d.pageSize = TPageSize::Letter;
      else if (word == "retrato") d.orientation = TPageOrientation::Portrait;
      else if (word == "paisagem") d.orientation = TPageOrientation::Landscape;
      else Fail("página desconhecida '" + word + "'");
    }
  }

  // Lines with the same name add to one table, and a later pair replaces an earlier one of the
  // same code. "SIT | 1=Aberto; 2=Fechado" gives the table SIT two labels. A ';' after the last
  // pair makes an empty pair, which fails.
  void Labels(TReportDefinition& d, const std::string& value) {
    auto parts = Split(value, '|');
    if (parts.size() != 2 || parts[0].empty()) Fail("rótulo sem nome | código=texto; ...");
    auto& table = d.labels[parts[0]];
    for (const auto& pair : Split(parts[1], ';')) {
      const size_t eq = pair.find('=');
      if (eq == std::string::npos) Fail("rótulo sem '=': '" + pair + "'");
      table[Trim(pair.substr(0, eq))] = Trim(pair.substr(eq + 1));
    }
  }

  // Field, caption and width are required; alignment and format may be left out or empty, which
  // keeps left alignment and the stored form. Example: "QT | Quantidade | 25,5 | direita |
  // #,##0.00".
  void Column(TReportDefinition& d, const std::string& value) {
    auto parts = Split(value, '|');
    if (parts.size() < 3 || parts[0].empty()) Fail("coluna sem campo | título | largura");
    TReportColumn c;
    c.field = parts[0];
    c.caption = parts[1];
    c.width = Number(parts[2]);
    if (parts.size() > 3 && !parts[3].empty()) {
      if (parts[3] == "esquerda") c.align = TReportAlign::Left;
      else if (parts[3] == "centro") c.align = TReportAlign::Center;
      else if (parts[3] == "direita") c.align = TReportAlign::Right;
      else Fail("alinhamento desconhecido '" + parts[3] + "'");
    }
    if (parts.size() > 4) c.format = parts[4];
    d.columns.push_back(std::move(c));
  }

  // Only the field is required. "SIT | Situação {SIT} | conta; soma QT" gives a header template
  // and two total items; without the third part the group has no footer.
  void Group(TReportDefinition& d, const std::string& value) {
    auto parts = Split(value, '|');
    if (parts.empty() || parts[0].empty()) Fail("grupo sem campo");
    TReportGroup g;
    g.field = parts[0];
    if (parts.size() > 1) g.header = parts[1];
    if (parts.size() > 2 && !parts[2].empty()) g.totals = Split(parts[2], ';');
    d.groups.push_back(std::move(g));
  }

  std::istringstream in_;
  int lineNo_ = 0;
};

}  // namespace

// An empty text counts as missing, so that dialect gets the default query. The reference may point
// into the map, so it lasts only as long as that entry.
const std::string& TReportDefinition::Query(db::TDialect dialect) const {
  auto it = queries.find(dialect);
  if (it != queries.end() && !it->second.empty()) return it->second;
  it = queries.find(db::TDialect::Default);
  return it == queries.end() ? Empty() : it->second;
}

bool TReportDefinition::IsListParam(const std::string& name) const {
  for (const auto& p : listParams)
    if (p == name) return true;
  return false;
}

std::string TReportDefinition::Label(const std::string& table, const std::string& code) const {
  auto t = labels.find(table);
  if (t == labels.end()) return code;
  auto l = t->second.find(code);
  return l == t->second.end() ? code : l->second;
}

TReportDefinition ParseReportDefinition(const std::string& text) { return Reader(text).Read(); }

std::string FormatReportDefinition(const TReportDefinition& d) {
  std::ostringstream out;
  out << "# Definição de relatório (formato em docs/reports.md)\n";
  out << "codigo = " << d.code << "\n";
  out << "familia = " << d.family << "\n";
  out << "titulo = " << d.title << "\n";
  out << "pagina = " << (d.pageSize == TPageSize::Letter ? "carta" : "A4") << " "
      << (d.orientation == TPageOrientation::Landscape ? "paisagem" : "retrato") << "\n";
  for (const auto& c : d.criteria) out << "criterio = " << c << "\n";
  for (const auto& p : d.listParams) out << "lista = " << p << "\n";
  for (const auto& [name, table] : d.labels) {
    std::vector<std::string> pairs;
    for (const auto& [code, label] : table) pairs.push_back(code + "=" + label);
    out << "rotulo = " << name << " | " << Join(pairs, "; ") << "\n";
  }
  for (const auto& c : d.columns)
    out << "coluna = " << c.field << " | " << c.caption << " | " << db::FloatToStr(c.width) << " | "
        << AlignName(c.align) << " | " << c.format << "\n";
  for (const auto& g : d.groups)
    out << "grupo = " << g.field << " | " << g.header << " | " << Join(g.totals, "; ") << "\n";
  if (!d.totals.empty()) out << "total = " << Join(d.totals, "; ") << "\n";
  for (const auto& dn : kDialects) {
    auto it = d.queries.find(dn.dialect);
    if (it == d.queries.end() || it->second.empty()) continue;
    // The newline before "fim" puts it on a line of its own, which ReadQuery needs to close the
    // block.
    out << "sql " << dn.name << "\n" << it->second << "\nfim\n";
  }
  return out.str();
}

}  // namespace lib
