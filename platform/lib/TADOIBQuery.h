#pragma once
#include <string>
#include <vector>

#include "platform/db/TDataSet.h"
#include "platform/db/TSqlConnection.h"

namespace lib {

// Where a parameter (":NAME") stands in a query text: its position, length with the ':' and name.
struct TParamRef {
  size_t pos = 0, length = 0;
  std::string name;
};
// Every parameter reference of the text in order, skipping quoted texts and "::" casts.
std::vector<TParamRef> FindParamRefs(const std::string& sql);

// A named parameter of a query; null until set.
struct TParam {
  std::string Name;  // without the ':'
  db::Variant Value;
  void SetAsString(const std::string& v) { Value = db::Variant(v); }
  void Clear() { Value = db::Variant(); }
  bool IsNull() const { return Value.IsNull(); }
};

// A read-only query holding a default text and optional Oracle, MS SQL and InterBase texts; it
// runs the text of its connection's dialect, or the default one when that dialect has none.
// Values reach the statement only as bound parameters.
class TADOIBQuery : public db::TDataSet {
 public:
  explicit TADOIBQuery(std::string name = {}, db::TSqlConnection* connection = nullptr);

  db::TSqlConnection* Connection = nullptr;

  // Texts are given as their stored lines; setting one re-reads the parameter list (names kept
  // with their values when they stay).
  void SetSQL(const std::vector<std::string>& lines) { SetText(db::TDialect::Default, lines); }
  void SetText(db::TDialect dialect, const std::vector<std::string>& lines);
  const std::vector<std::string>& Text(db::TDialect dialect) const;
  // The text that Open runs on the current connection.
  std::string ActiveText() const;

  std::vector<TParam>& Params() { return params_; }
  TParam* FindParam(const std::string& name);
  TParam& ParamByName(const std::string& name);  // throws EDatabaseError when absent

  bool CanModify() const override { return false; }

 protected:
  void InternalOpen() override;

 private:
  void ParseParams();

  std::vector<std::string> texts_[4];
  std::vector<TParam> params_;
};

}  // namespace lib
