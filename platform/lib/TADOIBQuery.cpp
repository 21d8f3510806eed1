#include "platform/lib/TADOIBQuery.h"

#include <cctype>
#include <strings.h>

#include "platform/db/Errors.h"
#include "platform/db/FieldValue.h"

namespace lib {

namespace {

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    if (!out.empty()) out += '\n';
    out += l;
  }
  return out;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Parameter names in order of first appearance.
std::vector<std::string> ParamNames(const std::string& sql) {
  std::vector<std::string> names;
  for (auto& ref : FindParamRefs(sql)) names.push_back(std::move(ref.name));
  return names;
}

}  // namespace

std::vector<TParamRef> FindParamRefs(const std::string& sql) {
  std::vector<TParamRef> refs;
  char quote = 0;
  for (size_t i = 0; i < sql.size(); ++i) {
    char c = sql[i];
    if (quote) {
      // A doubled quote inside a text, as in 'it''s', closes it and opens it again at once, so the
      // scan stays in step.
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ':' && i + 1 < sql.size() && IsNameChar(sql[i + 1]) && (i == 0 || sql[i - 1] != ':')) {
      // In x::int the first colon has no name character after it and the second follows a colon,
      // so neither gets here.
      size_t j = i + 1;
      while (j < sql.size() && IsNameChar(sql[j])) ++j;
      // For "a = :COD" this stores position 4, length 4 and the name COD.
      refs.push_back({i, j - i, sql.substr(i + 1, j - i - 1)});
      // The loop's own increment then lands on the first character after the name.
      i = j - 1;
    }
  }
  return refs;
}

TADOIBQuery::TADOIBQuery(std::string name, db::TSqlConnection* connection)
    : TDataSet(std::move(name)), Connection(connection) {}

void TADOIBQuery::SetText(db::TDialect dialect, const std::vector<std::string>& lines) {
  texts_[static_cast<int>(dialect)] = lines;
  ParseParams();
}

const std::vector<std::string>& TADOIBQuery::Text(db::TDialect dialect) const {
  return texts_[static_cast<int>(dialect)];
}

std::string TADOIBQuery::ActiveText() const {
  const auto dialect = Connection ? Connection->Dialect() : db::TDialect::Default;
  const auto& own = Text(dialect);
  return Join(own.empty() ? Text(db::TDialect::Default) : own);
}

void TADOIBQuery::ParseParams() {
  // The new list is built apart because FindParam still searches the old one, from which kept
  // values are copied. It covers the texts of all dialects, so a change of connection needs no new
  // parse. Replacing the list leaves TParam pointers and references taken earlier invalid.
  std::vector<TParam> next;
  for (const auto& text : texts_) {
    for (const auto& name : ParamNames(Join(text))) {
      bool known = false;
      for (const auto& p : next) known = known || strcasecmp(p.Name.c_str(), name.c_str()) == 0;
      if (known) continue;
      TParam* old = FindParam(name);
      next.push_back(old ? *old : TParam{name, {}});
    }
  }
  params_ = std::move(next);
}

TParam* TADOIBQuery::FindParam(const std::string& name) {
  for (auto& p : params_)
    if (strcasecmp(p.Name.c_str(), name.c_str()) == 0) return &p;
  return nullptr;
}

TParam& TADOIBQuery::ParamByName(const std::string& name) {
  if (auto* p = FindParam(name)) return *p;
  throw db::EDatabaseError("Parâmetro '" + name + "' não encontrado em " + Name + ".");
}

void TADOIBQuery::InternalOpen() {
  if (!Connection) throw db::EDatabaseError(Name + " não tem conexão com o banco de dados.");
  db::TSqlStatement stmt = Connection->Prepare(ActiveText());
  for (int i = 1; i <= stmt.ParameterCount(); ++i) {
    std::string name = stmt.ParameterName(i);
    if (!name.empty() && (name[0] == ':' || name[0] == '@' || name[0] == '$')) name.erase(0, 1);
    stmt.Bind(i, ParamByName(name).Value);
  }
  // Result columns fill the declared fields of the same name; a query without declared fields
  // gets one text field per column.
  const int columns = stmt.ColumnCount();
  if (FieldCount() == 0)
    for (int c = 0; c < columns; ++c) AddField(stmt.ColumnName(c), db::TFieldType::String, 255);
  std::vector<db::TField*> target(columns, nullptr);
  for (int c = 0; c < columns; ++c) target[c] = FindField(stmt.ColumnName(c));
  auto& records = Records();
  records.clear();
  db::Row values(FieldCount());
  while (stmt.Step()) {
    for (int c = 0; c < columns; ++c)
      if (target[c]) values[target[c]->Index()] = db::StoredFieldValue(stmt.Column(c), target[c]->DataType());
    records.push_back(NewRecord(values));
  }
}

}  // namespace lib
