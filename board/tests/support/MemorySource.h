// Frame bytes from memory, all arrived, handed out in pieces of at most
// `chunk` bytes.
#pragma once
#include <algorithm>
#include <cstring>
#include <vector>

#include "QzTcpMessage.h"

namespace qztest {

class MemorySource final : public Qz::ByteSource {
 public:
  explicit MemorySource(std::vector<uint8_t> bytes, size_t chunk = 1 << 20)
      : bytes_(std::move(bytes)), chunk_(chunk) {}
  long receive(void* buf, size_t len) override {
    size_t k = std::min({len, chunk_, bytes_.size() - pos_});
    std::memcpy(buf, bytes_.data() + pos_, k);
    pos_ += k;
    return static_cast<long>(k);  // 0 once everything was handed out: the peer closed
  }
  // Every byte counts as arrived.
  long receive_ready(void* buf, size_t len) override { return receive(buf, len); }
  size_t consumed() const { return pos_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t chunk_;
  size_t pos_ = 0;
};

inline std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace qztest
