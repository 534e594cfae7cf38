// One frame of the client protocol: header text, three sizes, then the text,
// the 16-bit data words and the byte data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Qz {

extern const std::string FrameHeader;  // "QzMsgHeader"

// Frames whose text, words and bytes together exceed this are never buffered.
constexpr uint64_t MaxFramePayload = 64ull << 20;

// Where frame bytes come from: recv() on the client socket, or memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // As recv(): bytes received (> 0), 0 when the peer closed, < 0 on failure.
  virtual long receive(void* buf, size_t len) = 0;
  // Only what has already arrived, without waiting: the bytes taken, 0 when
  // none are there (or the connection ended: the next receive tells).
  virtual long receive_ready(void*, size_t) { return 0; }
};

class SocketSource final : public ByteSource {
 public:
  explicit SocketSource(int sock) : sock_(sock) {}
  long receive(void* buf, size_t len) override;
  long receive_ready(void* buf, size_t len) override;

 private:
  int sock_;
};

// Buffered reading of one connection, so a frame costs one receive, not one
// per field.
class FrameReader {
 public:
  explicit FrameReader(ByteSource& src) : src_(src) {}
  // Exactly len bytes into buf; false when the connection closed or failed first.
  bool ReadFromSocket(void* buf, size_t len);
  // Drops n bytes of the stream in bounded pieces; false when it ended first.
  bool Skip(uint64_t n);
  // Bad-frame recovery: drops up to max bytes of what has arrived, buffered
  // bytes first, then what the source holds, without waiting; only when
  // nothing has arrived it waits for one receive of up to max bytes. The
  // count dropped, 0 when the peer closed, < 0 on failure.
  long Discard(size_t max);
  size_t Buffered() const { return end_ - pos_; }

  static constexpr size_t BufferSize = 64 * 1024;

 private:
  bool Fill();
  ByteSource& src_;
  std::vector<uint8_t> buf_ = std::vector<uint8_t>(BufferSize);
  size_t pos_ = 0, end_ = 0;
};

class QzTcpMessage {
 public:
  std::string Text;
  std::vector<uint16_t> Data;
  std::vector<uint8_t> ByteData;
  std::string CmdType;
  std::map<std::string, std::string> Params;
  bool Valid = false;
  // The header announced more than MaxFramePayload; the payload was skipped.
  bool Oversized = false;
  uint32_t SizeT = 0, SizeW = 0, SizeB = 0;  // sizes announced by the header read

  explicit QzTcpMessage(FrameReader& in);  // reads one frame
  explicit QzTcpMessage(const std::string& text);
  QzTcpMessage(const std::string& text, const std::vector<uint16_t>& data);

  bool ReadHeader(FrameReader& in);
  // The whole frame as it goes on the wire.
  std::vector<uint8_t> Encode() const;
  // Appends the frame's wire bytes to out.
  void EncodeTo(std::vector<uint8_t>& out) const;
  // Writes the frame to sock as one buffer; false when the write failed.
  bool Send(int sock) const;

  // text and parameters
  void ProcText();
  bool HasParam(const std::string& key) const;
  bool GetStringParam(const std::string& key, std::string* out) const;
  bool GetIntParam(const std::string& key, int32_t* out) const;
  bool GetDoubleParam(const std::string& key, double* out) const;
  static std::string ReplaceChar(std::string s, char from, char to);
  std::string ToString() const;
  std::string DataToString(size_t n) const;
};

std::vector<std::string> SplitString(const std::string& s, char sep);
std::string TrimString(const std::string& s);
std::string int_to_hex(int32_t v);

// Writes all of buf to sock (EINTR retried, no SIGPIPE); false on failure.
bool write_all(int sock, const void* buf, size_t len);
// Writes the frames in order, straight from their buffers, in as few system
// calls as the platform's gather limit allows; false on failure.
bool SendFrames(int sock, const QzTcpMessage* frames, size_t count);

}  // namespace Qz
