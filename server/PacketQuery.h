#pragma once
#include <string>
#include <vector>

#include "platform/db/DataPacket.h"
#include "platform/db/TSqlConnection.h"
#include "platform/net/AnswerParts.h"

namespace server {

// Runs one statement with bound values and gives its rows as a data packet of the given fields;
// column i fills field i, converted to the field's type (day counts for dates).
db::DataPacket QueryPacket(db::TSqlConnection& db, const std::string& sql, const db::VariantList& params,
                           const std::vector<db::FieldDef>& fields);

// The same rows as an operation's result, encoded while they are read without being held: equal
// to PacketResult(QueryPacket(...)) in a fraction of the time and memory on large answers; an
// engine error throws db::EDatabaseError. With `parts`, the rows go out in packets of the same
// fields as they are read, and the result is a packet of the rows after the last part; a part that
// cannot go throws net::ENetError. Without parts, an answer whose encoding passes `maxAnswer` bytes
// (0: no limit) throws EAnswerTooLarge as soon as it does, so no answer is built to be refused.
db::Variant QueryPacketResult(db::TSqlConnection& db, const std::string& sql, const db::VariantList& params,
                              const std::vector<db::FieldDef>& fields, net::AnswerParts* parts = nullptr,
                              std::size_t maxAnswer = 0);

// "?, ?, ?" with one placeholder per value, for an IN list whose values are bound.
std::string Placeholders(std::size_t count);

}  // namespace server
