#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/db/DataPacket.h"
#include "platform/net/RpcMessage.h"

namespace db {

// Values read in failure messages: texts quoted, moments and numbers as numbers, null as such.
inline void PrintTo(const Variant& v, std::ostream* os) {
  switch (v.Type()) {
    case VarType::Null: *os << "null"; break;
    case VarType::String: *os << '"' << v.AsString() << '"'; break;
    case VarType::DateTime: *os << "date " << v.AsString(); break;
    case VarType::Bytes: *os << "bytes(" << v.Bytes().size() << ")"; break;
    default: *os << v.AsString();
  }
}

}  // namespace db

namespace servertest {

// The error text of a call; empty when it succeeded.
inline std::string ErrorOf(const net::RpcResponse& r) { return r.error ? r.error->message : std::string(); }

// The data packet a successful call answered; an empty packet (and a test failure) otherwise.
inline db::DataPacket PacketOf(const net::RpcResponse& r) {
  EXPECT_FALSE(r.IsError()) << ErrorOf(r);
  if (r.IsError() || r.result.Type() != db::VarType::Bytes) return {};
  return db::DecodeDataPacket(r.result.Bytes());
}

// One field of every row, as texts.
inline std::vector<std::string> Column(const db::DataPacket& p, const char* field) {
  std::vector<std::string> out;
  const int i = p.IndexOf(field);
  EXPECT_GE(i, 0) << field;
  if (i < 0) return out;
  for (const auto& row : p.rows) out.push_back(row[static_cast<std::size_t>(i)].AsString());
  return out;
}

// The names of a packet's fields in order.
inline std::vector<std::string> FieldNames(const db::DataPacket& p) {
  std::vector<std::string> out;
  for (const auto& f : p.fields) out.push_back(f.name);
  return out;
}

}  // namespace servertest
