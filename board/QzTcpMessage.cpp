/*
 * Frames the client protocol over a byte stream: each frame is the 11-byte header text, three
 * little-endian 32-bit counts (text bytes, 16-bit words, bytes), then the three payloads in that
 * order. Reading goes through FrameReader, which buffers the recv calls of a ByteSource. The
 * reading constructor checks the header, reads the counts, skips payloads above MaxFramePayload
 * and grows each payload container only as its bytes arrive. Writing either encodes into one byte
 * vector or, on little-endian hosts, gathers headers and payload buffers straight into sendmsg
 * calls. Words go on the wire little-endian whatever the host byte order.
 */
#include "QzTcpMessage.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>

namespace Qz {

const std::string FrameHeader = "QzMsgHeader";

namespace {

// The 11 header characters plus three 4-byte counts give 23 bytes.
constexpr size_t HeaderSize = 11 + 3 * 4;

// Least significant byte first, so the wire order does not depend on the host.
void put_u32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t get_u32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Fills a container of `count` elements of T, growing it only as the bytes
// arrive, so a header that announces more than is sent costs no memory.
template <class Container>
bool read_grown(FrameReader& in, Container& c, size_t count) {
  using T = typename Container::value_type;
  // The first step is 64 KiB worth of elements. For uint16_t words that is 32768, so a count of
  // 100000 resizes to 32768, then 65536, then 100000, and each read fills only the newly added
  // tail.
  constexpr size_t First = (64u << 10) / sizeof(T);
  c.clear();
  while (c.size() < count) {
    size_t have = c.size(), next = std::min(count, std::max(First, 2 * have));
    c.resize(next);
    // On a short read the container keeps its partly filled size; the caller only looks at the
    // result.
    if (!in.ReadFromSocket(c.data() + have, (next - have) * sizeof(T))) return false;
  }
  return true;
}

}  // namespace

long SocketSource::receive(void* buf, size_t len) {
  for (;;) {
    ssize_t n = ::recv(sock_, buf, len, 0);
    // Interrupted calls are retried; a close (0) and other errors go back to the caller unchanged.
    if (n < 0 && errno == EINTR) continue;
    return static_cast<long>(n);
  }
}

bool FrameReader::Fill() {
  // Positions are reset before the receive, so a failed Fill leaves nothing buffered.
  pos_ = 0;
  end_ = 0;
  long n = src_.receive(buf_.data(), buf_.size());
  if (n <= 0) return false;
  end_ = static_cast<size_t>(n);
  return true;
}

bool FrameReader::ReadFromSocket(void* buf, size_t len) {
  auto* out = static_cast<uint8_t*>(buf);
  while (len > 0) {
    if (pos_ == end_) {
      // Large pieces go straight into the destination.
      if (len >= buf_.size()) {
        long n = src_.receive(out, len);
        if (n <= 0) return false;
        out += n;
        len -= static_cast<size_t>(n);
        continue;
      }
      if (!Fill()) return false;
    }
    size_t k = std::min(len, end_ - pos_);
    std::memcpy(out, buf_.data() + pos_, k);
    pos_ += k;
    out += k;
    len -= k;
  }
  return true;
}

bool FrameReader::Skip(uint64_t n) {
  while (n > 0) {
    if (pos_ == end_ && !Fill()) return false;
    // k never exceeds what is buffered, so the cast cannot lose bits.
    size_t k = static_cast<size_t>(std::min<uint64_t>(n, end_ - pos_));
    pos_ += k;
    n -= k;
  }
  return true;
}

long SocketSource::receive_ready(void* buf, size_t len) {
  for (;;) {
    ssize_t n = ::recv(sock_, buf, len, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    // An error, no data and a peer close all become 0 here; the caller's next blocking receive
    // tells which.
    return n > 0 ? static_cast<long>(n) : 0;
  }
}

// Where the buffer happens to end must not decide what is dropped: bytes that
// arrived just past it count as much as those already in it.
long FrameReader::Discard(size_t max) {
  // Already buffered bytes are dropped first, with no system call.
  size_t dropped = std::min(max, end_ - pos_);
  pos_ += dropped;
  uint8_t scratch[1024];
  while (dropped < max) {
    long n = src_.receive_ready(scratch, std::min(max - dropped, sizeof scratch));
    if (n <= 0) break;
    dropped += static_cast<size_t>(n);
  }
  if (dropped > 0) return static_cast<long>(dropped);
  // Only when nothing at all could be dropped does it block, once, and it passes on receive's 0 or
  // negative result.
  return src_.receive(scratch, std::min(max, sizeof scratch));
}

QzTcpMessage::QzTcpMessage(FrameReader& in) {
  if (!ReadHeader(in)) return;
  uint8_t sizes[12];
  // The three counts are read as separate 4-byte pieces into one array and decoded below.
  if (!in.ReadFromSocket(sizes, 4) || !in.ReadFromSocket(sizes + 4, 4) ||
      !in.ReadFromSocket(sizes + 8, 4))
    return;
  SizeT = get_u32(sizes);
  SizeW = get_u32(sizes + 4);
  SizeB = get_u32(sizes + 8);
  // The sum is done in 64 bits, so even 2 * 0xFFFFFFFF words cannot wrap before the limit check.
  uint64_t payload = uint64_t(SizeT) + 2 * uint64_t(SizeW) + uint64_t(SizeB);
  if (payload > MaxFramePayload) {
    // Never buffered: the payload is dropped so the next frame reads normally.
    Oversized = true;
    // Whether Skip reached the end or not, Valid stays false, so the caller treats the frame as
    // not read.
    in.Skip(payload);
    return;
  }
  // Any short read returns with Valid false; members already read keep partial contents.
  if (!read_grown(in, Text, SizeT) || !read_grown(in, Data, SizeW)) return;
  if constexpr (std::endian::native == std::endian::big)
    for (auto& w : Data) w = static_cast<uint16_t>(w << 8 | w >> 8);
  if (!read_grown(in, ByteData, SizeB)) return;
  // The text is parsed only once the whole frame has arrived.
  ProcText();
  Valid = true;
}

// A message built from text is valid by construction; ProcText fills CmdType and Params.
QzTcpMessage::QzTcpMessage(const std::string& text) : Text(text), Valid(true) { ProcText(); }

QzTcpMessage::QzTcpMessage(const std::string& text, const std::vector<uint16_t>& data)
    : Text(text), Data(data), Valid(true) {
  ProcText();
}

bool QzTcpMessage::ReadHeader(FrameReader& in) {
  // 16 bytes is room for the 11 header characters.
  char got[16];
  if (!in.ReadFromSocket(got, FrameHeader.size())) return false;
  // A mismatching header still consumes its 11 bytes, and the constructor returns with Valid
  // false.
  return std::memcmp(got, FrameHeader.data(), FrameHeader.size()) == 0;
}

std::vector<uint8_t> QzTcpMessage::Encode() const {
  std::vector<uint8_t> f;
  EncodeTo(f);
  return f;
}

void QzTcpMessage::EncodeTo(std::vector<uint8_t>& out) const {
  size_t at = out.size();
  // Resizes once to the exact frame size and writes after any existing contents, so several frames
  // can be appended into one vector.
  out.resize(at + HeaderSize + Text.size() + 2 * Data.size() + ByteData.size());
  uint8_t* p = out.data() + at;
  std::memcpy(p, FrameHeader.data(), FrameHeader.size());
  p += FrameHeader.size();
  // The counts are truncated to 32 bits, the width of the wire fields.
  put_u32(p, static_cast<uint32_t>(Text.size()));
  put_u32(p + 4, static_cast<uint32_t>(Data.size()));
  put_u32(p + 8, static_cast<uint32_t>(ByteData.size()));
  p += 12;
  if (!Text.empty()) std::memcpy(p, Text.data(), Text.size());
  p += Text.size();
  // On little-endian hosts the in-memory words already match the wire, so one memcpy suffices.
  if constexpr (std::endian::native == std::endian::little) {
    if (!Data.empty()) std::memcpy(p, Data.data(), 2 * Data.size());
    p += 2 * Data.size();
  } else {
    for (uint16_t w : Data) {
      *p++ = static_cast<uint8_t>(w);
      *p++ = static_cast<uint8_t>(w >> 8);
    }
  }
  if (!ByteData.empty()) std::memcpy(p, ByteData.data(), ByteData.size());
}

bool QzTcpMessage::Send(int sock) const { return SendFrames(sock, this, 1); }

namespace {

// sendmsg until every byte of the vector is out, advancing past partial writes.
bool sendmsg_all(int sock, iovec* iov, size_t n) {
  while (n > 0) {
    msghdr mh{};
    mh.msg_iov = iov;
    mh.msg_iovlen = n;
    ssize_t k = ::sendmsg(sock, &mh, MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    size_t done = static_cast<size_t>(k);
    // Entries fully sent are dropped and the first partial one is advanced. Example: lengths 23,
    // 100 and 50 with 130 bytes written drop the first two (123 bytes), and the third moves on by
    // 7 to length 43. The caller's iovec array is changed in place.
    while (n > 0 && done >= iov->iov_len) {
      done -= iov->iov_len;
      ++iov;
      --n;
    }
    if (n > 0) {
      iov->iov_base = static_cast<uint8_t*>(iov->iov_base) + done;
      iov->iov_len -= done;
    }
  }
  return true;
}

}  // namespace

bool SendFrames(int sock, const QzTcpMessage* frames, size_t count) {
  // Big-endian hosts encode each frame to swap the words, then write it in one piece.
  if constexpr (std::endian::native != std::endian::little) {
    for (size_t i = 0; i < count; ++i) {
      std::vector<uint8_t> f = frames[i].Encode();
      if (!write_all(sock, f.data(), f.size())) return false;
    }
    return true;
  }
  constexpr size_t FramesPerCall = 256;  // four pieces each, inside the usual gather limit of 1024
  // The header buffers are reused by every batch; this is possible because sendmsg_all finishes a
  // batch before the next batch overwrites them.
  std::vector<std::array<uint8_t, HeaderSize>> heads(std::min(count, FramesPerCall));
  std::vector<iovec> iov;
  for (size_t first = 0; first < count; first += FramesPerCall) {
    size_t n = std::min(FramesPerCall, count - first);
    iov.clear();
    for (size_t i = 0; i < n; ++i) {
      const QzTcpMessage& m = frames[first + i];
      uint8_t* h = heads[i].data();
      std::memcpy(h, FrameHeader.data(), FrameHeader.size());
      put_u32(h + 11, static_cast<uint32_t>(m.Text.size()));
      put_u32(h + 15, static_cast<uint32_t>(m.Data.size()));
      put_u32(h + 19, static_cast<uint32_t>(m.ByteData.size()));
      // Empty pieces are left out, so a frame adds between one and four entries.
      auto piece = [&iov](const void* p, size_t len) {
        if (len) iov.push_back({const_cast<void*>(p), len});
      };
      piece(h, HeaderSize);
      piece(m.Text.data(), m.Text.size());
      piece(m.Data.data(), 2 * m.Data.size());
      piece(m.ByteData.data(), m.ByteData.size());
    }
    // A failed batch stops the rest; the caller cannot tell how many bytes already went out.
    if (!sendmsg_all(sock, iov.data(), iov.size())) return false;
  }
  return true;
}

bool write_all(int sock, const void* buf, size_t len) {
  auto* p = static_cast<const uint8_t*>(buf);
  while (len > 0) {
    ssize_t n = ::send(sock, p, len, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    len -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace Qz
