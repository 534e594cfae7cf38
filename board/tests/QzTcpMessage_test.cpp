#include "QzTcpMessage.h"

#include <gtest/gtest.h>

#include "MemorySource.h"

using Qz::FrameReader;
using Qz::QzTcpMessage;
using qztest::MemorySource;
using qztest::operator+;

namespace {

std::vector<uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> frame(const std::string& text, std::vector<uint16_t> words = {},
                           std::vector<uint8_t> data = {}) {
  QzTcpMessage m(text, words);
  m.ByteData = std::move(data);
  return m.Encode();
}

std::vector<uint8_t> header_with_sizes(uint32_t t, uint32_t w, uint32_t b) {
  std::vector<uint8_t> h = bytes_of("QzMsgHeader");
  for (uint32_t v : {t, w, b})
    for (int i = 0; i < 4; ++i) h.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return h;
}

TEST(FrameLayout, ReplyTextIsThirtyBytesLittleEndian) {
  std::vector<uint8_t> expected = header_with_sizes(7, 0, 0) + bytes_of("test_ok");
  EXPECT_EQ(QzTcpMessage("test_ok").Encode(), expected);
  EXPECT_EQ(expected.size(), 30u);
}

TEST(FrameLayout, WordsAndBytesFollowTheText) {
  std::vector<uint8_t> f = frame("ab", {0x1234, 0xFFFE}, {7, 8, 9});
  std::vector<uint8_t> expected =
      header_with_sizes(2, 2, 3) + bytes_of("ab") + std::vector<uint8_t>{0x34, 0x12, 0xFE, 0xFF, 7, 8, 9};
  EXPECT_EQ(f, expected);
}

TEST(FrameRead, EmptyFrameIsValid) {
  MemorySource src(header_with_sizes(0, 0, 0));
  FrameReader in(src);
  QzTcpMessage m(in);
  EXPECT_TRUE(m.Valid);
  EXPECT_EQ(m.Text, "");
  EXPECT_EQ(m.CmdType, "");
  EXPECT_TRUE(m.Params.empty());
}

TEST(FrameRead, ReadAndSendAgainReproducesTheBytes) {
  std::vector<uint8_t> f = frame("set_gain; val=2,5; num=1", {1, 0x8000, 65535}, {0, 255, 3});
  for (size_t chunk : {size_t(1), size_t(3), size_t(1 << 20)}) {
    MemorySource src(f, chunk);
    FrameReader in(src);
    QzTcpMessage m(in);
    ASSERT_TRUE(m.Valid) << "chunk " << chunk;
    EXPECT_EQ(m.Data, (std::vector<uint16_t>{1, 0x8000, 65535}));
    EXPECT_EQ(m.Encode(), f);
  }
}

TEST(FrameRead, WrongHeaderConsumesOnlyTheHeader) {
  for (std::string header : {"qzMsgHeader", "QzMsgHeadeR", "XXXXXXXXXXX"}) {
    std::vector<uint8_t> f = frame("test");
    std::copy(header.begin(), header.end(), f.begin());
    MemorySource src(f + frame("next"), 1);
    FrameReader in(src);
    QzTcpMessage bad(in);
    EXPECT_FALSE(bad.Valid) << header;
    EXPECT_EQ(src.consumed(), 11u);
  }
}

TEST(FrameRead, PeerClosingAnywhereInTheFrameGivesAnInvalidMessage) {
  std::vector<uint8_t> f = frame("abc", {1, 2}, {9, 9});
  // cut after: part of the header, the header, each size, the text, the words, part of the bytes
  for (size_t cut : {size_t(5), size_t(11), size_t(15), size_t(19), size_t(23), size_t(24),
                     size_t(26), size_t(29), size_t(30)}) {
    MemorySource src(std::vector<uint8_t>(f.begin(), f.begin() + cut));
    FrameReader in(src);
    EXPECT_FALSE(QzTcpMessage(in).Valid) << "cut at " << cut;
  }
}

TEST(FrameRead, OversizedFrameIsSkippedAndTheNextOneReads) {
  struct Case {
    uint32_t t, w, b;
  } cases[] = {
      {uint32_t(Qz::MaxFramePayload) + 1, 0, 0},
      {0, uint32_t(Qz::MaxFramePayload / 2) + 1, 0},
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},  // must not wrap around
  };
  for (const Case& c : cases) {
    uint64_t payload = uint64_t(c.t) + 2 * uint64_t(c.w) + c.b;
    std::vector<uint8_t> big = header_with_sizes(c.t, c.w, c.b);
    // only the first few MiB follow for the widest case; the rest of the stream then ends
    size_t follow = static_cast<size_t>(std::min<uint64_t>(payload, 80ull << 20));
    big.resize(big.size() + follow, 0xAB);
    MemorySource src(big + frame("test"), 4096);
    FrameReader in(src);
    QzTcpMessage m(in);
    EXPECT_FALSE(m.Valid);
    EXPECT_TRUE(m.Oversized);
    EXPECT_TRUE(m.Text.empty() && m.Data.empty() && m.ByteData.empty());
    QzTcpMessage next(in);
    if (payload <= (80ull << 20)) {
      ASSERT_TRUE(next.Valid);
      EXPECT_EQ(next.CmdType, "test");
    } else {
      EXPECT_FALSE(next.Valid);  // the stream ended inside the skipped payload
    }
  }
}

TEST(FrameRead, FrameAtTheBoundIsRead) {
  uint32_t b = uint32_t(Qz::MaxFramePayload) - 4;
  std::vector<uint8_t> f = header_with_sizes(4, 0, b) + bytes_of("load");
  f.resize(f.size() + b, 1);
  MemorySource src(f);
  FrameReader in(src);
  QzTcpMessage m(in);
  ASSERT_TRUE(m.Valid);
  EXPECT_EQ(m.ByteData.size(), b);
}

// The recovery as the command loop runs it, with the wrong header placed so
// that `left` bytes of the stream sit in the reader's buffer after it.
struct RecoveryRow {
  size_t left;
  std::vector<uint8_t> after_header;  // the stream after the wrong header
  long dropped;
  std::string next;  // the frame read after the recovery, "" when the stream ended
};

TEST(FrameReader, RecoveryDropsWhatHasArrivedWhereverTheBufferEnds) {
  std::vector<uint8_t> bad = frame("test");
  bad[0] = 'q';
  const std::vector<uint8_t> rest_of_bad(bad.begin() + 11, bad.end());  // 16 bytes
  const std::vector<uint8_t> junk(1024, 'Z');
  std::vector<RecoveryRow> rows;
  for (size_t left : {size_t(0), size_t(16), size_t(43), size_t(116), size_t(500), size_t(1023),
                      size_t(1024), size_t(1025), size_t(3000)}) {
    // a short frame after the bad one goes with it
    rows.push_back({left, rest_of_bad + frame("test"), 43, ""});
    // of more than 1024 bytes, 1024 go and the frame right after them is read
    rows.push_back({left, junk + frame("next"), 1024, "next"});
  }
  for (const RecoveryRow& r : rows) {
    SCOPED_TRACE("left " + std::to_string(r.left) + ", dropped " + std::to_string(r.dropped));
    // a valid frame fills the buffer up to the wrong header
    const size_t filler = FrameReader::BufferSize - r.left - 11;
    std::vector<uint8_t> stream = frame("fill", {}, std::vector<uint8_t>(filler - 27, 1)) +
                                  bytes_of("qzMsgHeader") + r.after_header;
    MemorySource src(stream);
    FrameReader in(src);
    ASSERT_TRUE(QzTcpMessage(in).Valid);
    ASSERT_FALSE(QzTcpMessage(in).Valid);
    EXPECT_EQ(in.Discard(1024), r.dropped);
    QzTcpMessage next(in);
    EXPECT_EQ(next.Valid, !r.next.empty());
    EXPECT_EQ(next.CmdType, r.next);
  }
}

TEST(FrameReader, DiscardDropsBufferedBytesFirst) {
  MemorySource src(bytes_of("QzMsgHeadeXXXXXXXXXXXXXXXXXXXXXXXXX"));  // 35 bytes
  FrameReader in(src);
  EXPECT_FALSE(QzTcpMessage(in).Valid);  // wrong header; the rest sits in the buffer
  EXPECT_EQ(in.Discard(1024), 24);
  EXPECT_EQ(in.Discard(1024), 0);  // then the peer has closed
}

}  // namespace
