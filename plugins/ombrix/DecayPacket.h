#pragma once
// The induced-polarization tool packet.
#include <array>
#include <cstddef>
#include <cstdint>

// The tool packet as it comes in the host's block (and as it is stored).
// Values are read through the accessors: the 16-bit fields sit in the low
// half of 32-bit slots whose high half is not interpreted.
struct TDecayPacket {
  static constexpr size_t Size = 4120;
  static constexpr int Points = 512;
  std::array<unsigned char, Size> Bytes{};

  uint32_t Receipt() const { return Word(0); }
  int16_t Current() const { return Low16(8); }
  int16_t Voltage1() const { return Low16(12); }
  int16_t Positive(int i) const { return Low16(16 + 4 * static_cast<size_t>(i)); }
  int16_t Voltage2() const { return Low16(2064); }
  int16_t Negative(int i) const { return Low16(2068 + 4 * static_cast<size_t>(i)); }
  uint32_t RxStatus() const { return Word(4116); }

 private:
  uint32_t Word(size_t off) const {
    return Bytes[off] | Bytes[off + 1] << 8 | Bytes[off + 2] << 16 | static_cast<uint32_t>(Bytes[off + 3]) << 24;
  }
  int16_t Low16(size_t off) const { return static_cast<int16_t>(Bytes[off] | Bytes[off + 1] << 8); }
};
