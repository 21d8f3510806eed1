/*
 * Checks the encoding and decoding of the requests, notifications and responses that client and
 * server exchange as MessagePack arrays. Some tests send a message through encoder and decoder and
 * compare the values. Others unpack the bytes with the msgpack library or build them by hand, so
 * that a mistake shared by both sides would still show. The last tests sort broken input into
 * messages that cannot be answered and requests that can be refused with an error code.
 */
#include "platform/net/RpcMessage.h"

#include <gtest/gtest.h>

#include <msgpack.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "platform/db/MsgPackReader.h"
#include "platform/net/MessageFramer.h"

namespace {

using net::IncomingMessage;
using Kind = IncomingMessage::Kind;

// Packs with the library and not with the encoder under test, which also allows malformed messages
// to be built.
template <class T>
std::string Pack(const T& v) {
  msgpack::sbuffer buf;
  msgpack::pack(buf, v);
  return std::string(buf.data(), buf.size());
}

TEST(RpcMessage, RequestCarriesEveryValueKind) {
  net::RpcRequest request;
  // Above the largest signed 32-bit value, 2147483647, so the id has to be handled as unsigned.
  request.msgid = 4000000000u;
  request.method = "MXT04400.rdmPedidoInsp.GetAuditoria";
  // One parameter for each kind of value. The byte string is given its length of 2, because its
  // first byte is zero and would otherwise end it.
  request.params = {db::Variant(),
                    db::Variant(true),
                    db::Variant(std::int64_t{-5}),
                    db::Variant(std::int64_t{1} << 40),
                    db::Variant(2.25),
                    db::Variant(3.0),
                    db::Variant::FromDateTime(45726.5),
                    db::Variant("Inspeção"),
                    db::Variant::FromBytes(std::string("\0\xff", 2))};
  const auto in = net::DecodeIncoming(net::EncodeRequest(request));
  ASSERT_EQ(in.kind, Kind::Request);
  EXPECT_FALSE(in.request.notification);
  EXPECT_EQ(in.request.msgid, request.msgid);
  EXPECT_EQ(in.request.method, request.method);
  auto expected = request.params;      // 3.0 stays a real: whole reals are not sent as integers
  expected[6] = db::Variant(45726.5);  // a date travels as a plain float64 day count
  EXPECT_EQ(in.request.params, expected);

  // The same request is sent as a notification. Its id is not compared, since that form carries
  // none.
  request.notification = true;
  const auto note = net::DecodeIncoming(net::EncodeRequest(request));
  ASSERT_EQ(note.kind, Kind::Request);
  EXPECT_TRUE(note.request.notification);
  EXPECT_EQ(note.request.method, request.method);
}

TEST(RpcMessage, ResponseHasTheDocumentedLayout) {
  net::RpcResponse ok;
  ok.msgid = 7;
  ok.result = db::Variant("0000000042");
  ok.refs = {{2, db::Variant(1.5)}, {10, db::Variant("T")}};
  // The encoded strings are temporaries that end with this statement. The handle keeps the
  // unpacked data, and the msgpack::object values read below point into it, so it has to stay
  // alive until the last check.
  auto handle = msgpack::unpack(net::EncodeResponse(ok).data(), net::EncodeResponse(ok).size());
  const auto tuple =
      handle.get().as<std::tuple<int, int, msgpack::type::nil_t, std::map<std::string, msgpack::object>>>();
  // The four places are the type 1 for a response, the message id, the error and the result. On
  // success the error is nil and the result is a map holding "result" and "refs".
  EXPECT_EQ(std::get<0>(tuple), 1);
  EXPECT_EQ(std::get<1>(tuple), 7);
  const auto& body = std::get<3>(tuple);
  ASSERT_EQ(body.size(), 2u);
  EXPECT_EQ(body.at("result").as<std::string>(), "0000000042");
  const auto refs = body.at("refs").as<std::vector<std::tuple<int, msgpack::object>>>();
  ASSERT_EQ(refs.size(), 2u);
  // Each ref is a pair of parameter position and new value, so 2 and 10 name positions and need
  // not be consecutive.
  EXPECT_EQ(std::get<0>(refs[0]), 2);
  EXPECT_EQ(std::get<1>(refs[0]).as<double>(), 1.5);
  EXPECT_EQ(std::get<0>(refs[1]), 10);
  EXPECT_EQ(std::get<1>(refs[1]).as<std::string>(), "T");

  // On failure the last two places change roles: the error is a map and the result is nil.
  const auto failed = net::EncodeResponse([] {
    auto r = net::RpcResponse::Failure(net::kErrUnknownOperation, "Operação desconhecida: X");
    r.msgid = 8;
    return r;
  }());
  auto h2 = msgpack::unpack(failed.data(), failed.size());
  const auto t2 = h2.get().as<std::tuple<int, int, std::map<std::string, msgpack::object>, msgpack::type::nil_t>>();
  // Compared with the literal 1 and not with the constant, so that renumbering the constant, which
  // would change what peers receive, fails here.
  EXPECT_EQ(std::get<2>(t2).at("code").as<int>(), 1);
  EXPECT_EQ(std::get<2>(t2).at("message").as<std::string>(), "Operação desconhecida: X");
}

TEST(RpcMessage, ClientDecodesResponsesAndRefusesOthers) {
  net::RpcResponse ok;
  ok.msgid = 3;
  ok.result = db::Variant::FromBytes("packet");
  ok.refs = {{1, db::Variant(45000.25)}};
  const auto back = net::DecodeResponse(net::EncodeResponse(ok));
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->IsError());
  EXPECT_EQ(back->msgid, 3u);
  EXPECT_EQ(back->result, ok.result);
  // The refs come back with their positions and values, so the caller can put them into its own
  // arguments.
  EXPECT_EQ(back->refs, ok.refs);

  // A plain text error (as other MessagePack-RPC servers send) still reads as an error.
  const auto foreign = net::DecodeResponse(Pack(std::make_tuple(1, 9, std::string("boom"), msgpack::type::nil_t())));
  ASSERT_TRUE(foreign && foreign->error);
  EXPECT_EQ(foreign->error->message, "boom");

  // Each message breaks one rule of the response layout, and the last is a byte that MessagePack
  // does not assign. All of them must give an empty result and no half-filled response.
  for (const auto& bad :
       {Pack(std::make_tuple(0, 1, std::string("m"), std::vector<int>{})),             // a request
        Pack(std::make_tuple(1, -1, msgpack::type::nil_t(), msgpack::type::nil_t())),  // msgid negative
        Pack(std::make_tuple(1, 1, msgpack::type::nil_t(), 5)),                        // result not the map
        std::string("\xc1")})
    EXPECT_FALSE(net::DecodeResponse(bad)) << testing::PrintToString(bad);
}

// The framer and the message decoder read through the one MessagePack reader, with its one limit.
TEST(RpcMessage, FramingAndDecodingShareOneNestingLimit) {
  // The outer array counts as one level, so depth 3 gives the outer array, two arrays of one item
  // and a nil. The literal is split before "Echo" because the E would otherwise be read as part of
  // the hex escape, and the length of 8 keeps the zero byte.
  auto call = [](int depth) {  // [0, 1, "Echo", [[...[nil]...]]]: `depth` arrays in all
    return std::string(
               "\x94\x00\x01\xa4"
               "Echo",
               8) +
           std::string(static_cast<std::size_t>(depth - 1), '\x91') + '\xc0';
  };
  const std::string deepest = call(db::kMaxMsgPackNesting);
  EXPECT_TRUE(net::MessageFramer::IsWellFormed(deepest));
  const IncomingMessage in = net::DecodeIncoming(deepest);
  EXPECT_EQ(in.kind, IncomingMessage::Kind::BadRequest) << "read whole; an array is no argument";
  EXPECT_EQ(in.problemCode, net::kErrInvalidArguments);
  // One level more, and the decoder can no longer read the message at all, so the result changes
  // from a refused request to an invalid message.
  const std::string tooDeep = call(db::kMaxMsgPackNesting + 1);
  EXPECT_FALSE(net::MessageFramer::IsWellFormed(tooDeep));
  EXPECT_EQ(net::DecodeIncoming(tooDeep).kind, IncomingMessage::Kind::Invalid);
}

// The line between the two failures is whether an answer can be addressed. A wrong type, length or
// message id makes the message Invalid, while a bad method or parameter behind a readable id gives
// BadRequest with a code.
TEST(RpcMessage, ServerSortsWhatArrives) {
  // Columns: what arrives, how the server must take it, the error code of a refused request.
  struct Case {
    const char* name;
    std::string message;
    Kind kind;
    // Compared only for BadRequest rows and left at 0 in the others.
    int code;
  };
  const std::vector<std::string> noParams;
  // The id 1ull << 32 is 4294967296, one more than 32 bits can hold. The id sent as a float is
  // refused although its value is the whole number 1.0. The parameter ~0ull exceeds the largest
  // signed 64-bit value, so no integer argument can hold it. The truncated message keeps 4 of its
  // 9 bytes and ends right after the header of the method name.
  const Case cases[] = {
      {"request", Pack(std::make_tuple(0, 1, std::string("Echo"), std::make_tuple(1, "a"))), Kind::Request, 0},
      {"notification", Pack(std::make_tuple(2, std::string("Echo"), noParams)), Kind::Request, 0},
      {"response_from_a_client", Pack(std::make_tuple(1, 1, msgpack::type::nil_t(), msgpack::type::nil_t())),
       Kind::Response, 0},
      {"not_an_array", Pack(std::string("hello")), Kind::Invalid, 0},
      {"empty_array", Pack(std::vector<int>{}), Kind::Invalid, 0},
      {"unknown_type", Pack(std::make_tuple(3, 1, std::string("Echo"), noParams)), Kind::Invalid, 0},
      {"request_of_three", Pack(std::make_tuple(0, 1, std::string("Echo"))), Kind::Invalid, 0},
      {"msgid_text", Pack(std::make_tuple(0, std::string("1"), std::string("Echo"), noParams)), Kind::Invalid, 0},
      {"msgid_negative", Pack(std::make_tuple(0, -1, std::string("Echo"), noParams)), Kind::Invalid, 0},
      {"msgid_over_32_bits", Pack(std::make_tuple(0, 1ull << 32, std::string("Echo"), noParams)), Kind::Invalid, 0},
      {"msgid_float",
       std::string("\x94\x00\xcb\x3f\xf0\0\0\0\0\0\0\xa4"
                   "Echo\x90",
                   17),
       Kind::Invalid, 0},
      {"method_integer", Pack(std::make_tuple(0, 1, 5, noParams)), Kind::BadRequest, net::kErrInvalidRequest},
      {"params_not_array", Pack(std::make_tuple(0, 1, std::string("Echo"), 5)), Kind::BadRequest,
       net::kErrInvalidRequest},
      {"param_array", Pack(std::make_tuple(0, 1, std::string("Echo"), std::make_tuple(std::vector<int>{1}))),
       Kind::BadRequest, net::kErrInvalidArguments},
      {"param_map", Pack(std::make_tuple(0, 1, std::string("Echo"), std::make_tuple(std::map<int, int>{{1, 2}}))),
       Kind::BadRequest, net::kErrInvalidArguments},
      {"param_uint64_beyond_int64", Pack(std::make_tuple(0, 1, std::string("Echo"), std::make_tuple(~0ull))),
       Kind::BadRequest, net::kErrInvalidArguments},
      {"params_over_the_cap",
       Pack(std::make_tuple(0, 1, std::string("Echo"), std::vector<int>(net::kMaxParams + 1, 0))), Kind::BadRequest,
       net::kErrInvalidArguments},
      {"truncated", Pack(std::make_tuple(0, 1, std::string("Echo"), noParams)).substr(0, 4), Kind::Invalid, 0},
      {"trailing_garbage", Pack(std::make_tuple(0, 1, std::string("Echo"), noParams)) + "x", Kind::Invalid, 0},
  };
  for (const auto& c : cases) {
    const auto in = net::DecodeIncoming(c.message);
    EXPECT_EQ(in.kind, c.kind) << c.name;
    if (c.kind == Kind::BadRequest) {
      EXPECT_EQ(in.problemCode, c.code) << c.name;
      // A refused request keeps its id, so the error can be sent back to the call that caused it.
      EXPECT_EQ(in.request.msgid, 1u) << c.name;
      EXPECT_FALSE(in.problem.empty()) << c.name;
    }
  }
  // Exactly kMaxParams parameters pass, while the table above refuses one more.
  EXPECT_EQ(
      net::DecodeIncoming(Pack(std::make_tuple(0, 1, std::string("Echo"), std::vector<int>(net::kMaxParams, 0)))).kind,
      Kind::Request)
      << "as many as the cap";
  // A name that is not UTF-8 is not put into the message.
  const auto bad =
      net::DecodeIncoming(Pack(std::make_tuple(0, 1, std::string("Get\xff"), std::make_tuple(std::vector<int>{1}))));
  // The byte 0xff cannot occur in UTF-8, and the array parameter forces a refusal, so there is a
  // problem text to inspect. The readable part "Get" must be missing too, which shows that the
  // name is left out whole and not trimmed.
  EXPECT_EQ(bad.problem.find("Get"), std::string::npos) << bad.problem;
}

}  // namespace
