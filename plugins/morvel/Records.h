#pragma once
// The two 256-byte records of the ".lab" data file, kept as the bytes that
// are written and read through named fields. Every field is little-endian;
// the header's int32 fields are unaligned.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvel {

class TRecordBytes {
 public:
  static constexpr size_t Size = 256;
  const uint8_t* data() const { return bytes_.data(); }

 protected:
  uint16_t U16(size_t at) const { return static_cast<uint16_t>(bytes_[at] | bytes_[at + 1] << 8); }
  void SetU16(size_t at, uint16_t v) {
    bytes_[at] = static_cast<uint8_t>(v);
    bytes_[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  int32_t I32(size_t at) const {
    uint32_t u = 0;
    for (size_t i = 0; i < 4; ++i) u |= uint32_t{bytes_[at + i]} << (8 * i);
    return static_cast<int32_t>(u);
  }
  void SetI32(size_t at, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (size_t i = 0; i < 4; ++i) bytes_[at + i] = static_cast<uint8_t>(u >> (8 * i));
  }

  std::array<uint8_t, Size> bytes_{};
};

// One depth interval: the last closed one, as the decay window shows it and
// the data file stores it.
class TIntervalRecord : public TRecordBytes {
 public:
  static constexpr size_t Probe1Slots = 62;  // channels 0 to 59 used
  static constexpr size_t Probe2Slots = 59;

  uint16_t RecordNumber() const { return U16(0); }
  void SetRecordNumber(uint16_t v) { SetU16(0, v); }
  uint16_t Probe1Sum(size_t i) const { return U16(2 + 2 * i); }
  void SetProbe1Sum(size_t i, uint16_t v) { SetU16(2 + 2 * i, v); }
  uint16_t FlashCount() const { return U16(126); }
  void SetFlashCount(uint16_t v) { SetU16(126, v); }
  uint16_t Probe2Sum(size_t i) const { return U16(130 + 2 * i); }
  void SetProbe2Sum(size_t i, uint16_t v) { SetU16(130 + 2 * i, v); }
  uint16_t ChecksumErrors() const { return U16(248); }
  void SetChecksumErrors(uint16_t v) { SetU16(248, v); }
  // The reserved words, at their byte offsets 128, 250 and 254.
  void ClearReserved128() { SetU16(128, 0); }
  void ClearReserved250() { SetU16(250, 0); }
  void ClearReserved254() { SetU16(254, 0); }
};

// The numbers of the header dialog.
enum class HeaderNumber { RegUnit, Bt, Bpu };

// The data file's header.
class TLabHeader : public TRecordBytes {
 public:
  static constexpr size_t WellNumberSize = 6;

  void SetSignature(uint16_t first, uint16_t second) {
    SetU16(0, first);
    SetU16(2, second);
  }
  int32_t DepthEnd() const { return I32(103); }
  void SetDepthEnd(int32_t v) { SetI32(103, v); }
  int32_t DepthStart() const { return I32(107); }
  void SetDepthStart(int32_t v) { SetI32(107, v); }
  void SetRecordCount(int32_t v) { SetI32(115, v); }
  void SetDepthStep(int32_t v) { SetI32(119, v); }
  // Hour, minute, second, day, month, year modulo 100, as packed BCD.
  void SetStartTime(const std::array<uint8_t, 6>& bcd) { std::copy(bcd.begin(), bcd.end(), bytes_.begin() + 139); }
  int32_t Number(HeaderNumber n) const { return I32(NumberAt(n)); }
  void SetNumber(HeaderNumber n, int32_t v) { SetI32(NumberAt(n), v); }
  // The first up to six bytes, the rest zero.
  void SetWellNumber(std::string_view ansi) {
    auto well = bytes_.begin() + 162;
    std::fill(well, well + WellNumberSize, uint8_t{0});
    std::copy_n(ansi.begin(), std::min(ansi.size(), WellNumberSize), well);
  }

 private:
  static size_t NumberAt(HeaderNumber n) { return 150 + 4 * static_cast<size_t>(n); }
};

}  // namespace morvel
