#pragma once
// A host for the Ombrix tests: a fresh load of the library in a temporary
// host folder, calls through its SHOWPARAM, packets and files.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PluginHost.h"
#include "ui/Form.h"
#include "ui/Screen.h"

inline constexpr size_t kPacketSize = 4120;
inline constexpr size_t kRecordSize = 4128;

// The bytes of one tool packet, every byte set so that a misplaced copy shows.
struct Packet {
  std::vector<unsigned char> bytes = std::vector<unsigned char>(kPacketSize);
  explicit Packet(unsigned seed = 1) {
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + seed * 13);
  }
  void Word(size_t off, uint32_t v) { std::memcpy(&bytes[off], &v, 4); }
  Packet& Receipt(uint32_t v) { return Word(0, v), *this; }
  Packet& Current(uint32_t v) { return Word(8, v), *this; }
  Packet& Voltage1(uint32_t v) { return Word(12, v), *this; }
  Packet& Voltage2(uint32_t v) { return Word(2064, v), *this; }
  Packet& Positive(int i, uint32_t v) { return Word(16 + 4 * static_cast<size_t>(i), v), *this; }
  Packet& Negative(int i, uint32_t v) { return Word(2068 + 4 * static_cast<size_t>(i), v), *this; }
  Packet& RxStatus(uint32_t v) { return Word(4116, v), *this; }
  // Both curves flat at `v` (as 16-bit slots with a noisy high half).
  Packet& Curves(int16_t pos, int16_t neg) {
    for (int i = 0; i < 512; ++i) {
      Positive(i, 0xA5A50000u | static_cast<uint16_t>(pos));
      Negative(i, 0x5A5A0000u | static_cast<uint16_t>(neg));
    }
    return *this;
  }
};

class OmbrixHost : public PluginHost {
 public:
  OmbrixHost() : lib_(std::make_unique<PluginLibrary>(PLUGIN_PATH)) {}
  ~OmbrixHost() {
    if (!unloaded_) {
      lib_->Call(spClose);
      // A library that stayed loaded would carry its state into the next case.
      EXPECT_TRUE(lib_->Unload());
    }
  }

  int32_t Call(int32_t action, int32_t param = 0, void* state = nullptr, void* block = nullptr, int32_t flag = 0,
               int32_t value = 0) {
    TShowParamRecord rec{};
    rec.Action = action;
    rec.Param = param;
    rec.Flag = flag;
    rec.Value = value;
    return lib_->ShowParam(state, block, 0, 0, &rec);
  }
  // Unloads without spClose, as a host may.
  bool Unload() {
    unloaded_ = true;
    return lib_->Unload();
  }
  int32_t CallNoRecord(void* state, void* block) { return lib_->ShowParam(state, block, 0, 0, nullptr); }
  int32_t Open(int32_t param = 0) { return Call(spOpen, param); }
  int32_t Send(Packet& p, int32_t flag = 1, int32_t value = 0) {
    return Call(spPacket, 0, nullptr, p.bytes.data(), flag, value);
  }
  int32_t Accum(int32_t t) {
    THostState s{};
    s.AccumTime = t;
    return Call(spDataCycle, 0, &s);
  }

  std::string Host() const { return Dir(); }
  std::string DataDir() const { return Dir() + "/Ombrix"; }
  std::string DataFile(int n) const { return DataDir() + "/vp" + std::to_string(n) + ".dat"; }
  std::string Ini() const { return Dir() + "/Ombrix.ini"; }
  void WriteIni(const std::string& bytes) const { std::ofstream(Ini(), std::ios::binary) << bytes; }
  std::vector<std::string> DataFiles() const {
    std::vector<std::string> names;
    if (std::filesystem::is_directory(DataDir()))
      for (const auto& e : std::filesystem::directory_iterator(DataDir())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  static ui::Form* Window() { return ui::Screen::FindForm("Spectr_frm"); }

 private:
  std::unique_ptr<PluginLibrary> lib_;
  bool unloaded_ = false;
};

// A readable buffer of `readable` bytes followed by an unreadable page.
class ShortBuffer {
 public:
  explicit ShortBuffer(size_t readable) {
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_t pages = (readable + page_ - 1) / page_ + 1;
    size_ = pages * page_;
    base_ = static_cast<unsigned char*>(mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (base_ == MAP_FAILED || mprotect(base_ + size_ - page_, page_, PROT_NONE) != 0) throw std::runtime_error("mmap");
    start_ = base_ + size_ - page_ - readable;
  }
  ~ShortBuffer() { munmap(base_, size_); }
  unsigned char* data() { return start_; }

 private:
  unsigned char* base_ = nullptr;
  unsigned char* start_ = nullptr;
  size_t page_ = 0, size_ = 0;
};

inline std::string Bytes(const std::vector<unsigned char>& v) { return std::string(v.begin(), v.end()); }

inline std::string Le32(int32_t v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}

// One stored record: Value, a zero word, the packet.
inline std::string Record(int32_t value, const Packet& p) { return Le32(value) + Le32(0) + Bytes(p.bytes); }
