/*
 * Checks how a byte stream is cut into whole MessagePack messages, whatever pieces it arrives in.
 * FrameAll plays the part of a connection: it feeds pieces, takes out each finished message and
 * stops at the first refusal. The tests compare its output with messages packed by the msgpack
 * library, then try streams that break the size or nesting limits. Some cases use the framer
 * directly to check an exact limit, its state after a refusal and the static one-object check.
 */
#include "platform/net/MessageFramer.h"

#include <gtest/gtest.h>

#include <msgpack.hpp>
#include <string>
#include <tuple>
#include <vector>

namespace {

using net::MessageFramer;
using Status = MessageFramer::Status;

template <class T>
std::string Pack(const T& v) {
  msgpack::sbuffer buf;
  msgpack::pack(buf, v);
  // The size is passed explicitly because packed data may contain zero bytes.
  return std::string(buf.data(), buf.size());
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// Feeds the stream in pieces of `chunk` bytes and collects every framed message; with `release`,
// each message is released once taken, as a client does.
std::vector<std::string> FrameAll(const std::string& stream, std::size_t chunk, Status* last = nullptr,
                                  bool release = false) {
  MessageFramer f;
  std::vector<std::string> out;
  Status s = Status::NeedMore;
  for (std::size_t i = 0; i < stream.size(); i += chunk) {
    f.Feed(stream.data() + i, std::min(chunk, stream.size() - i));
    std::string_view m;
    // One piece may complete several messages, so the framer is drained before the next piece is
    // fed.
    while ((s = f.Next(m)) == Status::Message) {
      // The view is copied into a string before the framer is released or fed again.
      out.emplace_back(m);
      if (release) f.Release();
    }
    if (s != Status::NeedMore) break;
  }
  if (last) *last = s;
  return out;
}

TEST(MessageFramer, FramesWholeMessagesWhateverTheChunking) {
  const std::vector<std::string> messages = {
      Pack(std::make_tuple(0, 1, std::string("GetAuditoria"), std::vector<std::string>{"0001", "T"})),
      Pack(std::make_tuple(0, 2, std::string("Echo"),
                           std::make_tuple(msgpack::type::nil_t(), true, -7, 1.5, std::string(300, 'x')))),
      Pack(std::map<std::string, std::vector<int>>{{"rows", {1, 2, 3}}, {"empty", {}}}),
      Pack(std::vector<int>{}),
      Pack(42),
      Pack(std::string(70000, 'y')),  // str32, longer than a read
      Pack(std::string(400000, 'z')),  // above what a released buffer keeps
      Pack(1),
  };
  std::string stream;
  for (const auto& m : messages) stream += m;
  for (bool release : {false, true})
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{1000}, stream.size()}) {
      Status last;
      EXPECT_EQ(FrameAll(stream, chunk, &last, release), messages) << "chunk " << chunk << " release " << release;
      // Ending in NeedMore shows that the stream was used up without a refusal.
      EXPECT_EQ(last, Status::NeedMore);
    }
}

TEST(MessageFramer, RefusesWhatCannotBeAMessage) {
  // Each stream is a prefix only: the framer must decide before the declared bytes arrive.
  struct Case {
    const char* name;
    std::string stream;
    Status expected;
  };
  // In the case of nested counts, each inner array declares 4194303 items, which is accepted
  // alone. Together they need at least 8388606 bytes besides the headers, so the sum has to be
  // tracked across arrays. The 0x91 byte opens an array of one item, so 17 of them make 17 levels.
  const Case cases[] = {
      {"str32_declaring_4_GiB", Bytes({0xdb, 0xff, 0xff, 0xff, 0xff, 'a'}), Status::TooLarge},
      {"bin32_just_over_limit", Bytes({0xc6, 0x00, 0x80, 0x00, 0x00}), Status::TooLarge},
      {"array32_of_4_billion_items", Bytes({0xdd, 0xff, 0xff, 0xff, 0xff, 0x01}), Status::TooLarge},
      {"map32_of_2_billion_pairs", Bytes({0xdf, 0x7f, 0xff, 0xff, 0xff}), Status::TooLarge},
      {"nested_counts_add_up", Bytes({0x92, 0xdd, 0x00, 0x3f, 0xff, 0xff, 0xdd, 0x00, 0x3f, 0xff, 0xff}),
       Status::TooLarge},
      {"never_used_byte_c1", Bytes({0x93, 0x01, 0xc1}), Status::Invalid},
      {"nesting_of_17_arrays", std::string(17, static_cast<char>(0x91)), Status::Invalid},
  };
  for (const auto& c : cases) {
    Status last;
    EXPECT_TRUE(FrameAll(c.stream, c.stream.size(), &last).empty()) << c.name;
    EXPECT_EQ(last, c.expected) << c.name;
  }
}

TEST(MessageFramer, AcceptsLimitsExactlyAndStaysFailedAfterARefusal) {
  // The limit counts the header byte too: 1 + 9 = 10 bytes fit, and 1 + 10 = 11 do not.
  MessageFramer f(10);
  const std::string ten = Bytes({0xa9}) + std::string(9, 'a');  // fixstr of 9: 10 bytes
  const std::string eleven = Bytes({0xaa}) + std::string(10, 'a');
  std::string_view m;
  f.Feed(ten.data(), ten.size());
  ASSERT_EQ(f.Next(m), Status::Message);
  EXPECT_EQ(m, ten);
  f.Feed(eleven.data(), eleven.size());
  EXPECT_EQ(f.Next(m), Status::TooLarge);
  // This message would fit by itself, but after a refusal the place where the next message starts
  // is no longer known, so the framer keeps its failed status.
  f.Feed(ten.data(), ten.size());
  EXPECT_EQ(f.Next(m), Status::TooLarge);

  // Sixteen nested arrays around one integer are the deepest accepted form, one level below the
  // refused case above.
  std::string sixteenDeep(16, static_cast<char>(0x91));
  sixteenDeep.push_back(0x01);
  EXPECT_EQ(FrameAll(sixteenDeep, 1).size(), 1u);
}

TEST(MessageFramer, WellFormedMeansExactlyOneObject) {
  const std::string one = Pack(std::make_tuple(1, std::string("a"), std::vector<int>{1, 2}));
  EXPECT_TRUE(MessageFramer::IsWellFormed(one));
  // A second object after the first is refused, as is a first object short of its last byte.
  EXPECT_FALSE(MessageFramer::IsWellFormed(one + one));
  EXPECT_FALSE(MessageFramer::IsWellFormed(one.substr(0, one.size() - 1)));
  EXPECT_FALSE(MessageFramer::IsWellFormed(Bytes({0xdd, 0x00, 0x01, 0x00, 0x00})));  // 65536 items, none there
  EXPECT_FALSE(MessageFramer::IsWellFormed(""));
}

}  // namespace
