/*
 * Holds the SQL texts of the reference queries and builds the query objects that run them. The
 * constructor first ties each query to the connection and declares its fields, then its body loads
 * the texts; running a query is left to the caller, who sets the parameters and opens it. Where a
 * filter is optional, the text differs by dialect, but the columns stay the same because the
 * fields are declared once for all dialects. The texts are vectors built at program start, so no
 * object of this class may be created during another source file's static initialisation.
 */
#include "data/LookupQueries.h"

#include <string>

#include "data/FieldDeclaration.h"

namespace data {

namespace {

using db::TDialect;
using Lines = std::vector<std::string>;

// Sets one text for every dialect.
void SetAllDialects(lib::TADOIBQuery& query, const Lines& lines) {
  // Fills all four slots and overwrites what they held, so a text meant for one dialect has to be
  // set after this call.
  for (TDialect d : {TDialect::Default, TDialect::Oracle, TDialect::MSSQL, TDialect::InterBase})
    query.SetText(d, lines);
}

// ---- statement texts, as stored line by line (the stored leading blanks left out)

const Lines kResposta = {
    "SELECT",
    "CDRESPINSPEC, NMRESPINSPEC, IDFAIXRESINS, VRINIFAIXRES,",
    "VRFINFAIXRES, VRPONTRESINS",
    "FROM",
    "RESPOSINSPEC",
    "WHERE",
    "(CDINSPECAO   =  :P_CDINSPECAO)",
    "ORDER BY",
    "CDRESPINSPEC",
};

// Reads the same columns as kResposta but adds the answer code to the condition. The inspection
// code is still needed, since an equal answer code under another inspection could match otherwise.
const Lines kVdResposta = {
    "SELECT",
    "CDRESPINSPEC, NMRESPINSPEC, IDFAIXRESINS, VRINIFAIXRES,",
    "VRFINFAIXRES, VRPONTRESINS",
    "FROM",
    "RESPOSINSPEC",
    "WHERE",
    "(CDINSPECAO   = :P_CDINSPECAO  ) AND",
    "(CDRESPINSPEC = :P_CDRESPINSPEC)",
};

// The tree code is compared whole, not as a prefix, and the level must agree as well. An
// inspection that exists but has another status or origin gives an empty result, just like an
// unknown code.
const Lines kVdInspecao = {
    "SELECT",
    "CDARVINSPEC, NMINSPECAO, CDINSPECAO,",
    "INSPECAO.IDTPRESPINSP",
    "FROM",
    "INSPECAO",
    "WHERE",
    "(IDORIGINSPEC = 'QUA')           AND",
    "(CDNVINSPECAO = :P_CDNVINSPECAO) AND",
    "(CDARVINSPEC  = :P_CDARVINSPEC)  AND",
    "(IDSITINSPEC  = 'A')",
};

// A plain comparison: with a null parameter it is never true, so no row comes back. This differs
// from kOperador, where null means all operators.
const Lines kVdOperador = {
    "SELECT", "CDOPERADOR, NMOPERADOR", "FROM", "OPERADOR", "WHERE", "(CDOPERADOR = :P_CDOPERADOR)",
};

// Follows the same rule as kVdOperador: a null code finds nothing. There is no status condition,
// so any sector can be found.
const Lines kVdSetor = {
    "SELECT", "CDSETOR, NMSETOR", "FROM", "SETOR", "WHERE", "(CDSETOR = :P_CDSETOR)",
};

// The parameter goes through the PARAM procedure, joined as if it were a table, and comes back as
// the column ARVINSPEC.PARAM. NVLSTR then puts the row's own tree code in place of a null, so the
// condition compares the column with itself and filters nothing out. With 0102 as the parameter,
// only rows with tree code 0102 remain.
const Lines kInspecao = {
    "SELECT",
    "CDARVINSPEC, NMINSPECAO, CDINSPECAO",
    "FROM",
    "INSPECAO,",
    "PARAM(:P_CDARVINSPEC)ARVINSPEC",
    "WHERE",
    "(IDORIGINSPEC = 'QUA')                            AND",
    "(CDNVINSPECAO = :P_CDNVINSPECAO)                  AND",
    "(CDARVINSPEC  = NVLSTR(ARVINSPEC.PARAM, CDARVINSPEC)) AND",
    "(IDSITINSPEC  = 'A')",
    "ORDER BY",
    "CDINSPECAO",
};

// NVL does the work of the procedure join here: a null parameter is replaced by the row's own
// CDARVINSPEC. A row whose tree code is itself null is still left out, because null is not equal
// to null in SQL.
const Lines kInspecaoOracle = {
    "SELECT",
    "CDARVINSPEC, NMINSPECAO, CDINSPECAO",
    "FROM",
    "INSPECAO",
    "WHERE",
    "(IDORIGINSPEC = 'QUA')                            AND",
    "(CDNVINSPECAO = :P_CDNVINSPECAO)                  AND",
    "(CDARVINSPEC  = NVL(:P_CDARVINSPEC, CDARVINSPEC)) AND",
    "(IDSITINSPEC  = 'A')",
    "ORDER BY",
    "CDINSPECAO",
};

// The same statement with ISNULL, the SQL Server function for this substitution. A change to the
// columns, conditions or order belongs in all three variants, or the result would depend on the
// database.
const Lines kInspecaoMSSQL = {
    "SELECT",
    "CDARVINSPEC, NMINSPECAO, CDINSPECAO",
    "FROM",
    "INSPECAO",
    "WHERE",
    "(IDORIGINSPEC = 'QUA')                            AND",
    "(CDNVINSPECAO = :P_CDNVINSPECAO)                  AND",
    "(CDARVINSPEC  = ISNULL(:P_CDARVINSPEC, CDARVINSPEC)) AND",
    "(IDSITINSPEC  = 'A')",
    "ORDER BY",
    "CDINSPECAO",
};

// Uses the same optional filter as kInspecao. The procedure's alias CDOPERA differs from the
// column name, so CDOPERADOR in the condition means the table's column.
const Lines kOperador = {
    "SELECT",
    "CDOPERADOR, NMOPERADOR",
    "FROM",
    "OPERADOR,",
    "PARAM(:P_CDOPERADOR)CDOPERA",
    "WHERE",
    "(CDOPERADOR = NVLSTR(CDOPERA.PARAM, CDOPERADOR))",
    "ORDER BY",
    "CDOPERADOR",
};

// The strings are laid out in pairs for reading, but each one is still a separate line of the
// statement.
const Lines kOperadorOracle = {
    "SELECT",   "CDOPERADOR, NMOPERADOR",
    "FROM",     "OPERADOR",
    "WHERE",    "(CDOPERADOR = NVL(:P_CDOPERADOR, CDOPERADOR))",
    "ORDER BY", "CDOPERADOR",
};

// A null parameter makes the condition CDOPERADOR = CDOPERADOR, which holds for each operator with
// a code; a given code leaves just that operator.
const Lines kOperadorMSSQL = {
    "SELECT",   "CDOPERADOR, NMOPERADOR",
    "FROM",     "OPERADOR",
    "WHERE",    "(CDOPERADOR = ISNULL(:P_CDOPERADOR, CDOPERADOR))",
    "ORDER BY", "CDOPERADOR",
};

// The procedure's alias is the column's name: CDSETOR.PARAM is the procedure's column.
const Lines kSetor = {
    "SELECT",
    "CDSETOR, NMSETOR",
    "FROM",
    "SETOR,",
    "PARAM(:P_CDSETOR)CDSETOR",
    "WHERE",
    "(CDSETOR = NVLSTR(CDSETOR.PARAM, CDSETOR))",
    "ORDER BY",
    "CDSETOR",
};

// No procedure is joined here, so CDSETOR can mean only the table's column.
const Lines kSetorOracle = {
    "SELECT",   "CDSETOR, NMSETOR", "FROM", "SETOR", "WHERE", "(CDSETOR = NVL(:P_CDSETOR, CDSETOR))",
    "ORDER BY", "CDSETOR",          "",
};

// Differs from the Oracle text in the null function alone; keep the two in step.
const Lines kSetorMSSQL = {
    "SELECT",   "CDSETOR, NMSETOR", "FROM", "SETOR", "WHERE", "(CDSETOR = ISNULL(:P_CDSETOR, CDSETOR))",
    "ORDER BY", "CDSETOR",          "",
};

// Finds inspections below a node of the tree. The parameter gets a percent sign appended: 01
// becomes 01%, which matches 0102 and 010203, and the level condition then keeps those of the
// requested level. Sorting by tree code puts entries of the same branch next to each other.
const Lines kInspUltNv = {
    "SELECT",
    "CDINSPECAO, NMINSPECAO, CDARVINSPEC, IDTPRESPINSP",
    "FROM",
    "INSPECAO",
    "WHERE",
    "(CDNVINSPECAO = :P_CDNVINSPECAO)         AND",
    "(CDARVINSPEC LIKE :P_CDARVINSPEC || '%') AND",
    "(IDORIGINSPEC = 'QUA')                   AND",
    "(IDSITINSPEC  = 'A')",
    "ORDER BY",
    "CDARVINSPEC",
};

// SQL Server joins strings with a plus sign, the one difference from kInspUltNv.
const Lines kInspUltNvMSSQL = {
    "SELECT",
    "CDINSPECAO, NMINSPECAO, CDARVINSPEC, IDTPRESPINSP",
    "FROM",
    "INSPECAO",
    "WHERE",
    "(CDNVINSPECAO = :P_CDNVINSPECAO)         AND",
    "(CDARVINSPEC LIKE :P_CDARVINSPEC + '%') AND",
    "(IDORIGINSPEC = 'QUA')                   AND",
    "(IDSITINSPEC  = 'A')",
    "ORDER BY",
    "CDARVINSPEC",
};

// Has no parameter and no condition, so opening it reads the whole table.
const Lines kFornecedor = {
    "SELECT",       "CDFORNECED, IDTPIJURFORN, NRINSJURFORN, NMFANTFORN,",
    "NMRAZSOCFORN", "FROM",
    "FORNECEDOR",   "ORDER BY",
    "CDFORNECED",
};

// Searches by NRINSJURFORN, the column that qryFornecedor shows as its code, and not by
// CDFORNECED, which is hidden in that list.
const Lines kVdFornecedor = {
    "SELECT", "NRINSJURFORN, NMRAZSOCFORN", "FROM", "FORNECEDOR", "WHERE", "(NRINSJURFORN = :P_NRINSJURFORN)",
};

// The commas close the column lines, so a column added after NMEQUIPPRO needs a comma on the line
// before it.
const Lines kEquipProd = {
    "SELECT", "CDEQUIPPRO ,", "SGEQUIPPRO,", "NMEQUIPPRO", "FROM", "EQUIPAPROD", "ORDER BY", "CDEQUIPPRO",
};

// Leaves out SGEQUIPPRO, and qryVdEquipProd accordingly declares no field for it. Columns and
// declared fields have to be changed together.
const Lines kVdEquipProd = {
    "SELECT", "CDEQUIPPRO ,", "NMEQUIPPRO", "FROM", "EQUIPAPROD", "WHERE", "CDEQUIPPRO = :P_CDEQUIPPRO",
};

}  // namespace

// Each field is declared as its reference member is bound, so the member order is the field order.
TLookupQueries::TLookupQueries(db::TSqlConnection* connection)
    : qryResposta("qryResposta", connection),
      qryRespostaCDRESPINSPEC(StringField(qryResposta, "CDRESPINSPEC", 5, "Código", kShown | kRequired)),
      qryRespostaNMRESPINSPEC(StringField(qryResposta, "NMRESPINSPEC", 50, "Nome", kShown)),
      qryRespostaVRPONTRESINS(FloatField(qryResposta, "VRPONTRESINS", "Pontuação", kShown)),
      qryRespostaIDFAIXRESINS(StringField(qryResposta, "IDFAIXRESINS", 1, "Pontuação", kHidden)),
      qryRespostaVRINIFAIXRES(FloatField(qryResposta, "VRINIFAIXRES", "", kHidden)),
      qryRespostaVRFINFAIXRES(FloatField(qryResposta, "VRFINFAIXRES", "", kHidden)),
      dtsResposta("dtsResposta", &qryResposta),

      qryVdResposta("qryVdResposta", connection),
      qryVdRespostaCDRESPINSPEC(StringField(qryVdResposta, "CDRESPINSPEC", 5, "", kHidden | kRequired)),
      qryVdRespostaNMRESPINSPEC(StringField(qryVdResposta, "NMRESPINSPEC", 50, "", kHidden)),
      qryVdRespostaIDFAIXRESINS(StringField(qryVdResposta, "IDFAIXRESINS", 1, "", kHidden)),
      qryVdRespostaVRINIFAIXRES(FloatField(qryVdResposta, "VRINIFAIXRES", "", kHidden)),
      qryVdRespostaVRFINFAIXRES(FloatField(qryVdResposta, "VRFINFAIXRES", "", kHidden)),
      qryVdRespostaVRPONTRESINS(FloatField(qryVdResposta, "VRPONTRESINS", "", kHidden)),

      qryVdInspecao("qryVdInspecao", connection),
      qryVdInspecaoCDARVINSPEC(StringField(qryVdInspecao, "CDARVINSPEC", 10, "", kShown)),
      qryVdInspecaoNMINSPECAO(StringField(qryVdInspecao, "NMINSPECAO", 200, "", kShown)),
      qryVdInspecaoCDINSPECAO(StringField(qryVdInspecao, "CDINSPECAO", 10, "", kShown | kRequired)),
      qryVdInspecaoIDTPRESPINSP(StringField(qryVdInspecao, "IDTPRESPINSP", 4, "", kShown)),

      qryVdOperador("qryVdOperador", connection),
      qryVdOperadorCDOPERADOR(StringField(qryVdOperador, "CDOPERADOR", 12, "", kShown | kRequired)),
      qryVdOperadorNMOPERADOR(StringField(qryVdOperador, "NMOPERADOR", 40, "", kShown)),

      qryVdSetor("qryVdSetor", connection),
      qryVdSetorCDSETOR(StringField(qryVdSetor, "CDSETOR", 4, "", kShown | kRequired)),
      qryVdSetorNMSETOR(StringField(qryVdSetor, "NMSETOR", 30, "", kShown)),

      qryInspecao("qryInspecao", connection),
      qryInspecaoCDARVINSPEC(StringField(qryInspecao, "CDARVINSPEC", 10, "Inspeção", kShown)),
      qryInspecaoNMINSPECAO(StringField(qryInspecao, "NMINSPECAO", 200, "Nome", kShown)),
      qryInspecaoCDINSPECAO(StringField(qryInspecao, "CDINSPECAO", 10, "Código", kHidden | kRequired)),
      dtsInspecao("dtsInspecao", &qryInspecao),

      qryOperador("qryOperador", connection),
      qryOperadorCDOPERADOR(StringField(qryOperador, "CDOPERADOR", 12, "Código", kShown | kRequired)),
      qryOperadorNMOPERADOR(StringField(qryOperador, "NMOPERADOR", 40, "Nome", kShown)),
      dtsOperador("dtsOperador", &qryOperador),

      qrySetor("qrySetor", connection),
      qrySetorCDSETOR(StringField(qrySetor, "CDSETOR", 4, "Código", kShown | kRequired)),
      qrySetorNMSETOR(StringField(qrySetor, "NMSETOR", 30, "Nome", kShown)),
      dtsSetor("dtsSetor", &qrySetor),

      qryInspUltNv("qryInspUltNv", connection),
      qryInspUltNvCDINSPECAO(StringField(qryInspUltNv, "CDINSPECAO", 10, "", kHidden | kRequired)),
      qryInspUltNvNMINSPECAO(StringField(qryInspUltNv, "NMINSPECAO", 200, "Nome", kShown)),
      qryInspUltNvCDARVINSPEC(StringField(qryInspUltNv, "CDARVINSPEC", 10, "código", kShown)),
      qryInspUltNvIDTPRESPINSP(StringField(qryInspUltNv, "IDTPRESPINSP", 4, "", kHidden)),
      dtsinspUltNiv("dtsinspUltNiv", &qryInspUltNv),

      qryFornecedor("qryFornecedor", connection),
      qryFornecedorCDFORNECED(StringField(qryFornecedor, "CDFORNECED", 21, "", kHidden | kRequired)),
      qryFornecedorNMFANTFORN(StringField(qryFornecedor, "NMFANTFORN", 40, "", kHidden)),
      qryFornecedorIDTPIJURFORN(StringField(qryFornecedor, "IDTPIJURFORN", 1, "", kHidden)),
      qryFornecedorNRINSJURFORN(StringField(qryFornecedor, "NRINSJURFORN", 20, "Código", kShown)),
      qryFornecedorNMRAZSOCFORN(StringField(qryFornecedor, "NMRAZSOCFORN", 40, "Nome", kShown)),
      dtsFornecedor("dtsFornecedor", &qryFornecedor),

      qryVdFornecedor("qryVdFornecedor", connection),
      qryVdFornecedorNRINSJURFORN(StringField(qryVdFornecedor, "NRINSJURFORN", 20, "", kShown)),
      qryVdFornecedorNMRAZSOCFORN(StringField(qryVdFornecedor, "NMRAZSOCFORN", 40, "", kShown)),

      qryEquipProd("qryEquipProd", connection),
      qryEquipProdCDEQUIPPRO(StringField(qryEquipProd, "CDEQUIPPRO", 10, "Código", kShown | kRequired)),
      qryEquipProdSGEQUIPPRO(StringField(qryEquipProd, "SGEQUIPPRO", 10, "Sigla", kShown)),
      qryEquipProdNMEQUIPPRO(StringField(qryEquipProd, "NMEQUIPPRO", 40, "Nome", kShown)),
      dtsEquipProd("dtsEquipProd", &qryEquipProd),

      qryVdEquipProd("qryVdEquipProd", connection),
      qryVdEquipProdCDEQUIPPRO(StringField(qryVdEquipProd, "CDEQUIPPRO", 10, "", kShown | kRequired)),
      qryVdEquipProdNMEQUIPPRO(StringField(qryVdEquipProd, "NMEQUIPPRO", 40, "", kShown)) {
  // By now all queries exist with their fields, so the body only has to hand over texts. This
  // statement uses no null function or string joining, so one text serves the four dialects.
  SetAllDialects(qryResposta, kResposta);
  // These single-row statements contain plain comparisons and are set once, without naming a
  // dialect.
  qryVdResposta.SetSQL(kVdResposta);
  qryVdInspecao.SetSQL(kVdInspecao);
  qryVdOperador.SetSQL(kVdOperador);
  qryVdSetor.SetSQL(kVdSetor);

  // Default and InterBase share the text that calls PARAM and NVLSTR, so the Default slot also
  // needs a database that has both.
  qryInspecao.SetText(TDialect::Default, kInspecao);
  qryInspecao.SetText(TDialect::InterBase, kInspecao);
  qryInspecao.SetText(TDialect::Oracle, kInspecaoOracle);
  qryInspecao.SetText(TDialect::MSSQL, kInspecaoMSSQL);

  // The same split as for qryInspecao: four slots filled from three texts.
  qryOperador.SetText(TDialect::Default, kOperador);
  qryOperador.SetText(TDialect::InterBase, kOperador);
  qryOperador.SetText(TDialect::Oracle, kOperadorOracle);
  qryOperador.SetText(TDialect::MSSQL, kOperadorMSSQL);

  // Here too the Oracle and SQL Server slots get texts that do without the procedure.
  qrySetor.SetText(TDialect::Default, kSetor);
  qrySetor.SetText(TDialect::InterBase, kSetor);
  qrySetor.SetText(TDialect::Oracle, kSetorOracle);
  qrySetor.SetText(TDialect::MSSQL, kSetorMSSQL);

  // The order of these two calls matters: the first puts the || form into all four slots, the
  // second replaces the SQL Server one with the + form. Swapped, SQL Server would be left with the
  // || form.
  SetAllDialects(qryInspUltNv, kInspUltNv);
  qryInspUltNv.SetText(TDialect::MSSQL, kInspUltNvMSSQL);

  // With no parameter to treat as optional, the text needs no variants.
  SetAllDialects(qryFornecedor, kFornecedor);
  qryVdFornecedor.SetSQL(kVdFornecedor);
  qryEquipProd.SetSQL(kEquipProd);
  qryVdEquipProd.SetSQL(kVdEquipProd);
}

// The queries remain members of this object, so the pointers must not be deleted or kept beyond
// its life. A query added to the class has to be listed here by hand.
std::vector<lib::TADOIBQuery*> TLookupQueries::Queries() {
  return {&qryResposta, &qryVdResposta, &qryVdInspecao, &qryVdOperador,   &qryVdSetor,   &qryInspecao,   &qryOperador,
          &qrySetor,    &qryInspUltNv,  &qryFornecedor, &qryVdFornecedor, &qryEquipProd, &qryVdEquipProd};
}

}  // namespace data
