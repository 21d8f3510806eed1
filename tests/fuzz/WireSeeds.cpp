#include <string>

#include "platform/db/DataPacket.h"
#include "platform/db/DateTime.h"
#include "platform/net/RpcMessage.h"
#include "tests/fuzz/WireDecoders.h"

namespace {

using db::TFieldType;
using db::Variant;

// A request list as the server answers it: a few fields of each type, rows with nulls and accents.
db::DataPacket RequestList() {
  db::DataPacket p;
  // Row values match these fields by position, so adding or moving a field means changing both
  // rows and the index used in RequestChanges.
  p.fields = {{"CDFILIAL", TFieldType::FixedChar, 4, true, db::pfInUpdate | db::pfInWhere | db::pfInKey},
              {"NRAUDITORIA", TFieldType::String, 10, true, db::pfInUpdate | db::pfInWhere | db::pfInKey},
              {"DTINCLAUDIT", TFieldType::DateTime},
              {"QTHRAUDIT", TFieldType::Float},
              {"NRSEQ", TFieldType::Integer},
              {"DSREFEAUDIT", TFieldType::Memo},
              {"IDLIBERA", TFieldType::Boolean, 0, false, db::pfHidden}};
  // The fraction is part of a day: 0.375 * 24 puts the first row's moment at 09:00.
  p.rows = {{"0001", "0000000042", Variant::FromDateTime(db::EncodeDate(2026, 11, 3) + 0.375), 1.5, 7,
             "Inspeção de recebimento", true},
            {"0001", "0000000043", Variant(), Variant(), Variant(), Variant(), false}};
  return p;
}

// A save of that list: one insert, one modify, one delete.
db::DeltaPacket RequestChanges() {
  const db::DataPacket list = RequestList();
  db::DeltaPacket d;
  d.fields = list.fields;
  // A copy, so the modify carries differing before and after rows: only QTHRAUDIT, index 3, goes
  // from 1.5 to 2.25.
  db::Row changed = list.rows[0];
  changed[3] = 2.25;
  // Each change holds the old row, then the new one; an insert leaves the old empty and a delete
  // the new.
  d.changes = {{db::ChangeKind::Insert, {}, list.rows[1]},
               {db::ChangeKind::Modify, list.rows[0], changed},
               {db::ChangeKind::Delete, list.rows[1], {}}};
  return d;
}

// The bytes with the first `from` replaced by `to`, of the same MessagePack shape.
std::string Patched(std::string bytes, const std::string& from, const std::string& to) {
  return bytes.replace(bytes.find(from), from.size(), to);
}

std::string With(WireReader reader, const std::string& bytes) {
  // Values below Count survive the entry point's modulo unchanged: Request is 3, and 3 % 6 is 3.
  // Files already written keep their old byte if the enum is reordered.
  return std::string(1, static_cast<char>(reader)) + bytes;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> WireSeeds() {
  const std::string data = db::EncodeDataPacket(RequestList());
  const std::string delta = db::EncodeDeltaPacket(RequestChanges());

  net::RpcRequest save{false, 7, "MXT04400.SetAuditoria", {Variant::FromBytes(delta), "0001", "000000000001"}};
  net::RpcRequest list{false, 8, "GetAuditoria", {"0001", "'0000000042'", "T", Variant::FromDateTime(46000.0)}};
  net::RpcRequest notice{true, 0, "Logout", {}};
  net::RpcResponse answer{8, std::nullopt, Variant::FromBytes(data), {{2, Variant("T*")}, {3, Variant(45001.25)}}};
  net::RpcResponse refusal = net::RpcResponse::Failure(net::kErrNotAllowed, "Operador sem direito \"CINS\".");
  refusal.msgid = 9;

  const std::string saveBytes = net::EncodeRequest(save), listBytes = net::EncodeRequest(list);
  const std::string answerBytes = net::EncodeResponse(answer);
  const std::string partBytes = net::EncodePartHead(8, data.size()) + data;
  // A stream of several messages; its first byte is the framer's piece-size choice.
  const std::string stream = std::string(1, '\x2a') + listBytes + saveBytes + net::EncodeRequest(notice);
  return {
      {"data-packet", With(WireReader::DataPacket, data)},
      {"change-packet", With(WireReader::DeltaPacket, delta)},
      // Refused packets whose refusal would quote bytes that are no text.
      {"data-packet-of-a-field-type-not-utf8",
       With(WireReader::DataPacket, Patched(data, "\xa6string", "\xa5str\xff\xfe"))},
      {"change-packet-of-a-kind-not-utf8", With(WireReader::DeltaPacket, Patched(delta, "\xa6modify", "\xa4mod\xff"))},
      {"items-of-a-request", With(WireReader::Items, saveBytes)},
      {"items-of-a-data-packet", With(WireReader::Items, data)},
      {"request-save", With(WireReader::Request, saveBytes)},
      {"request-list", With(WireReader::Request, listBytes)},
      {"notification", With(WireReader::Request, net::EncodeRequest(notice))},
      {"part-of-a-list", With(WireReader::Request, partBytes)},
      {"response-result", With(WireReader::Response, answerBytes)},
      {"response-error", With(WireReader::Response, net::EncodeResponse(refusal))},
      {"stream-of-requests", With(WireReader::Stream, stream)},
      {"stream-of-answers", With(WireReader::Stream, std::string(1, '\x05') + answerBytes + answerBytes)},
      {"stream-of-an-answer-in-parts",
       With(WireReader::Stream, std::string(1, '\x05') + partBytes + partBytes + answerBytes)},
  };
}
