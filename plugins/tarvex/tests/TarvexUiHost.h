#pragma once
// A host for the Tarvex window, recording and header tests: a fresh load of
// the library in a temporary host folder, a resolver whose two senders keep
// what they were sent, and data blocks of eight gate records.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DataBlock.h"
#include "PluginHost.h"
#include "ui/Form.h"
#include "ui/Screen.h"

// One command word handed to the host: which function, which bytes.
struct Sent {
  bool thread;
  std::vector<uint8_t> bytes;
  bool operator==(const Sent&) const = default;
};

inline std::vector<Sent>& SentWords() {
  static std::vector<Sent> sent;
  return sent;
}

inline int32_t QZ_HOSTCALL HostSend(ModuleBData* d) {
  std::vector<uint8_t> bytes;
  ReadModuleBData(d, bytes);
  SentWords().push_back({false, bytes});
  return 0;
}
inline int32_t QZ_HOSTCALL HostSendThread(ModuleBData* d) {
  std::vector<uint8_t> bytes;
  ReadModuleBData(d, bytes);
  SentWords().push_back({true, bytes});
  return 0;
}
inline void* QZ_HOSTCALL HostResolve(const char* name) {
  const std::string n = name;
  if (n == "Hx_SendModuleBData") return reinterpret_cast<void*>(&HostSend);
  if (n == "Hx_SendModuleBData_Thread") return reinterpret_cast<void*>(&HostSendThread);
  return nullptr;
}

inline Sent Word(bool thread, uint16_t w) {
  return {thread, {178, static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8)}};
}

// A data block: eight records of a full cycle 0..7 in order; gate g counts
// g + 1 on probe "З(60)" (low byte) and g + 100 on "З(30)" (high byte), with
// noise in the unused high half.
struct GateBlock {
  HostBlock host;
  GateBlock() {
    for (int k = 0; k < 8; ++k) {
      Header(k, static_cast<uint32_t>(k) << 12);
      for (int j = 0; j < 8; ++j) {
        const auto g = static_cast<uint32_t>(k * 8 + j);
        Gate(k, j, 0xABCD0000u | (g + 100) << 8 | (g + 1));
      }
    }
    for (size_t w = 72; w < 120; ++w) host.words[w] = 0xEE000000u + static_cast<uint32_t>(w);
  }
  void Header(int k, uint32_t h) { host.words[static_cast<size_t>(9 * k)] = h; }
  void Gate(int k, int j, uint32_t w) { host.words[static_cast<size_t>(9 * k + 1 + j)] = w; }
  uint32_t& At(size_t w) { return host.words[w]; }
  void* data() { return host.data(); }
  // Bytes 0..287 as they go into a record.
  std::string Raw() const { return std::string(reinterpret_cast<const char*>(host.words.data()), 288); }
};

class TarvexHost : public PluginHost {
 public:
  TarvexHost() : lib_(std::make_unique<PluginLibrary>(PLUGIN_PATH)) { SentWords().clear(); }
  ~TarvexHost() {
    lib_->Call(spClose);
    lib_->Unload();
  }

  int32_t Call(int32_t action, void* state = nullptr, void* block = nullptr, THostResolver resolver = nullptr) {
    TShowParamRecord rec{};
    rec.Action = action;
    rec.Resolver = resolver;
    return lib_->ShowParam(state, block, 0, 0, &rec);
  }
  int32_t Open() { return Call(spOpen, nullptr, nullptr, &HostResolve); }
  int32_t Close() { return Call(spClose); }
  int32_t Start() { return Call(spStartRecording); }
  int32_t Stop() { return Call(spStopRecording); }
  // Hands the block over with a new sequence word.
  int32_t Feed(GateBlock& b, int32_t depth = 0) {
    b.At(127) = ++sequence_;
    THostState s{};
    s.Depth = depth;
    return Call(spDataCycle, &s, b.data());
  }

  std::string Host() const { return Dir(); }
  std::string Ini() const { return Dir() + "/Tarvex.ini"; }
  // Data files in plug-in notation as the dialog names them, and natively.
  std::string PluginPath(const std::string& rel) const { return Dir() + "/" + rel; }
  std::string DataFile(const std::string& area, const std::string& well, const std::string& ext) const {
    return Dir() + "/Tarvex/" + area + "/" + well + "." + ext;
  }
  void WriteIni(const std::string& bytes) const { std::ofstream(Ini(), std::ios::binary) << bytes; }
  static void Touch(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << "x";
  }

  static ui::Form* Window() { return ui::Screen::FindForm("FormPim"); }

 private:
  std::unique_ptr<PluginLibrary> lib_;
  uint32_t sequence_ = 0;
};

inline std::string Le32(int32_t v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}
