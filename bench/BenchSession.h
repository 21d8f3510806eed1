#pragma once
#include <sodium.h>

#include <string>

#include "platform/db/TSqlConnection.h"
#include "platform/net/RpcClient.h"
#include "server/Passwords.h"

namespace bench {

// Registers a benchmark operator (at the least hashing cost, so logging in costs the run nothing)
// in the database and makes the client log in as it on every connection.
constexpr const char* kBenchPassword = "bench";

// Makes the client log in as the benchmark operator on every connection (registered already).
inline void LogInAsRegisteredBenchOperator(net::RpcClientOptions& options, const std::string& branch = "0001") {
  options.onConnect = [branch](const net::RpcCallFunction& call) {
    return call("Login", {db::Variant(branch), db::Variant("BENCH"), db::Variant(kBenchPassword)}).error;
  };
}

// The database is a SQLite file or any address db::DatabaseAddress reads.
inline void LogInAsBenchOperator(const std::string& databaseAddress, net::RpcClientOptions& options,
                                 const std::string& branch = "0001") {
  auto db = db::TSqlConnection::Open(db::DatabaseAddress::Parse(databaseAddress), {});
  if (db->Query("SELECT 1 FROM FILIAL WHERE CDFILIAL = ?", {branch}).empty())
    db->Execute("INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES (?, 'Filial')", {branch});
  const std::string hash =
      server::HashPassword(kBenchPassword, {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
  if (db->Query("SELECT 1 FROM OPERADOR WHERE CDOPERADOR = 'BENCH'").empty())
    db->Execute(
        "INSERT INTO OPERADOR (CDOPERADOR, CDFILIAL, NMOPERADOR, DSSENHAOPER) VALUES ('BENCH', ?, 'Medição', ?)",
        {branch, hash});
  else db->Execute("UPDATE OPERADOR SET CDFILIAL = ?, DSSENHAOPER = ? WHERE CDOPERADOR = 'BENCH'", {branch, hash});
  LogInAsRegisteredBenchOperator(options, branch);
}

}  // namespace bench
