#include "server/Schema.h"

#include <regex>
#include <string>

#include "platform/db/Errors.h"
#include "server/FirebirdSchema.h"

namespace server {

namespace {

// The trail numbers its lines by the rowid alone: it refuses every delete, so the highest number
// plus one never repeats one, and AUTOINCREMENT would write its sequence's page on every call.
constexpr const char* kTrailTable = R"(CREATE TABLE IF NOT EXISTS HISTORICO (
  NRHISTORICO   INTEGER PRIMARY KEY,
  DTHISTORICO   REAL NOT NULL,
  CDOPERADOR    TEXT NOT NULL,
  NMOPERACAO    TEXT NOT NULL,
  IDACAO        TEXT NOT NULL CHECK (IDACAO IN ('I', 'A', 'E')),
  NMTABELA      TEXT NOT NULL,
  DSCHAVE       TEXT NOT NULL,
  CDFILIAL      TEXT,
  NRAUDITORIA   TEXT,
  NMCOLUNA      TEXT NOT NULL,
  VRANTERIOR,
  VRNOVO
))";

// Moments are REAL day counts (days since 1899-12-30, time of day as the fraction). Codes are TEXT as the
// module types them (zero-padded where the module pads them). docs/schema.md tells every column.
const char* const kTables[] = {
    R"(CREATE TABLE IF NOT EXISTS VERSAOESQUEMA (
  NRVERSAO      INTEGER NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS FILIAL (
  CDFILIAL      TEXT PRIMARY KEY,
  NMFILIAL      TEXT NOT NULL,
  NMRAZSOCFILI  TEXT,
  NRINSJURFILI  TEXT,
  NMCIDADE      TEXT,
  SGESTADO      TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS SEQAUDITORIA (
  CDFILIAL      TEXT PRIMARY KEY REFERENCES FILIAL(CDFILIAL),
  NRULTAUDIT    INTEGER NOT NULL DEFAULT 0
))",
    R"(CREATE TABLE IF NOT EXISTS OPERADOR (
  CDOPERADOR    TEXT PRIMARY KEY,
  NMOPERADOR    TEXT NOT NULL,
  CDFILIAL      TEXT REFERENCES FILIAL(CDFILIAL),
  IDSITOPER     TEXT NOT NULL DEFAULT 'A',
  DSSENHAOPER   TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS DIREITO (
  CDDIREITO     TEXT PRIMARY KEY,
  NMDIREITO     TEXT NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS OPERDIREITO (
  CDOPERADOR    TEXT NOT NULL REFERENCES OPERADOR(CDOPERADOR) ON DELETE CASCADE,
  CDDIREITO     TEXT NOT NULL REFERENCES DIREITO(CDDIREITO),
  PRIMARY KEY (CDOPERADOR, CDDIREITO)
))",
    R"(CREATE TABLE IF NOT EXISTS SETOR (
  CDSETOR       TEXT PRIMARY KEY,
  NMSETOR       TEXT NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS FORNECEDOR (
  CDFORNECED    TEXT PRIMARY KEY,
  IDTPIJURFORN  TEXT NOT NULL CHECK (IDTPIJURFORN IN ('J', 'F')),
  NRINSJURFORN  TEXT NOT NULL UNIQUE,
  NMFANTFORN    TEXT,
  NMRAZSOCFORN  TEXT NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS EQUIPAPROD (
  CDEQUIPPRO    TEXT PRIMARY KEY,
  SGEQUIPPRO    TEXT,
  NMEQUIPPRO    TEXT NOT NULL,
  CDSETOR       TEXT REFERENCES SETOR(CDSETOR)
))",
    R"(CREATE TABLE IF NOT EXISTS UNIDADE (
  SGUNIDADE     TEXT PRIMARY KEY,
  NMUNIDADE     TEXT NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS ALMOXARIF (
  CDFILIAL      TEXT NOT NULL REFERENCES FILIAL(CDFILIAL),
  CDALMOXARIF   TEXT NOT NULL,
  NMALMOXARIF   TEXT NOT NULL,
  IDTPALMOX     TEXT,
  PRIMARY KEY (CDFILIAL, CDALMOXARIF)
))",
    R"(CREATE TABLE IF NOT EXISTS PRODUTO (
  CDPRODUTO     TEXT PRIMARY KEY,
  CDARVPROD     TEXT NOT NULL UNIQUE,
  CDNVPROD      TEXT NOT NULL,
  NMPRODUTO     TEXT NOT NULL,
  SGUNIDADE     TEXT REFERENCES UNIDADE(SGUNIDADE),
  IDTPPRODUTO   TEXT,
  CDEANPROD     TEXT,
  CDDUNPROD     TEXT,
  CDALMOXMP     TEXT,
  CDALMOXPRD    TEXT,
  IDSITPROD     TEXT NOT NULL DEFAULT 'A'
))",
    R"(CREATE TABLE IF NOT EXISTS LOTEESTQ (
  CDFILIAL      TEXT NOT NULL REFERENCES FILIAL(CDFILIAL),
  NRLOTEESTQ    TEXT NOT NULL,
  CDPRODUTO     TEXT NOT NULL REFERENCES PRODUTO(CDPRODUTO),
  NRLOTEFORN    TEXT,
  CDFORNECED    TEXT REFERENCES FORNECEDOR(CDFORNECED),
  DTFABRLOTE    REAL,
  DTVALILOTE    REAL,
  QTPRODLOTE    REAL NOT NULL DEFAULT 0,
  IDSITLOTE     TEXT NOT NULL DEFAULT 'A' CHECK (IDSITLOTE IN ('A', 'R', 'I')),
  PRIMARY KEY (CDFILIAL, NRLOTEESTQ, CDPRODUTO)
))",
    R"(CREATE TABLE IF NOT EXISTS SUBLOTE (
  CDFILIAL      TEXT NOT NULL,
  NRLOTEESTQ    TEXT NOT NULL,
  CDPRODUTO     TEXT NOT NULL,
  NRSUBLOTE     TEXT NOT NULL,
  DTVALILOTE    REAL,
  QTPRODLOTE    REAL NOT NULL DEFAULT 0,
  IDSITLOTE     TEXT NOT NULL DEFAULT 'A' CHECK (IDSITLOTE IN ('A', 'R', 'I')),
  PRIMARY KEY (CDFILIAL, NRLOTEESTQ, CDPRODUTO, NRSUBLOTE),
  FOREIGN KEY (CDFILIAL, NRLOTEESTQ, CDPRODUTO) REFERENCES LOTEESTQ(CDFILIAL, NRLOTEESTQ, CDPRODUTO)
    ON DELETE CASCADE
))",
    R"(CREATE TABLE IF NOT EXISTS ESTOQUE (
  CDFILIAL      TEXT NOT NULL,
  CDALMOXARIF   TEXT NOT NULL,
  CDPRODUTO     TEXT NOT NULL REFERENCES PRODUTO(CDPRODUTO),
  NRLOTEESTQ    TEXT NOT NULL,
  NRSUBLOTE     TEXT NOT NULL DEFAULT ' ',
  QTESTOQUE     REAL NOT NULL DEFAULT 0,
  PRIMARY KEY (CDFILIAL, CDALMOXARIF, CDPRODUTO, NRLOTEESTQ, NRSUBLOTE),
  FOREIGN KEY (CDFILIAL, CDALMOXARIF) REFERENCES ALMOXARIF(CDFILIAL, CDALMOXARIF)
))",
    R"(CREATE TABLE IF NOT EXISTS MOVESTOQUE (
  NRMOVESTQ     INTEGER PRIMARY KEY,
  CDFILIAL      TEXT NOT NULL REFERENCES FILIAL(CDFILIAL),
  DTMOVESTQ     REAL NOT NULL,
  CDPRODUTO     TEXT NOT NULL REFERENCES PRODUTO(CDPRODUTO),
  NRLOTEESTQ    TEXT,
  NRSUBLOTE     TEXT,
  CDALMOXORIG   TEXT,
  CDALMOXDEST   TEXT,
  QTMOVESTQ     REAL NOT NULL,
  DSREFMOVESTQ  TEXT,
  CDOPERADOR    TEXT,
  NRAUDITORIA   TEXT
))",
    R"(CREATE TABLE IF NOT EXISTS TIPOAMOSTRA (
  CDTIPOAMOS    TEXT PRIMARY KEY,
  NMTIPOAMOS    TEXT NOT NULL,
  VRNQAAMOS     REAL
))",
    R"(CREATE TABLE IF NOT EXISTS PLANAMOS (
  CDTIPOAMOS    TEXT NOT NULL REFERENCES TIPOAMOSTRA(CDTIPOAMOS) ON DELETE CASCADE,
  QTLOTEINIAMO  REAL NOT NULL,
  QTLOTEFINAMO  REAL NOT NULL,
  QTAMOSTRAS    REAL NOT NULL,
  QTNCONFACEIT  REAL NOT NULL,
  PRIMARY KEY (CDTIPOAMOS, QTLOTEINIAMO),
  CHECK (QTLOTEINIAMO <= QTLOTEFINAMO)
))",
    R"(CREATE TABLE IF NOT EXISTS INSPECAO (
  CDINSPECAO    TEXT PRIMARY KEY,
  IDORIGINSPEC  TEXT NOT NULL,
  CDARVINSPEC   TEXT NOT NULL,
  CDNVINSPECAO  TEXT NOT NULL,
  NMINSPECAO    TEXT NOT NULL,
  IDSITINSPEC   TEXT NOT NULL DEFAULT 'A',
  IDTPRESPINSP  TEXT,
  CDTIPOAMOS    TEXT REFERENCES TIPOAMOSTRA(CDTIPOAMOS),
  DSLIMIINSP    TEXT,
  TXDESCINSPEC  TEXT,
  UNIQUE (IDORIGINSPEC, CDARVINSPEC)
))",
    R"(CREATE TABLE IF NOT EXISTS RESPOSINSPEC (
  CDINSPECAO    TEXT NOT NULL REFERENCES INSPECAO(CDINSPECAO) ON DELETE CASCADE,
  CDRESPINSPEC  TEXT NOT NULL,
  NMRESPINSPEC  TEXT NOT NULL,
  IDFAIXRESINS  TEXT,
  VRINIFAIXRES  REAL,
  VRFINFAIXRES  REAL,
  VRPONTRESINS  REAL,
  PRIMARY KEY (CDINSPECAO, CDRESPINSPEC)
))",
    R"(CREATE TABLE IF NOT EXISTS ETAPAPROD (
  CDETAPAPROD   TEXT PRIMARY KEY,
  NMETAPAPROD   TEXT NOT NULL
))",
    R"(CREATE TABLE IF NOT EXISTS ORDPROD (
  CDFILIAL      TEXT NOT NULL REFERENCES FILIAL(CDFILIAL),
  NRORDPROD     TEXT NOT NULL,
  CDPRODUTO     TEXT NOT NULL REFERENCES PRODUTO(CDPRODUTO),
  QTPRODORD     REAL,
  DTABERORDP    REAL,
  IDSITORDPROD  TEXT NOT NULL DEFAULT 'P',
  PRIMARY KEY (CDFILIAL, NRORDPROD)
))",
    R"(CREATE TABLE IF NOT EXISTS SUBORDPROD (
  CDFILIAL      TEXT NOT NULL,
  NRORDPROD     TEXT NOT NULL,
  NRSUBORDPROD  TEXT NOT NULL,
  CDPRODUTO     TEXT NOT NULL REFERENCES PRODUTO(CDPRODUTO),
  QTPRODSUB     REAL,
  NRLOTEESTQ    TEXT,
  IDSITORDPROD  TEXT NOT NULL DEFAULT 'P',
  DTCONCQUALI   REAL,
  PRIMARY KEY (CDFILIAL, NRORDPROD, NRSUBORDPROD),
  FOREIGN KEY (CDFILIAL, NRORDPROD) REFERENCES ORDPROD(CDFILIAL, NRORDPROD) ON DELETE CASCADE
))",
    R"(CREATE TABLE IF NOT EXISTS ETAPAORDPROD (
  CDFILIAL      TEXT NOT NULL,
  NRORDPROD     TEXT NOT NULL,
  NRSUBORDPROD  TEXT NOT NULL,
  CDETAPAPROD   TEXT NOT NULL REFERENCES ETAPAPROD(CDETAPAPROD),
  NRSEQETAPA    INTEGER NOT NULL,
  CDEQUIPPRO    TEXT REFERENCES EQUIPAPROD(CDEQUIPPRO),
  DTINIETAPA    REAL,
  DTFINETAPA    REAL,
  PRIMARY KEY (CDFILIAL, NRORDPROD, NRSUBORDPROD, CDETAPAPROD),
  FOREIGN KEY (CDFILIAL, NRORDPROD, NRSUBORDPROD) REFERENCES SUBORDPROD(CDFILIAL, NRORDPROD, NRSUBORDPROD)
    ON DELETE CASCADE
))",
    R"(CREATE TABLE IF NOT EXISTS TAREFAPROG (
  CDFILIAL      TEXT NOT NULL REFERENCES FILIAL(CDFILIAL),
  NRTAREFA      TEXT NOT NULL,
  IDORIGTAREFA  TEXT NOT NULL,
  CDPRODUTO     TEXT REFERENCES PRODUTO(CDPRODUTO),
  CDSETOR       TEXT REFERENCES SETOR(CDSETOR),
  CDINSPECAO    TEXT REFERENCES INSPECAO(CDINSPECAO),
  IDTPAUDITADO  TEXT,
  DSTAREFA      TEXT NOT NULL,
  QTDIASPERIOD  INTEGER NOT NULL CHECK (QTDIASPERIOD > 0),
  DTULTTAREFA   REAL,
  DTPROXTAREFA  REAL NOT NULL,
  IDSITTAREFA   TEXT NOT NULL DEFAULT 'A',
  IDLIBERAUDIT  TEXT NOT NULL DEFAULT 'S',
  PRIMARY KEY (CDFILIAL, NRTAREFA)
))",
    R"(CREATE TABLE IF NOT EXISTS AUDITORIA (
  CDFILIAL      TEXT NOT NULL REFERENCES FILIAL(CDFILIAL),
  NRAUDITORIA   TEXT NOT NULL,
  IDORIGAUDIT   TEXT NOT NULL DEFAULT 'QUA',
  IDSTATUSAUDI  TEXT NOT NULL DEFAULT '1' CHECK (IDSTATUSAUDI IN ('1', '2', '3', '4', '5')),
  IDTPAUDITADO  TEXT,
  DTINCLAUDIT   REAL NOT NULL,
  DTFINPREVAUD  REAL,
  DTFINREALAUD  REAL,
  QTHRAUDIT     REAL,
  CDOPEINCAUDI  TEXT,
  DSREFEAUDIT   TEXT,
  CDPRODUTO     TEXT,
  CDPRODANTE    TEXT,
  NRLOTEESTQ    TEXT,
  NRSUBLOTE     TEXT,
  CDFILIALNF    TEXT,
  NRORDPROD     TEXT,
  NRSUBORDPROD  TEXT,
  CDETAPAPROD   TEXT,
  CDEQUIPPRO    TEXT,
  VRAPRPRODAUD  REAL,
  CDSETEXECAUD  TEXT,
  CDFORNECED    TEXT,
  IDLIBERAUDIT  TEXT,
  NRTAREFA      TEXT,
  PRIMARY KEY (CDFILIAL, NRAUDITORIA)
))",
    R"(CREATE TABLE IF NOT EXISTS INSPECAUDIT (
  CDFILIAL      TEXT NOT NULL,
  NRAUDITORIA   TEXT NOT NULL,
  NRINSPECAUDI  TEXT NOT NULL,
  CDINSPECAO    TEXT NOT NULL REFERENCES INSPECAO(CDINSPECAO),
  DSINSPECAUDI  TEXT,
  IDNOVAAMOSTR  TEXT,
  DTINIRINSAUD  REAL,
  DTFINRINSAUD  REAL,
  IDINSPCONC    TEXT,
  QTHRINSAUD    REAL,
  CDOPECONCINS  TEXT,
  CDOPERADOR    TEXT,
  PRIMARY KEY (CDFILIAL, NRAUDITORIA, NRINSPECAUDI),
  FOREIGN KEY (CDFILIAL, NRAUDITORIA) REFERENCES AUDITORIA(CDFILIAL, NRAUDITORIA) ON DELETE CASCADE
))",
    R"(CREATE TABLE IF NOT EXISTS ITEMINSAUDIT (
  CDFILIAL      TEXT NOT NULL,
  NRAUDITORIA   TEXT NOT NULL,
  NRINSPECAUDI  TEXT NOT NULL,
  CDINSPECAO    TEXT NOT NULL REFERENCES INSPECAO(CDINSPECAO),
  CDRESPINSPEC  TEXT,
  CDOPERADOR    TEXT,
  IDOPCACEITIN  TEXT NOT NULL DEFAULT 'P' CHECK (IDOPCACEITIN IN ('P', 'S', 'N')),
  VRRESPINSAUD  REAL,
  DSOBSINSAUDI  TEXT,
  DSLIMIINSP    TEXT,
  PRIMARY KEY (CDFILIAL, NRAUDITORIA, NRINSPECAUDI, CDINSPECAO),
  FOREIGN KEY (CDFILIAL, NRAUDITORIA, NRINSPECAUDI)
    REFERENCES INSPECAUDIT(CDFILIAL, NRAUDITORIA, NRINSPECAUDI) ON DELETE CASCADE
))",
    kTrailTable,
    // The trail only grows: nothing that runs on the database may change or remove a line of it.
    R"(CREATE TRIGGER IF NOT EXISTS HISTORICO_SO_INCLUI_A BEFORE UPDATE ON HISTORICO
BEGIN SELECT RAISE(ABORT, 'O histórico não pode ser alterado.'); END)",
    R"(CREATE TRIGGER IF NOT EXISTS HISTORICO_SO_INCLUI_E BEFORE DELETE ON HISTORICO
BEGIN SELECT RAISE(ABORT, 'O histórico não pode ser excluído.'); END)",
};

// Columns added after the first version, for databases made by an older program.
struct AddedColumn {
  int since;
  const char* table;
  const char* ddl;
};
constexpr AddedColumn kAddedColumns[] = {
    {2, "OPERADOR", "ALTER TABLE OPERADOR ADD COLUMN DSSENHAOPER TEXT"},
};

// Indexes for the reads the server makes most: the request list by period in its whole order, with
// the status in the index so a status filter skips rows without reading them, and the same for the
// open requests alone (few beside the concluded ones, which only accumulate); requests by lot and
// by production order, the inspection tree by level, stock by lot, and the children of every
// foreign key. The list's index of older databases (period alone) goes, as the new one serves it.
const char* const kIndexes[] = {
    "DROP INDEX IF EXISTS IX_AUDITORIA_DATA",
    "CREATE INDEX IF NOT EXISTS IX_AUDITORIA_LISTA ON AUDITORIA (CDFILIAL, DTINCLAUDIT, NRAUDITORIA, IDSTATUSAUDI)",
    "CREATE INDEX IF NOT EXISTS IX_AUDITORIA_ABERTA ON AUDITORIA (CDFILIAL, DTINCLAUDIT, NRAUDITORIA, IDSTATUSAUDI) "
    "WHERE IDSTATUSAUDI IN ('1', '2')",  // the list of kOpenStatusList
    "CREATE INDEX IF NOT EXISTS IX_AUDITORIA_LOTE ON AUDITORIA (CDFILIAL, NRLOTEESTQ, NRSUBLOTE)",
    "CREATE INDEX IF NOT EXISTS IX_AUDITORIA_OP ON AUDITORIA (CDFILIAL, NRORDPROD, NRSUBORDPROD)",
    "CREATE INDEX IF NOT EXISTS IX_INSPECAO_NIVEL ON INSPECAO (IDORIGINSPEC, CDNVINSPECAO, CDARVINSPEC)",
    "CREATE INDEX IF NOT EXISTS IX_INSPECAUDIT_INSPECAO ON INSPECAUDIT (CDINSPECAO)",
    "CREATE INDEX IF NOT EXISTS IX_ITEMINSAUDIT_INSPECAO ON ITEMINSAUDIT (CDINSPECAO)",
    "CREATE INDEX IF NOT EXISTS IX_LOTEESTQ_PRODUTO ON LOTEESTQ (CDFILIAL, CDPRODUTO)",
    "CREATE INDEX IF NOT EXISTS IX_ESTOQUE_LOTE ON ESTOQUE (CDFILIAL, CDPRODUTO, NRLOTEESTQ, NRSUBLOTE)",
    "CREATE INDEX IF NOT EXISTS IX_MOVESTOQUE_AUDITORIA ON MOVESTOQUE (CDFILIAL, NRAUDITORIA)",
    "CREATE INDEX IF NOT EXISTS IX_OPERDIREITO_DIREITO ON OPERDIREITO (CDDIREITO)",
    "CREATE INDEX IF NOT EXISTS IX_TAREFAPROG_PROXIMA ON TAREFAPROG (IDSITTAREFA, DTPROXTAREFA)",
    "CREATE INDEX IF NOT EXISTS IX_HISTORICO_AUDITORIA ON HISTORICO (CDFILIAL, NRAUDITORIA, NRHISTORICO)",
};

bool TableExists(db::TSqlConnection& conn, const std::string& name) {
  if (conn.IsFirebird())
    return !conn.Query("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?", {name}).empty();
  return !conn.Query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {name}).empty();
}

// A trail made before version 3 numbered its lines through AUTOINCREMENT; it is copied, numbers
// and all, into the table as it is made now. Dropping the old one fires none of its triggers, and
// the loop over kTables then makes them again on the new one.
void NumberTrailByRowid(db::TSqlConnection& conn) {
  const auto made = conn.Query("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'HISTORICO'");
  if (made.empty() || made[0][0].AsString().find("AUTOINCREMENT") == std::string::npos) return;
  std::string ddl = kTrailTable;
  ddl.replace(ddl.find("HISTORICO ("), 11, "HISTORICO_NOVO (");
  conn.Exec(ddl);
  conn.Exec("INSERT INTO HISTORICO_NOVO SELECT * FROM HISTORICO ORDER BY NRHISTORICO");
  conn.Exec("DROP TABLE HISTORICO");
  conn.Exec("ALTER TABLE HISTORICO_NOVO RENAME TO HISTORICO");
  conn.Exec("DELETE FROM sqlite_sequence WHERE name = 'HISTORICO'");
}

bool FirebirdHas(db::TSqlConnection& conn, const char* catalogue, const char* column, const std::string& name) {
  return !conn.Query(std::string("SELECT 1 FROM ") + catalogue + " WHERE " + column + " = ?", {name}).empty();
}

// The SQLite texts above, run on Firebird as its own DDL; each object is made only when missing.
void CreateOnFirebird(db::TSqlConnection& conn) {
  // Only what is missing is made: a second server starting on the database changes no metadata.
  static const std::regex routine(R"(^CREATE OR ALTER (EXCEPTION|PROCEDURE|FUNCTION) ([A-Z][A-Z0-9_]*) )");
  for (const std::string& ddl : FirebirdRoutines()) {
    std::smatch m;
    if (!std::regex_search(ddl, m, routine)) throw db::EDatabaseError("Rotina não reconhecida: " + ddl);
    const std::string kind = m[1];
    const bool exists = kind == "EXCEPTION"   ? FirebirdHas(conn, "RDB$EXCEPTIONS", "RDB$EXCEPTION_NAME", m[2])
                        : kind == "PROCEDURE" ? FirebirdHas(conn, "RDB$PROCEDURES", "RDB$PROCEDURE_NAME", m[2])
                                              : FirebirdHas(conn, "RDB$FUNCTIONS", "RDB$FUNCTION_NAME", m[2]);
    if (!exists) conn.Exec(ddl);
  }
  for (const std::string ddl : kTables) {
    const bool trigger = ddl.rfind("CREATE TRIGGER", 0) == 0;
    const FirebirdObject object = trigger ? FirebirdTrigger(ddl) : FirebirdTable(ddl);
    const bool exists = trigger ? FirebirdHas(conn, "RDB$TRIGGERS", "RDB$TRIGGER_NAME", object.name)
                                : TableExists(conn, object.name);
    if (!exists) conn.Exec(object.ddl);
  }
  static const std::regex drop(R"(^DROP INDEX IF EXISTS ([A-Z][A-Z0-9_]*)$)");
  static const std::regex create(R"(^CREATE INDEX IF NOT EXISTS ([A-Z][A-Z0-9_]*) (.*)$)");
  for (const std::string ddl : kIndexes) {
    std::smatch m;
    const bool dropping = std::regex_match(ddl, m, drop);
    if (!dropping && !std::regex_match(ddl, m, create)) throw db::EDatabaseError("Índice não reconhecido: " + ddl);
    // Firebird 3 has no partial index; the full index of the list serves its status filters there.
    if (!dropping && m[2].str().find(" WHERE ") != std::string::npos) continue;
    const bool exists = FirebirdHas(conn, "RDB$INDICES", "RDB$INDEX_NAME", m[1]);
    if (dropping && exists) conn.Exec("DROP INDEX " + m[1].str());
    if (!dropping && !exists) conn.Exec("CREATE INDEX " + m[1].str() + " " + m[2].str());
  }
}

}  // namespace

int SchemaVersion(db::TSqlConnection& conn) {
  if (!TableExists(conn, "VERSAOESQUEMA")) return 0;
  auto rows = conn.Query("SELECT MAX(NRVERSAO) FROM VERSAOESQUEMA");
  return rows.empty() ? 0 : static_cast<int>(rows[0][0].AsInt());
}

void CreateSchema(db::TSqlConnection& conn) {
  conn.Begin();
  try {
    const int found = SchemaVersion(conn);
    if (found > kSchemaVersion)
      throw db::EDatabaseError("O banco de dados é da versão " + std::to_string(found) +
                               " do esquema, mais nova que a versão " + std::to_string(kSchemaVersion) +
                               " deste programa.");
    if (found > 0)
      for (const auto& c : kAddedColumns)
        if (found < c.since && TableExists(conn, c.table))
          conn.Exec(conn.IsFirebird() ? FirebirdAddColumn(c.ddl) : c.ddl);
    if (conn.IsFirebird()) {
      // Firebird lets a transaction use a table only once the one that made it has committed.
      CreateOnFirebird(conn);
      conn.Commit();
      conn.Begin();
    } else {
      if (found > 0 && found < 3) NumberTrailByRowid(conn);
      for (const char* ddl : kTables) conn.Exec(ddl);
      for (const char* ddl : kIndexes) conn.Exec(ddl);
    }
    if (found == 0) conn.Execute("INSERT INTO VERSAOESQUEMA (NRVERSAO) VALUES (?)", {kSchemaVersion});
    else if (found < kSchemaVersion) conn.Execute("UPDATE VERSAOESQUEMA SET NRVERSAO = ?", {kSchemaVersion});
    conn.Commit();
  } catch (...) {
    conn.Rollback();
    throw;
  }
}

bool SchemaIsEmpty(db::TSqlConnection& conn) {
  if (!TableExists(conn, "FILIAL")) return false;
  return conn.Query("SELECT COUNT(*) FROM FILIAL")[0][0].AsInt() == 0;
}

}  // namespace server
