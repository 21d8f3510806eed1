/*
 * Tests the lookup queries against a real database file holding the schema and the demo plant. It
 * compares each query's stored text per dialect, then its declared fields with the columns its
 * text returns, and finally its rows with rows picked from the same table by a C++ filter. The
 * connection is shared by the suite and its dialect decides which text a query runs, so tests
 * switch the dialect before opening a query and SetUp puts back the engine's own. The query
 * objects are built anew for each test.
 */
#include "data/LookupQueries.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/db/Errors.h"
#include "server/DemoData.h"
#include "server/Schema.h"
#include "tests/platform/db/EmbeddedFirebird.h"

namespace data {
namespace {

using db::TDialect;
using db::Variant;
using Strings = std::vector<std::string>;
using RowMap = std::map<std::string, Variant>;

// The text test indexes its expected[] array with the same counter, so both must keep this order:
// default, Oracle, MS SQL, InterBase.
constexpr TDialect kDialects[] = {TDialect::Default, TDialect::Oracle, TDialect::MSSQL, TDialect::InterBase};

const char* DialectName(TDialect d) {
  switch (d) {
    case TDialect::Default: return "default";
    case TDialect::Oracle: return "Oracle";
    case TDialect::MSSQL: return "MS SQL";
    case TDialect::InterBase: return "InterBase";
  }
  return "?";
}

// Column names are compared in upper case, whatever case the engine reports them in. The cast to
// unsigned char is needed because toupper is undefined for negative values, which bytes above 127
// can be in a plain char.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// One real database file with the schema and the demo plant, shared by the suite (nothing writes to it).
class LookupQueriesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mxt-lookup-XXXXXX").string();
    // mkdtemp writes the final name over the six X's in place, which is why the pattern is a
    // mutable string; folder_ must be taken from it only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = new std::filesystem::path(pattern);
    std::string address = (*folder_ / "lookup.db").string();
    if (dbtest::TestsOnFirebird()) {
      dbtest::PrepareEmbeddedFirebird();
      address = "firebird:" + (*folder_ / "lookup.fdb").string();
    }
    // Released into a raw static pointer because it has to outlive the individual tests;
    // TearDownTestSuite deletes it. The schema has to exist before the demo rows go in.
    conn_ = db::TSqlConnection::Open(db::DatabaseAddress::Parse(address), {}).release();
    server::CreateSchema(*conn_);
    server::FillDemoData(*conn_);
  }
  static void TearDownTestSuite() {
    // The connection is closed before its folder is removed, so the database file is no longer
    // open when it is deleted. The error_code form of remove_all reports a failure there instead
    // of throwing it.
    delete conn_;
    conn_ = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(*folder_, ignored);
    delete folder_;
  }
  // Each engine runs the texts of its own dialect: the default ones on SQLite, InterBase's on Firebird.
  static TDialect EngineDialect() { return dbtest::TestsOnFirebird() ? TDialect::InterBase : TDialect::Default; }
  // Tests leave the shared connection on whichever dialect they tried last, so each one starts
  // again from the dialect the engine can run.
  void SetUp() override { conn_->SetDialect(EngineDialect()); }

  // Finds a query by its Name property; an unknown name throws, so a misspelt case fails instead
  // of testing nothing.
  lib::TADOIBQuery& Query(const std::string& name) {
    for (auto* q : lookups_.Queries())
      if (q->Name == name) return *q;
    throw std::runtime_error("no query " + name);
  }

  // Every row of a table as column name -> stored value.
  static std::vector<RowMap> ReadTable(const std::string& table) {
    // Takes all columns and not just those a query selects, because the filters of the row cases
    // also look at columns such as IDSITINSPEC that the queries only use in their conditions.
    db::TSqlStatement stmt = conn_->Prepare("SELECT * FROM " + table);
    std::vector<RowMap> rows;
    while (stmt.Step()) {
      RowMap row;
      for (int c = 0; c < stmt.ColumnCount(); ++c) row[Upper(stmt.ColumnName(c))] = stmt.Column(c);
      rows.push_back(std::move(row));
    }
    return rows;
  }

  static inline std::filesystem::path* folder_ = nullptr;
  static inline db::TSqlConnection* conn_ = nullptr;
  // Built with each test object, which happens after SetUpTestSuite, so conn_ is already open when
  // the queries receive it.
  TLookupQueries lookups_{conn_};
};

// ---------------------------------------------------------------- texts per dialect

// A text as the query joins its stored lines.
struct TextCase {
  const char* query;
  Strings params;  // parameter names, in order of first appearance over the texts
  // Expected for each dialect whose own entry below is null.
  const char* defaultText;
  const char* oracle;     // nullptr: the query has none and runs the default text
  const char* msSql;      // nullptr: as above
  const char* interBase;  // nullptr: as above
};

// Compared character by character with the query's joined lines: spacing, line breaks and the
// missing final newline all count, so reformatting this text breaks the test.
const char* const kRespostaText = R"sql(SELECT
CDRESPINSPEC, NMRESPINSPEC, IDFAIXRESINS, VRINIFAIXRES,
VRFINFAIXRES, VRPONTRESINS
FROM
RESPOSINSPEC
WHERE
(CDINSPECAO   =  :P_CDINSPECAO)
ORDER BY
CDRESPINSPEC)sql";

// The parameter enters through PARAM, joined as a row source, and NVLSTR falls back to the column
// when it is null. A cleared P_CDARVINSPEC thus compares CDARVINSPEC with itself and lists all
// tree codes of the level, while "0101" leaves only that code.
const char* const kInspecaoText = R"sql(SELECT
CDARVINSPEC, NMINSPECAO, CDINSPECAO
FROM
INSPECAO,
PARAM(:P_CDARVINSPEC)ARVINSPEC
WHERE
(IDORIGINSPEC = 'QUA')                            AND
(CDNVINSPECAO = :P_CDNVINSPECAO)                  AND
(CDARVINSPEC  = NVLSTR(ARVINSPEC.PARAM, CDARVINSPEC)) AND
(IDSITINSPEC  = 'A')
ORDER BY
CDINSPECAO)sql";

// Same optional filter as in the inspection text: a code lists one operator, a cleared parameter
// lists all of them.
const char* const kOperadorText = R"sql(SELECT
CDOPERADOR, NMOPERADOR
FROM
OPERADOR,
PARAM(:P_CDOPERADOR)CDOPERA
WHERE
(CDOPERADOR = NVLSTR(CDOPERA.PARAM, CDOPERADOR))
ORDER BY
CDOPERADOR)sql";

// The row source has the same name as the column here: CDSETOR.PARAM is the parameter's value, and
// the bare CDSETOR is the sector's code.
const char* const kSetorText = R"sql(SELECT
CDSETOR, NMSETOR
FROM
SETOR,
PARAM(:P_CDSETOR)CDSETOR
WHERE
(CDSETOR = NVLSTR(CDSETOR.PARAM, CDSETOR))
ORDER BY
CDSETOR)sql";

// The parameter is a prefix of the tree code: "0101" with level 3 finds "0101001" but not the
// level 2 node "0101" itself, which matches the pattern and is dropped by the level condition.
const char* const kInspUltNvText = R"sql(SELECT
CDINSPECAO, NMINSPECAO, CDARVINSPEC, IDTPRESPINSP
FROM
INSPECAO
WHERE
(CDNVINSPECAO = :P_CDNVINSPECAO)         AND
(CDARVINSPEC LIKE :P_CDARVINSPEC || '%') AND
(IDORIGINSPEC = 'QUA')                   AND
(IDSITINSPEC  = 'A')
ORDER BY
CDARVINSPEC)sql";

const char* const kFornecedorText = R"sql(SELECT
CDFORNECED, IDTPIJURFORN, NRINSJURFORN, NMFANTFORN,
NMRAZSOCFORN
FROM
FORNECEDOR
ORDER BY
CDFORNECED)sql";

// A null entry and a repeated constant mean different things. qryResposta stores a text of its own
// for each dialect, equal to the default one; qryVdResposta stores only the default. Both run the
// same text everywhere, but the test also checks which dialects hold one.
const TextCase kTextCases[] = {
    {"qryResposta", {"P_CDINSPECAO"}, kRespostaText, kRespostaText, kRespostaText, kRespostaText},
    {"qryVdResposta",
     {"P_CDINSPECAO", "P_CDRESPINSPEC"},
     R"sql(SELECT
CDRESPINSPEC, NMRESPINSPEC, IDFAIXRESINS, VRINIFAIXRES,
VRFINFAIXRES, VRPONTRESINS
FROM
RESPOSINSPEC
WHERE
(CDINSPECAO   = :P_CDINSPECAO  ) AND
(CDRESPINSPEC = :P_CDRESPINSPEC))sql",
     nullptr,
     nullptr,
     nullptr},
    {"qryVdInspecao",
     {"P_CDNVINSPECAO", "P_CDARVINSPEC"},
     R"sql(SELECT
CDARVINSPEC, NMINSPECAO, CDINSPECAO,
INSPECAO.IDTPRESPINSP
FROM
INSPECAO
WHERE
(IDORIGINSPEC = 'QUA')           AND
(CDNVINSPECAO = :P_CDNVINSPECAO) AND
(CDARVINSPEC  = :P_CDARVINSPEC)  AND
(IDSITINSPEC  = 'A'))sql",
     nullptr,
     nullptr,
     nullptr},
    {"qryVdOperador",
     {"P_CDOPERADOR"},
     "SELECT\nCDOPERADOR, NMOPERADOR\nFROM\nOPERADOR\nWHERE\n(CDOPERADOR = :P_CDOPERADOR)",
     nullptr,
     nullptr,
     nullptr},
    {"qryVdSetor",
     {"P_CDSETOR"},
     "SELECT\nCDSETOR, NMSETOR\nFROM\nSETOR\nWHERE\n(CDSETOR = :P_CDSETOR)",
     nullptr,
     nullptr,
     nullptr},
    {"qryInspecao",
     {"P_CDARVINSPEC", "P_CDNVINSPECAO"},
     kInspecaoText,
     R"sql(SELECT
CDARVINSPEC, NMINSPECAO, CDINSPECAO
FROM
INSPECAO
WHERE
(IDORIGINSPEC = 'QUA')                            AND
(CDNVINSPECAO = :P_CDNVINSPECAO)                  AND
(CDARVINSPEC  = NVL(:P_CDARVINSPEC, CDARVINSPEC)) AND
(IDSITINSPEC  = 'A')
ORDER BY
CDINSPECAO)sql",
     R"sql(SELECT
CDARVINSPEC, NMINSPECAO, CDINSPECAO
FROM
INSPECAO
WHERE
(IDORIGINSPEC = 'QUA')                            AND
(CDNVINSPECAO = :P_CDNVINSPECAO)                  AND
(CDARVINSPEC  = ISNULL(:P_CDARVINSPEC, CDARVINSPEC)) AND
(IDSITINSPEC  = 'A')
ORDER BY
CDINSPECAO)sql",
     kInspecaoText},
    {"qryOperador",
     {"P_CDOPERADOR"},
     kOperadorText,
     "SELECT\nCDOPERADOR, NMOPERADOR\nFROM\nOPERADOR\nWHERE\n(CDOPERADOR = NVL(:P_CDOPERADOR, CDOPERADOR))\nORDER BY\n"
     "CDOPERADOR",
     "SELECT\nCDOPERADOR, NMOPERADOR\nFROM\nOPERADOR\nWHERE\n(CDOPERADOR = ISNULL(:P_CDOPERADOR, CDOPERADOR))\nORDER "
     "BY\n"
     "CDOPERADOR",
     kOperadorText},
    // The Oracle and MS SQL texts end with one blank line.
    {"qrySetor",
     {"P_CDSETOR"},
     kSetorText,
     "SELECT\nCDSETOR, NMSETOR\nFROM\nSETOR\nWHERE\n(CDSETOR = NVL(:P_CDSETOR, CDSETOR))\nORDER BY\nCDSETOR\n",
     "SELECT\nCDSETOR, NMSETOR\nFROM\nSETOR\nWHERE\n(CDSETOR = ISNULL(:P_CDSETOR, CDSETOR))\nORDER BY\nCDSETOR\n",
     kSetorText},
    {"qryInspUltNv",
     {"P_CDNVINSPECAO", "P_CDARVINSPEC"},
     kInspUltNvText,
     kInspUltNvText,
     R"sql(SELECT
CDINSPECAO, NMINSPECAO, CDARVINSPEC, IDTPRESPINSP
FROM
INSPECAO
WHERE
(CDNVINSPECAO = :P_CDNVINSPECAO)         AND
(CDARVINSPEC LIKE :P_CDARVINSPEC + '%') AND
(IDORIGINSPEC = 'QUA')                   AND
(IDSITINSPEC  = 'A')
ORDER BY
CDARVINSPEC)sql",
     kInspUltNvText},
    {"qryFornecedor", {}, kFornecedorText, kFornecedorText, kFornecedorText, kFornecedorText},
    {"qryVdFornecedor",
     {"P_NRINSJURFORN"},
     "SELECT\nNRINSJURFORN, NMRAZSOCFORN\nFROM\nFORNECEDOR\nWHERE\n(NRINSJURFORN = :P_NRINSJURFORN)",
     nullptr,
     nullptr,
     nullptr},
    {"qryEquipProd",
     {},
     "SELECT\nCDEQUIPPRO ,\nSGEQUIPPRO,\nNMEQUIPPRO\nFROM\nEQUIPAPROD\nORDER BY\nCDEQUIPPRO",
     nullptr,
     nullptr,
     nullptr},
    {"qryVdEquipProd",
     {"P_CDEQUIPPRO"},
     "SELECT\nCDEQUIPPRO ,\nNMEQUIPPRO\nFROM\nEQUIPAPROD\nWHERE\nCDEQUIPPRO = :P_CDEQUIPPRO",
     nullptr,
     nullptr,
     nullptr},
};

TEST_F(LookupQueriesTest, EachQueryRunsTheTextOfItsConnectionsDialectOrTheDefault) {
  // With equal counts and each case looked up by name, a query added to the module without a case
  // here is noticed.
  ASSERT_EQ(std::size(kTextCases), lookups_.Queries().size());
  for (const TextCase& c : kTextCases) {
    lib::TADOIBQuery& q = Query(c.query);
    // Each parameter is listed once, however many texts use it. For qryInspecao the order comes
    // from the default text, which names P_CDARVINSPEC first, in its FROM part; the Oracle text
    // names P_CDNVINSPECAO first.
    Strings params;
    for (const auto& p : q.Params()) params.push_back(p.Name);
    EXPECT_EQ(params, c.params) << c.query;
    const char* expected[] = {c.defaultText, c.oracle, c.msSql, c.interBase};
    for (int i = 0; i < 4; ++i) {
      // The query looks up its connection's dialect when asked for its text, so switching the
      // dialect is enough and the query need not be built again.
      conn_->SetDialect(kDialects[i]);
      EXPECT_EQ(q.ActiveText(), expected[i] ? expected[i] : c.defaultText)
          << c.query << ", " << DialectName(kDialects[i]);
      // A dialect without a text of its own holds none, so it keeps following the default text.
      EXPECT_EQ(q.Text(kDialects[i]).empty(), expected[i] == nullptr) << c.query << ", " << DialectName(kDialects[i]);
    }
  }
}

// ---------------------------------------------------------------- declared fields

// What a lookup button or pick list sees of a query.
struct FieldsCase {
  const char* query;
  const char* dataSource;  // nullptr: the query has none
  Strings shownLabels;     // visible fields' labels, in field order (the pick-list columns)
  Strings required;
};

// A query without a data source feeds no pick list, so its visible fields carry plain field names
// as labels; qryVdResposta shows none at all.
const FieldsCase kFieldsCases[] = {
    {"qryResposta", "dtsResposta", {"Código", "Nome", "Pontuação"}, {"CDRESPINSPEC"}},
    {"qryVdResposta", nullptr, {}, {"CDRESPINSPEC"}},
    {"qryVdInspecao", nullptr, {"CDARVINSPEC", "NMINSPECAO", "CDINSPECAO", "IDTPRESPINSP"}, {"CDINSPECAO"}},
    {"qryVdOperador", nullptr, {"CDOPERADOR", "NMOPERADOR"}, {"CDOPERADOR"}},
    {"qryVdSetor", nullptr, {"CDSETOR", "NMSETOR"}, {"CDSETOR"}},
    {"qryInspecao", "dtsInspecao", {"Inspeção", "Nome"}, {"CDINSPECAO"}},
    {"qryOperador", "dtsOperador", {"Código", "Nome"}, {"CDOPERADOR"}},
    {"qrySetor", "dtsSetor", {"Código", "Nome"}, {"CDSETOR"}},
    {"qryInspUltNv", "dtsinspUltNiv", {"Nome", "código"}, {"CDINSPECAO"}},
    {"qryFornecedor", "dtsFornecedor", {"Código", "Nome"}, {"CDFORNECED"}},
    {"qryVdFornecedor", nullptr, {"NRINSJURFORN", "NMRAZSOCFORN"}, {}},
    {"qryEquipProd", "dtsEquipProd", {"Código", "Sigla", "Nome"}, {"CDEQUIPPRO"}},
    {"qryVdEquipProd", nullptr, {"CDEQUIPPRO", "NMEQUIPPRO"}, {"CDEQUIPPRO"}},
};

TEST_F(LookupQueriesTest, PickListsShowTheirColumnsThroughTheirDataSources) {
  const std::vector<db::TDataSource*> sources = {
      &lookups_.dtsResposta,   &lookups_.dtsInspecao,   &lookups_.dtsOperador, &lookups_.dtsSetor,
      &lookups_.dtsinspUltNiv, &lookups_.dtsFornecedor, &lookups_.dtsEquipProd};
  for (const FieldsCase& c : kFieldsCases) {
    lib::TADOIBQuery& q = Query(c.query);
    EXPECT_FALSE(q.Active()) << c.query << " starts closed";
    // The queries must use the suite's connection itself, since its dialect selects their text.
    EXPECT_EQ(q.Connection, conn_) << c.query;
    Strings shown, required;
    for (const auto& f : q.Fields()) {
      if (f->Visible) shown.push_back(f->Label());
      if (f->Required) required.push_back(f->FieldName);
    }
    EXPECT_EQ(shown, c.shownLabels) << c.query;
    EXPECT_EQ(required, c.required) << c.query;
    // Matches by the address of the dataset, so a source wired to the wrong query is found even
    // when its name looks right.
    auto source = std::find_if(sources.begin(), sources.end(), [&](auto* ds) { return ds->DataSet() == &q; });
    if (c.dataSource == nullptr) {
      EXPECT_EQ(source, sources.end()) << c.query;
    } else {
      // Must stop the test here: the next line dereferences the iterator, which is not allowed at
      // the end of the list.
      ASSERT_NE(source, sources.end()) << c.query;
      EXPECT_EQ((*source)->Name, c.dataSource);
    }
  }
  // The window attaches its display handlers and masks to these members.
  EXPECT_EQ(&lookups_.qryFornecedorNRINSJURFORN, &lookups_.qryFornecedor.FieldByName("NRINSJURFORN"));
  // Comparing addresses shows that the member and the field found by name are one object, so a
  // handler set on the member acts on the field the query fills.
  EXPECT_EQ(&lookups_.qryRespostaVRPONTRESINS, &lookups_.qryResposta.FieldByName("VRPONTRESINS"));
  EXPECT_EQ(&lookups_.qryInspUltNvCDARVINSPEC, &lookups_.qryInspUltNv.FieldByName("CDARVINSPEC"));
  EXPECT_EQ(lookups_.qryRespostaVRPONTRESINS.DataType(), db::TFieldType::Float);
}

// A declared field that no column fills would read as null forever, and a column without a field
// would be dropped: both would hide a typo in a text or a field name.
TEST_F(LookupQueriesTest, DeclaredFieldsAreExactlyTheColumnsOfEveryRunnableText) {
  for (auto* q : lookups_.Queries()) {
    // Sets leave out the order: a text may select its columns in another order than the fields are
    // declared, as long as the names are the same.
    std::set<std::string> declared;
    for (const auto& f : q->Fields()) declared.insert(f->FieldName);
    // MS SQL texts run on no engine here (ISNULL of two arguments, '+' joining texts).
    for (TDialect d : {TDialect::Default, TDialect::Oracle}) {
      conn_->SetDialect(d);
      // Preparing is enough to learn the column names, so no parameter needs a value and no row is
      // read.
      db::TSqlStatement stmt = conn_->Prepare(q->ActiveText());
      std::set<std::string> columns;
      for (int c = 0; c < stmt.ColumnCount(); ++c) columns.insert(Upper(stmt.ColumnName(c)));
      EXPECT_EQ(columns, declared) << q->Name << ", " << DialectName(d);
    }
  }
}

// Characters of a UTF-8 text.
size_t Characters(const std::string& s) {
  // Skips UTF-8 continuation bytes, those of the form 10xxxxxx, and so counts one byte per
  // character. "Código" takes 7 bytes, as "ó" needs two, and counts as 6.
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

TEST_F(LookupQueriesTest, EveryStoredValueFitsItsDeclaredStringSize) {
  // The table each query reads, from its FROM line.
  const std::map<std::string, std::string> tables = {
      {"qryResposta", "RESPOSINSPEC"},   {"qryVdResposta", "RESPOSINSPEC"},
      {"qryVdInspecao", "INSPECAO"},     {"qryVdOperador", "OPERADOR"},
      {"qryVdSetor", "SETOR"},           {"qryInspecao", "INSPECAO"},
      {"qryOperador", "OPERADOR"},       {"qrySetor", "SETOR"},
      {"qryInspUltNv", "INSPECAO"},      {"qryFornecedor", "FORNECEDOR"},
      {"qryVdFornecedor", "FORNECEDOR"}, {"qryEquipProd", "EQUIPAPROD"},
      {"qryVdEquipProd", "EQUIPAPROD"}};
  for (auto* q : lookups_.Queries()) {
    // The lookup throws for a query that is not in the map, so a new query needs its table added
    // above.
    const auto rows = ReadTable(tables.at(q->Name));
    // An empty table would let the size checks pass without comparing a single value.
    ASSERT_FALSE(rows.empty()) << tables.at(q->Name);
    for (const auto& f : q->Fields()) {
      if (!f->IsStringType()) continue;
      for (const RowMap& row : rows) {
        const std::string value = row.at(f->FieldName).IsNull() ? "" : row.at(f->FieldName).AsString();
        // The declared size is taken in characters, not bytes; counting bytes would reject
        // accented names that fit.
        EXPECT_LE(Characters(value), static_cast<size_t>(f->Size)) << q->Name << "." << f->FieldName << ": " << value;
      }
    }
  }
}

// ---------------------------------------------------------------- rows on the demo database

// A parameter value; nullopt clears it to null.
struct ParamValue {
  const char* name;
  // Kept apart from an empty text on purpose: nullopt makes Reopen clear the parameter to null,
  // which is what switches the optional filters off.
  std::optional<std::string> value;
};

// A call of a query and the rows its caller expects, given as a filter over the table it reads.
struct RowsCase {
  const char* name;
  const char* query;
  std::vector<ParamValue> params;
  const char* table;
  // States the expected selection in C++, independently of the SQL under test, so an error in a
  // query's condition is not repeated in the expectation.
  std::function<bool(const RowMap&)> keep;
  const char* orderBy;  // column the expected rows are sorted by
  bool empty;           // the call finds nothing (else it must find something, or the case proves nothing)
};

// Null reads as empty, so filters and sorting need no null check of their own. A column the table
// does not have throws in at().
std::string Text(const RowMap& row, const char* column) {
  const Variant& v = row.at(column);
  return v.IsNull() ? "" : v.AsString();
}

// Repeats the condition shared by the inspection queries: origin QUA, active, and on the given
// level. The filter keeps the pointer and not a copy, so the level must be a string literal or
// live as long.
auto ActiveQua(const char* level) {
  return [level](const RowMap& r) {
    return Text(r, "IDORIGINSPEC") == "QUA" && Text(r, "IDSITINSPEC") == "A" && Text(r, "CDNVINSPECAO") == level;
  };
}

// The value is copied into the filter, which runs long after this call has returned; the column
// pointer is kept as it is and must point to a literal.
auto Equals(const char* column, std::string value) {
  return [column, value](const RowMap& r) { return Text(r, column) == value; };
}

auto Everything() {
  return [](const RowMap&) { return true; };
}

// Demo inspection tree (levels of 2, 2 and 3 digits): "0101" and "0101001" exist under both QUA and MAN;
// QUA "0101005" and "0302" are inactive.
const RowsCase kRowsCases[] = {
    {"every_sector_when_cleared", "qrySetor", {{"P_CDSETOR", std::nullopt}}, "SETOR", Everything(), "CDSETOR", false},
    {"one_sector_by_code", "qrySetor", {{"P_CDSETOR", "0007"}}, "SETOR", Equals("CDSETOR", "0007"), "CDSETOR", false},
    {"unknown_sector", "qrySetor", {{"P_CDSETOR", "9999"}}, "SETOR", Equals("CDSETOR", "9999"), "CDSETOR", true},
    {"every_operator_when_cleared",
     "qryOperador",
     {{"P_CDOPERADOR", std::nullopt}},
     "OPERADOR",
     Everything(),
     "CDOPERADOR",
     false},
    {"one_operator_by_code",
     "qryOperador",
     {{"P_CDOPERADOR", "000000000003"}},
     "OPERADOR",
     Equals("CDOPERADOR", "000000000003"),
     "CDOPERADOR",
     false},
    {"level_inspections_when_tree_cleared",
     "qryInspecao",
     {{"P_CDARVINSPEC", std::nullopt}, {"P_CDNVINSPECAO", "2"}},
     "INSPECAO",
     ActiveQua("2"),
     "CDINSPECAO",
     false},
    {"one_inspection_by_tree_code",
     "qryInspecao",
     {{"P_CDARVINSPEC", "0101"}, {"P_CDNVINSPECAO", "2"}},
     "INSPECAO",
     [](const RowMap& r) { return ActiveQua("2")(r) && Text(r, "CDARVINSPEC") == "0101"; },
     "CDINSPECAO",
     false},
    {"inactive_inspection_not_listed",
     "qryInspecao",
     {{"P_CDARVINSPEC", "0302"}, {"P_CDNVINSPECAO", "2"}},
     "INSPECAO",
     [](const RowMap&) { return false; },
     "CDINSPECAO",
     true},
    {"last_level_under_prefix",
     "qryInspUltNv",
     {{"P_CDNVINSPECAO", "3"}, {"P_CDARVINSPEC", "0101"}},
     "INSPECAO",
     [](const RowMap& r) { return ActiveQua("3")(r) && Text(r, "CDARVINSPEC").rfind("0101", 0) == 0; },
     "CDARVINSPEC",
     false},
    {"last_level_under_short_prefix",
     "qryInspUltNv",
     {{"P_CDNVINSPECAO", "3"}, {"P_CDARVINSPEC", "02"}},
     "INSPECAO",
     [](const RowMap& r) { return ActiveQua("3")(r) && Text(r, "CDARVINSPEC").rfind("02", 0) == 0; },
     "CDARVINSPEC",
     false},
    {"prefix_at_its_own_level",
     "qryInspUltNv",
     {{"P_CDNVINSPECAO", "2"}, {"P_CDARVINSPEC", "03"}},
     "INSPECAO",
     [](const RowMap& r) { return ActiveQua("2")(r) && Text(r, "CDARVINSPEC").rfind("03", 0) == 0; },
     "CDARVINSPEC",
     false},
    {"active_qua_inspection_by_level_and_code",
     "qryVdInspecao",
     {{"P_CDNVINSPECAO", "3"}, {"P_CDARVINSPEC", "0101001"}},
     "INSPECAO",
     [](const RowMap& r) { return ActiveQua("3")(r) && Text(r, "CDARVINSPEC") == "0101001"; },
     "CDINSPECAO",
     false},
    {"inactive_inspection_not_found",
     "qryVdInspecao",
     {{"P_CDNVINSPECAO", "3"}, {"P_CDARVINSPEC", "0101005"}},
     "INSPECAO",
     [](const RowMap&) { return false; },
     "CDINSPECAO",
     true},
    {"inspection_of_another_level_not_found",
     "qryVdInspecao",
     {{"P_CDNVINSPECAO", "2"}, {"P_CDARVINSPEC", "0101001"}},
     "INSPECAO",
     [](const RowMap&) { return false; },
     "CDINSPECAO",
     true},
    {"answers_of_one_inspection",
     "qryResposta",
     {{"P_CDINSPECAO", "000003"}},
     "RESPOSINSPEC",
     Equals("CDINSPECAO", "000003"),
     "CDRESPINSPEC",
     false},
    {"one_answer_of_one_inspection",
     "qryVdResposta",
     {{"P_CDINSPECAO", "000003"}, {"P_CDRESPINSPEC", "00002"}},
     "RESPOSINSPEC",
     [](const RowMap& r) { return Text(r, "CDINSPECAO") == "000003" && Text(r, "CDRESPINSPEC") == "00002"; },
     "CDRESPINSPEC",
     false},
    {"answer_of_another_inspection_not_found",
     "qryVdResposta",
     {{"P_CDINSPECAO", "000001"}, {"P_CDRESPINSPEC", "00002"}},
     "RESPOSINSPEC",
     [](const RowMap&) { return false; },
     "CDRESPINSPEC",
     true},
    {"one_operator",
     "qryVdOperador",
     {{"P_CDOPERADOR", "000000000002"}},
     "OPERADOR",
     Equals("CDOPERADOR", "000000000002"),
     "CDOPERADOR",
     false},
    {"unknown_operator",
     "qryVdOperador",
     {{"P_CDOPERADOR", "999"}},
     "OPERADOR",
     Equals("CDOPERADOR", "999"),
     "CDOPERADOR",
     true},
    {"one_sector", "qryVdSetor", {{"P_CDSETOR", "0005"}}, "SETOR", Equals("CDSETOR", "0005"), "CDSETOR", false},
    {"unknown_sector_code", "qryVdSetor", {{"P_CDSETOR", "05"}}, "SETOR", Equals("CDSETOR", "05"), "CDSETOR", true},
    {"every_supplier", "qryFornecedor", {}, "FORNECEDOR", Everything(), "CDFORNECED", false},
    {"unknown_registration_number",
     "qryVdFornecedor",
     {{"P_NRINSJURFORN", "00000000000000"}},
     "FORNECEDOR",
     Equals("NRINSJURFORN", "00000000000000"),
     "NRINSJURFORN",
     true},
    {"every_equipment", "qryEquipProd", {}, "EQUIPAPROD", Everything(), "CDEQUIPPRO", false},
    {"one_equipment",
     "qryVdEquipProd",
     {{"P_CDEQUIPPRO", "0000000004"}},
     "EQUIPAPROD",
     Equals("CDEQUIPPRO", "0000000004"),
     "CDEQUIPPRO",
     false},
    {"unknown_equipment",
     "qryVdEquipProd",
     {{"P_CDEQUIPPRO", "4"}},
     "EQUIPAPROD",
     Equals("CDEQUIPPRO", "4"),
     "CDEQUIPPRO",
     true},
};

// A value as the query's field holds it, in a form both sides can compare.
std::string Canonical(const Variant& v, db::TFieldType type) {
  // The marker keeps a null apart from a stored empty text, which would otherwise look the same in
  // the comparison.
  if (v.IsNull()) return "<null>";
  // Both sides are formatted with six decimals, so a number the table gives as integer 20 and the
  // field gives as 20.0 both become "20.000000".
  if (type == db::TFieldType::Float) return std::to_string(v.AsFloat());
  return v.AsString();
}

using Table = std::vector<Strings>;

// Reads every field, hidden ones included, in declared order, which is the order the expected rows
// are built in. It leaves the query standing past its last row.
Table QueryRows(lib::TADOIBQuery& q) {
  Table rows;
  for (q.First(); !q.Eof(); q.Next()) {
    Strings row;
    for (const auto& f : q.Fields()) row.push_back(Canonical(f->Value(), f->DataType()));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Closes first, so that the next Open runs with the new values and the current dialect. A
// parameter missing from the list is not touched and keeps the value of the previous call.
void Reopen(lib::TADOIBQuery& q, const std::vector<ParamValue>& params) {
  q.Close();
  for (const ParamValue& p : params) {
    if (p.value) q.ParamByName(p.name).SetAsString(*p.value);
    else q.ParamByName(p.name).Clear();
  }
  q.Open();
}

TEST_F(LookupQueriesTest, EveryRunnableTextGivesTheRowsItsCallerExpects) {
  for (const RowsCase& c : kRowsCases) {
    lib::TADOIBQuery& q = Query(c.query);
    // Both sides come from the same database: the table is read whole and filtered here, and the
    // query has to arrive at the same rows by its own conditions.
    std::vector<RowMap> source = ReadTable(c.table);
    std::vector<RowMap> kept;
    std::copy_if(source.begin(), source.end(), std::back_inserter(kept), c.keep);
    // The queries promise an order, so the expected rows are sorted as well. For
    // last_level_under_prefix that means the active QUA rows of level 3 starting with "0101", by
    // tree code; the inactive "0101005" has already been filtered out.
    std::stable_sort(kept.begin(), kept.end(),
                     [&](const RowMap& a, const RowMap& b) { return Text(a, c.orderBy) < Text(b, c.orderBy); });
    Table expected;
    for (const RowMap& r : kept) {
      Strings row;
      // An empty stored text reads as null, as the query gives it.
      for (const auto& f : q.Fields()) {
        // Looked up by field name, so the expected row follows the order of the query's fields and
        // not that of the table's columns.
        const Variant& v = r.at(f->FieldName);
        row.push_back(f->IsStringType() && !v.IsNull() && v.AsString().empty() ? "<null>"
                                                                               : Canonical(v, f->DataType()));
      }
      expected.push_back(std::move(row));
    }
    // Checks the case before the query: once the demo data has changed, a case meant to find rows
    // would compare nothing with nothing.
    ASSERT_EQ(expected.empty(), c.empty) << c.name << ": the demo data no longer holds this case";

    // On SQLite the Oracle texts run too (NVL is registered), MS SQL's only where it follows the
    // default text; on Firebird the InterBase texts, verbatim.
    std::vector<TDialect> dialects = {TDialect::InterBase};
    // On SQLite qryVdSetor, which has no MS SQL text, therefore runs under four dialects and
    // qrySetor under three; on Firebird each runs once.
    if (!dbtest::TestsOnFirebird()) {
      dialects.insert(dialects.end(), {TDialect::Default, TDialect::Oracle});
      if (q.Text(TDialect::MSSQL).empty()) dialects.push_back(TDialect::MSSQL);
    }
    for (TDialect d : dialects) {
      // Has to come before Reopen, because the dialect at the time of opening selects the text
      // that runs.
      conn_->SetDialect(d);
      Reopen(q, c.params);
      EXPECT_EQ(q.IsEmpty(), c.empty) << c.name << ", " << DialectName(d);
      // Compares values and row order together, so a lost ORDER BY shows up even when the right
      // rows are found.
      EXPECT_EQ(QueryRows(q), expected) << c.name << ", " << DialectName(d);
    }
  }
}

TEST_F(LookupQueriesTest, ValidationQueriesFillEveryFieldTheCallerReads) {
  auto& vdInspecao = lookups_.qryVdInspecao;
  Reopen(vdInspecao, {{"P_CDNVINSPECAO", "3"}, {"P_CDARVINSPEC", "0101001"}});
  // The tree code "0101001" exists under both QUA and MAN, so a second row here would mean that
  // the origin condition is gone.
  ASSERT_EQ(vdInspecao.RecordCount(), 1) << "the MAN inspection of the same tree code is not found";
  EXPECT_EQ(lookups_.qryVdInspecaoIDTPRESPINSP.AsString(), "VALR") << "the qualified column fills its field";
  EXPECT_EQ(lookups_.qryVdInspecaoNMINSPECAO.AsString(), "Umidade (%)");

  const auto suppliers = conn_->Query("SELECT NRINSJURFORN, NMRAZSOCFORN FROM FORNECEDOR ORDER BY CDFORNECED");
  ASSERT_FALSE(suppliers.empty());
  // Uses a registration number read from the table, so the test depends on no particular supplier
  // of the demo data.
  Reopen(lookups_.qryVdFornecedor, {{"P_NRINSJURFORN", suppliers.back()[0].AsString()}});
  EXPECT_EQ(lookups_.qryVdFornecedor.FieldByName("NMRAZSOCFORN").AsString(), suppliers.back()[1].AsString());

  // Answers carry their range and score as numbers for the evaluation.
  Reopen(lookups_.qryResposta, {{"P_CDINSPECAO", lookups_.qryVdInspecaoCDINSPECAO.AsString()}});
  ASSERT_FALSE(lookups_.qryResposta.IsEmpty());
  // The type is checked and not just the value: a range limit read as text could still convert to
  // the right number.
  EXPECT_EQ(lookups_.qryRespostaVRINIFAIXRES.Value().Type(), db::VarType::Float);
  // Rows come ordered by answer code: the first answer of this inspection scores 0 and the last
  // one scores above it.
  EXPECT_EQ(lookups_.qryRespostaVRPONTRESINS.AsFloat(), 0.0);
  lookups_.qryResposta.Last();
  EXPECT_GT(lookups_.qryRespostaVRPONTRESINS.AsFloat(), 0.0);
}

TEST_F(LookupQueriesTest, ADatabaseWithoutTheTablesFailsTheOpenAndLeavesTheQueryClosed) {
  // A new SQLite file without any tables, also when the suite runs on Firebird. It lies in the
  // suite's folder and is removed with it.
  auto bare = db::TSqlConnection::OpenSqlite((*folder_ / "bare.db").string());
  TLookupQueries lookups(bare.get());
  // Gives the parameter its null explicitly, so that the missing table is what makes the open
  // fail.
  lookups.qrySetor.ParamByName("P_CDSETOR").Clear();
  EXPECT_THROW(lookups.qrySetor.Open(), db::EDatabaseError);
  EXPECT_FALSE(lookups.qrySetor.Active());
}

}  // namespace
}  // namespace data
