// Feeds arbitrary bytes to the frame reader and the text parser.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>

#include "QzTcpMessage.h"

namespace {

class BytesSource final : public Qz::ByteSource {
 public:
  BytesSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  long receive(void* buf, size_t len) override {
    // Odd piece sizes exercise the reader's buffering.
    size_t k = std::min({len, size_ - pos_, size_t{7}});
    std::memcpy(buf, data_ + pos_, k);
    pos_ += k;
    return static_cast<long>(k);
  }

 private:
  const uint8_t* data_;
  size_t size_, pos_ = 0;
};

void exercise(const Qz::QzTcpMessage& m) {
  (void)m.ToString();
  (void)m.DataToString(16);
  for (const auto& [key, value] : m.Params) {
    int32_t i;
    double d;
    m.GetIntParam(key, &i);
    try {
      m.GetDoubleParam(key, &d);
    } catch (const std::exception&) {
    }
  }
  (void)m.Encode();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The text parser alone, on the raw bytes.
  exercise(Qz::QzTcpMessage(std::string(reinterpret_cast<const char*>(data), size)));
  // The frame reader, as the command loop drives it: frames until the stream ends.
  BytesSource src(data, size);
  Qz::FrameReader in(src);
  for (int frames = 0; frames < 64; ++frames) {
    Qz::QzTcpMessage m(in);
    if (m.Valid) {
      exercise(m);
    } else if (!m.Oversized && in.Discard(1024) <= 0) {
      break;
    }
  }
  return 0;
}
