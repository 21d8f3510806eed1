// The request list end to end on each database engine against the engine's own client alone:
//   bench_engines [rows] [runs]        (defaults: 100000 rows, 5 runs)
// The same bulk requests on SQLite and on Firebird's embedded engine; for each, the median time of
// GetAuditoria over loopback (decoded and loaded into cdsAuditoria) and of its floor over the runs,
// and their ratio:
// - SQLite: sqlite3 stepping the same statement and reading every column (as bench_floors);
// - Firebird: the client library's own API (ibase.h) preparing the same statement on an attachment
//   of its own, fetching every row and reading every column.
// Then on each engine the small calls, which show what preparing their statements costs: the list
// of one day (48 requests) against the trivial read call, and one request save (SetAuditoria, a
// dozen statements) against the trivial write call, as in bench_floors.
#include <ibase.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/server/RequestListDatabase.h"
#include "bench/server/RequestSave.h"
#include "data/AuditoriaFields.h"
#include "platform/db/DataPacket.h"
#include "platform/db/TClientDataSet.h"

namespace {

using bench::Clock;
using bench::Median;
using bench::Seconds;

void Print(const char* path, double seconds, const char* floor, double floorSeconds) {
  std::printf("%-44s %9.3f ms | %-44s %9.3f ms | %5.2fx\n", path, seconds * 1000, floor, floorSeconds * 1000,
              seconds / floorSeconds);
}

// The list through the server, decoded and loaded as the request window loads it; the last answer
// is left in `answer`.
double EndToEnd(const bench::RequestListDatabase& db, int rows, int runs, std::string* answer) {
  net::RpcClient client(db.ClientOptions());
  const db::VariantList arguments = bench::ListArguments();
  db::TClientDataSet cdsAuditoria("cdsAuditoria");
  data::DeclareAuditoriaFields(cdsAuditoria);
  const double seconds = Median(runs, [&] {
    const net::RpcResponse r = client.Call("GetAuditoria", arguments);
    if (r.IsError()) throw std::runtime_error(r.error->message);
    cdsAuditoria.LoadData(r.result.Bytes());
    *answer = r.result.Bytes();
  });
  if (cdsAuditoria.RecordCount() != rows) throw std::runtime_error("the list does not hold every request");
  return seconds;
}

// Calls are timed over this many in a row, so each timing is milliseconds long.
constexpr int kSmallCalls = 200;

void PrintBackToBack(const std::string& path, const bench::BackToBack& t, const char* floor) {
  std::printf("%-44s %9.3f ms | %-44s %9.3f ms | %5.2fx\n", path.c_str(), t.path * 1000, floor, t.floor * 1000,
              t.ratio);
}

// The small calls of one engine's server on one connection: the list of one day against the
// trivial read call, and a request of the list saved over and over against the trivial write call.
void PrintSmallCalls(const std::string& engine, const bench::RequestListDatabase& db, const std::string& answer,
                     int runs) {
  net::RpcClient client(db.ClientOptions());
  const auto call = [&](const char* method, const db::VariantList& arguments) {
    const net::RpcResponse r = client.Call(method, arguments);
    if (r.IsError()) throw std::runtime_error(std::string(method) + ": " + r.error->message);
  };
  const db::VariantList echo = {"0001", "0000000042"};
  // The bulk requests come every half hour before the demo plant's "today".
  db::VariantList oneDay = bench::ListArguments();
  oneDay[11] = oneDay[12] = db::Variant::FromDateTime(server::kDemoAnchorDay - 1);
  PrintBackToBack(engine + ": lista de um dia (GetAuditoria)",
                  bench::TimeBackToBack(runs, kSmallCalls, [&] { call("GetAuditoria", oneDay); },
                                        [&] { call("EchoRead", echo); }),
                  "chamada trivial de leitura");
  const db::DataPacket list = db::DecodeDataPacket(answer);
  bench::RequestSave save(list, bench::RequestSave::EditableRows(list, 1)[0], "BENCH");
  PrintBackToBack(engine + ": gravar um pedido (SetAuditoria)",
                  bench::TimeBackToBack(runs, kSmallCalls, [&] { save.Save(client); }, [&] { call("Echo", echo); }),
                  "chamada trivial de escrita");
}

void Check(const ISC_STATUS* status, const char* what) {
  if (status[0] == 1 && status[1] != 0) {
    char text[512];
    const ISC_STATUS* vector = status;
    fb_interpret(text, sizeof text, &vector);
    throw std::runtime_error(std::string(what) + ": " + text);
  }
}

// The bare client library: prepares `sql` in a read-only transaction, fetches every row and reads
// every column in its own kind. Answers the rows fetched.
std::int64_t FetchAllRows(isc_db_handle& db, const std::string& sql, std::int64_t* sink) {
  ISC_STATUS_ARRAY status{};
  isc_tr_handle tr = 0;
  static char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version};
  isc_start_transaction(status, &tr, 1, &db, static_cast<unsigned short>(sizeof tpb), tpb);
  Check(status, "isc_start_transaction");
  isc_stmt_handle stmt = 0;
  isc_dsql_allocate_statement(status, &db, &stmt);
  Check(status, "isc_dsql_allocate_statement");
  std::vector<char> area(XSQLDA_LENGTH(1));
  auto* out = reinterpret_cast<XSQLDA*>(area.data());
  out->version = SQLDA_VERSION1;
  out->sqln = 1;
  isc_dsql_prepare(status, &tr, &stmt, 0, sql.c_str(), SQL_DIALECT_V6, out);
  Check(status, "isc_dsql_prepare");
  const short columns = out->sqld;
  area.assign(XSQLDA_LENGTH(columns), 0);
  out = reinterpret_cast<XSQLDA*>(area.data());
  out->version = SQLDA_VERSION1;
  out->sqln = columns;
  isc_dsql_describe(status, &stmt, SQL_DIALECT_V6, out);
  Check(status, "isc_dsql_describe");
  std::vector<std::vector<char>> buffers(static_cast<std::size_t>(columns));
  std::vector<short> nulls(static_cast<std::size_t>(columns));
  for (short c = 0; c < columns; ++c) {
    XSQLVAR& v = out->sqlvar[c];
    buffers[static_cast<std::size_t>(c)].resize(static_cast<std::size_t>(v.sqllen) + 2);
    v.sqldata = buffers[static_cast<std::size_t>(c)].data();
    v.sqlind = &nulls[static_cast<std::size_t>(c)];
  }
  isc_dsql_execute(status, &tr, &stmt, SQL_DIALECT_V6, nullptr);
  Check(status, "isc_dsql_execute");
  std::int64_t rows = 0;
  while (isc_dsql_fetch(status, &stmt, SQL_DIALECT_V6, out) == 0) {
    ++rows;
    for (short c = 0; c < columns; ++c) {
      const XSQLVAR& v = out->sqlvar[c];
      if (*v.sqlind < 0) continue;
      switch (v.sqltype & ~1) {
        case SQL_VARYING: {
          short length = 0;
          std::memcpy(&length, v.sqldata, sizeof length);
          *sink += length > 0 ? v.sqldata[2] + length : 0;
          break;
        }
        case SQL_TEXT: *sink += v.sqldata[0] + v.sqllen; break;
        case SQL_DOUBLE: {
          double d = 0;
          std::memcpy(&d, v.sqldata, sizeof d);
          *sink += static_cast<std::int64_t>(d);
          break;
        }
        case SQL_INT64: {
          std::int64_t i = 0;
          std::memcpy(&i, v.sqldata, sizeof i);
          *sink += i;
          break;
        }
        case SQL_LONG: {
          std::int32_t i = 0;
          std::memcpy(&i, v.sqldata, sizeof i);
          *sink += i;
          break;
        }
        default: *sink += v.sqldata[0]; break;
      }
    }
  }
  Check(status, "isc_dsql_fetch");
  isc_dsql_free_statement(status, &stmt, DSQL_drop);
  isc_commit_transaction(status, &tr);
  Check(status, "isc_commit_transaction");
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (rows < 10 || runs < 1) {
    std::fprintf(stderr, "uso: %s [pedidos >= 10] [repetições >= 1]\n", argv[0]);
    return 2;
  }
  bench::RequestListDatabase sqlite(rows);
  bench::RequestListDatabase firebird(rows, bench::Engine::Firebird);
  std::printf("%d pedidos, mediana de %d execuções\n", rows, runs);
  std::int64_t sink = 0;

  sqlite3* bare = bench::OpenBare(sqlite.Path());
  const double stepping = Median(runs, [&] { bench::StepAllRows(bare, sqlite.Statement(), true, &sink); });
  sqlite3_close_v2(bare);
  std::string sqliteAnswer, firebirdAnswer;
  Print("SQLite: lista ponta a ponta", EndToEnd(sqlite, rows, runs, &sqliteAnswer), "sqlite3 lendo cada coluna",
        stepping);

  ISC_STATUS_ARRAY status{};
  isc_db_handle fb = 0;
  char dpb[] = {isc_dpb_version1, isc_dpb_lc_ctype, 4, 'U', 'T', 'F', '8'};
  isc_attach_database(status, 0, firebird.Path().c_str(), &fb, static_cast<short>(sizeof dpb), dpb);
  Check(status, "isc_attach_database");
  std::int64_t fetched = 0;
  const double fetching = Median(runs, [&] { fetched = FetchAllRows(fb, sqlite.Statement(), &sink); });
  isc_detach_database(status, &fb);
  if (fetched != rows) throw std::runtime_error("the bare client fetched another number of requests");
  Print("Firebird: lista ponta a ponta", EndToEnd(firebird, rows, runs, &firebirdAnswer),
        "API do cliente (ibase.h) lendo cada coluna", fetching);
  PrintSmallCalls("SQLite", sqlite, sqliteAnswer, runs);
  PrintSmallCalls("Firebird", firebird, firebirdAnswer, runs);
  std::printf("(soma de controle %lld)\n", static_cast<long long>(sink % 10));
  return 0;
}
