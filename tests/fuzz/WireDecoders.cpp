// One fuzz entry for everything that reads bytes from a peer: the first byte picks the reader, the
// rest is its input. Besides not crashing, each reader must keep a promise that a fault would break:
// what decodes encodes to bytes that decode to the same thing again, and the framer cuts a stream
// the same way however it arrives.
#include "tests/fuzz/WireDecoders.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/DataPacket.h"
#include "platform/db/Errors.h"
#include "platform/db/FieldValue.h"
#include "platform/db/MsgPackReader.h"
#include "platform/db/RowStore.h"
#include "platform/db/Utf8.h"
#include "platform/net/MessageFramer.h"
#include "platform/net/RpcMessage.h"

namespace {

[[noreturn]] void Broken(const char* promise) {
  std::fprintf(stderr, "wire fuzz: %s\n", promise);
  std::abort();
}

// A refusal's text goes to the peer in an answer, which a strict client decodes as UTF-8.
void RefusalIsText(const std::string& text) {
  if (!db::utf8::IsValid(text)) Broken("a refusal's text is not valid UTF-8");
}

// Rows decoded straight into a layout of their own: the fields in reverse order, kept packed.
struct ReversedRows final : db::DataPacketTarget {
  db::RowStore store;
  std::vector<db::PackedRow> rows;
  db::PacketLayout Layout(const std::vector<db::FieldDef>& fields) override {
    db::PacketLayout layout;
    layout.width = static_cast<int>(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i)
      layout.columns.push_back({static_cast<int>(fields.size() - 1 - i), fields[i].type});
    return layout;
  }
  void Reserve(std::size_t) override {}
  void Add(std::string_view packedRow) override { rows.push_back(store.Add(packedRow)); }
};

// Equal kinds and values, a NaN equal to itself.
bool SameValue(const db::Variant& a, const db::Variant& b) {
  if (a.Type() != b.Type()) return false;
  if (a == b) return true;
  const bool real = a.Type() == db::VarType::Float || a.Type() == db::VarType::DateTime;
  return real && std::isnan(a.AsFloat()) && std::isnan(b.AsFloat());
}

void DataPacketRoundTrip(const std::string& bytes) {
  std::string once;
  db::DataPacket packet;
  bool accepted = true;
  try {
    packet = db::DecodeDataPacket(bytes);
    once = db::EncodeDataPacket(packet);
  } catch (const db::Exception& e) {
    accepted = false;  // a malformed packet is refused; that is its contract
    RefusalIsText(e.what());
  }
  ReversedRows into;
  bool acceptedInto = true;
  try {
    db::DecodeDataPacketInto(bytes, into);
  } catch (const db::Exception&) {
    acceptedInto = false;
  }
  if (acceptedInto != accepted || (accepted && into.rows.size() != packet.rows.size()))
    Broken("decoding into rows of another layout reads another packet");
  if (!accepted) return;
  // A part that decodes is taken by a join after a packet of its fields, and adds its rows as they
  // are (the join looks at the rows' shape only: what it takes may still fail to decode).
  db::DataPacketJoin join;
  join.Add(once);
  try {
    join.Add(bytes);
  } catch (const db::Exception&) {
    Broken("a join refuses a part that decodes");
  }
  const db::DataPacket both = db::DecodeDataPacket(join.Finish());
  if (both.rows.size() != 2 * packet.rows.size()) Broken("a join loses or adds rows");
  const auto half = both.rows.begin() + static_cast<std::ptrdiff_t>(packet.rows.size());
  if (db::EncodeDataPacket({both.fields, {both.rows.begin(), half}}) != once ||
      db::EncodeDataPacket({both.fields, {half, both.rows.end()}}) != once)
    Broken("a joined part reads another packet");
  const std::size_t width = packet.fields.size();
  for (std::size_t r = 0; r < packet.rows.size(); ++r)
    for (std::size_t c = 0; c < width; ++c)
      if (!SameValue(into.rows[r].Value(static_cast<int>(width - 1 - c)),
                     db::StoredFieldValue(packet.rows[r][c], packet.fields[c].type)))
        Broken("a packed row reads another value than the packet holds");
  if (db::EncodeDataPacket(db::DecodeDataPacket(once)) != once) Broken("a data packet changes on a second round trip");
}

void DeltaPacketRoundTrip(const std::string& bytes) {
  std::string once;
  try {
    once = db::EncodeDeltaPacket(db::DecodeDeltaPacket(bytes));
  } catch (const db::Exception& e) {
    RefusalIsText(e.what());
    return;
  }
  if (db::EncodeDeltaPacket(db::DecodeDeltaPacket(once)) != once)
    Broken("a change packet changes on a second round trip");
}

// Walks every item flat, as the argument decoder reads, then skips whole objects, as it steps over
// what it does not want, until the bytes end or are refused.
void ReadItems(std::string_view bytes) {
  try {
    for (db::MsgPackReader reader(bytes); !reader.AtEnd();) {
      const auto item = reader.Next();
      if ((item.kind == db::MsgPackItem::Str || item.kind == db::MsgPackItem::Bin) && item.size > 0) {
        volatile char last = item.data[item.size - 1];  // the body must lie inside the bytes
        (void)last;
      }
    }
  } catch (const db::EPacketError&) {}
  try {
    for (db::MsgPackReader reader(bytes); !reader.AtEnd();) reader.Skip();
  } catch (const db::EPacketError&) {}
}

void RequestRoundTrip(std::string_view bytes) {
  const auto first = net::DecodeIncoming(bytes);
  if (first.kind == net::IncomingMessage::Kind::BadRequest) {
    const auto answer =
        net::DecodeResponse(net::EncodeResponse(net::RpcResponse::Failure(first.problemCode, first.problem)));
    if (!answer || !answer->error) Broken("the answer to a bad request does not decode");
    RefusalIsText(answer->error->message);
  }
  if (first.kind != net::IncomingMessage::Kind::Request) return;
  const std::string once = net::EncodeRequest(first.request);
  const auto second = net::DecodeIncoming(once);
  if (second.kind != net::IncomingMessage::Kind::Request || net::EncodeRequest(second.request) != once)
    Broken("a request changes on a second round trip");
}

void ResponseRoundTrip(std::string_view bytes) {
  const auto first = net::DecodeResponse(bytes);
  if (!first) return;
  const std::string once = net::EncodeResponse(*first);
  const auto second = net::DecodeResponse(once);
  if (!second || net::EncodeResponse(*second) != once) Broken("a response changes on a second round trip");
}

// A message the framer cut decodes alike whether or not the decoder walks it for well-formedness.
void FramedDecodesAlike(std::string_view message) {
  const auto whole = net::DecodeIncoming(message), framed = net::DecodeFramedIncoming(message);
  if (whole.kind != framed.kind || whole.problem != framed.problem || whole.problemCode != framed.problemCode ||
      net::EncodeRequest(whole.request) != net::EncodeRequest(framed.request))
    Broken("a framed message decodes otherwise as a request");
  const auto response = net::DecodeResponse(message), framedResponse = net::DecodeFramedResponse(message);
  if (response.has_value() != framedResponse.has_value() ||
      (response && net::EncodeResponse(*response) != net::EncodeResponse(*framedResponse)))
    Broken("a framed message decodes otherwise as a response");
}

struct Framed {
  std::vector<std::string> messages;
  net::MessageFramer::Status end = net::MessageFramer::Status::NeedMore;
  bool operator==(const Framed&) const = default;
};

// Feeds the stream in pieces of the given sizes (repeated; 0 feeds the rest at once).
Framed Frame(std::string_view stream, const std::vector<std::size_t>& pieces) {
  constexpr std::size_t kLimit = 4096;  // small, so that refusals by size are reached too
  net::MessageFramer framer(kLimit);
  Framed out;
  std::size_t at = 0, piece = 0;
  while (at < stream.size()) {
    const std::size_t size = pieces[piece++ % pieces.size()];
    const std::size_t take = size == 0 ? stream.size() - at : std::min(size, stream.size() - at);
    framer.Feed(stream.data() + at, take);
    at += take;
    std::string_view message;
    while ((out.end = framer.Next(message)) == net::MessageFramer::Status::Message) {
      if (!net::MessageFramer::IsWellFormed(message)) Broken("the framer cut a message that is not one object");
      out.messages.emplace_back(message);
      FramedDecodesAlike(message);
    }
    if (out.end != net::MessageFramer::Status::NeedMore) break;
  }
  return out;
}

void FrameStream(std::string_view bytes) {
  if (bytes.empty()) return;
  // The first byte chooses the piece sizes, so the fuzzer can explore how a stream is split.
  const unsigned char split = static_cast<unsigned char>(bytes[0]);
  const std::vector<std::size_t> pieces = {1u + split % 7u, 1u + split / 7u % 13u, 1u};
  bytes.remove_prefix(1);
  if (Frame(bytes, {0}) != Frame(bytes, pieces)) Broken("the framer cuts a stream differently by how it arrives");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (static_cast<WireReader>(data[0] % static_cast<unsigned char>(WireReader::Count))) {
    case WireReader::DataPacket: DataPacketRoundTrip(bytes); break;
    case WireReader::DeltaPacket: DeltaPacketRoundTrip(bytes); break;
    case WireReader::Items: ReadItems(bytes); break;
    case WireReader::Request: RequestRoundTrip(bytes); break;
    case WireReader::Response: ResponseRoundTrip(bytes); break;
    case WireReader::Stream: FrameStream(bytes); break;
    case WireReader::Count: break;
  }
  return 0;
}
