// Random client traffic for the soak: command frames with good or bad
// parameters, data attached, garbage, wrong headers, and the pieces that end
// a connection badly (oversized header, cut frame). Never "exit", and never
// a command that would leave the exchange stopped or slowed.
#pragma once
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "QzTcpMessage.h"

namespace soak {

using Rng = std::mt19937_64;

inline uint32_t pick(Rng& rng, uint32_t n) { return static_cast<uint32_t>(rng() % n); }
inline bool chance(Rng& rng, double p) { return std::uniform_real_distribution<>(0, 1)(rng) < p; }

inline std::vector<uint8_t> random_bytes(Rng& rng, size_t n) {
  std::vector<uint8_t> b(n);
  for (auto& x : b) x = static_cast<uint8_t>(rng());
  return b;
}

// A parameter value that is sometimes not what the command expects.
inline std::string junk(Rng& rng) {
  static const char* const values[] = {"", "abc", "1e999", "-1e999", "0x", "nan", "--1",
                                       "99999999999999999999", " ", "1,2,3", "=", "0xZZ"};
  return values[pick(rng, std::size(values))];
}
inline std::string int_param(Rng& rng, int64_t lo, int64_t hi) {
  if (chance(rng, 0.1)) return junk(rng);
  return std::to_string(lo + static_cast<int64_t>(rng() % static_cast<uint64_t>(hi - lo + 1)));
}
inline std::string real_param(Rng& rng, double lo, double hi) {
  if (chance(rng, 0.1)) return junk(rng);
  std::string s = std::to_string(std::uniform_real_distribution<>(lo, hi)(rng));
  if (chance(rng, 0.3))
    for (char& c : s)
      if (c == '.') c = ',';
  return s;
}

inline std::vector<Qz::QzTcpMessage> text(const std::string& t) { return {Qz::QzTcpMessage(t)}; }

// One or two command frames ("stop" is followed by "start" so the exchange
// keeps running).
inline std::vector<Qz::QzTcpMessage> command_frames(Rng& rng) {
  using Make = std::function<std::vector<Qz::QzTcpMessage>(Rng&)>;
  static const std::vector<Make> makers = {
      [](Rng&) { return text("test"); },
      [](Rng& r) { return text("set_cycle; cycle=" + (chance(r, 0.5) ? "0" : junk(r))); },
      [](Rng& r) { return text("set_gain; val=" + real_param(r, -1, 25) + "; num=" + int_param(r, 0, 4)); },
      [](Rng& r) { return text("set_porog; val=" + real_param(r, -1, 6) + "; num=" + int_param(r, 0, 7)); },
      [](Rng& r) { return text("set_param; prm=" + int_param(r, -70000, 70000)); },
      [](Rng& r) {
        Qz::QzTcpMessage m("send_command_b; req=" + (chance(r, 0.9) ? "198" : int_param(r, 0, 300)) +
                           "; val=" + int_param(r, 0, 2) + "; index=" + int_param(r, -500, 500));
        if (chance(r, 0.9)) m.ByteData = random_bytes(r, 1 + pick(r, 64));
        return std::vector<Qz::QzTcpMessage>{m};
      },
      [](Rng& r) {
        size_t n = pick(r, 65537);
        Qz::QzTcpMessage m("load_prg; size=" + (chance(r, 0.8) ? std::to_string(n) : int_param(r, -9, 9)));
        m.ByteData = random_bytes(r, n);
        return std::vector<Qz::QzTcpMessage>{m};
      },
      [](Rng& r) { return text("set_ui; u=" + real_param(r, -10, 200) + "; i=" + real_param(r, -10, 600)); },
      [](Rng& r) { return text("set_rele; rele=" + int_param(r, -1, 0x18FFFFFF)); },
      [](Rng& r) { return text("depth_imm_on; speed=" + real_param(r, -2000, 2000)); },
      [](Rng&) { return text("depth_imm_off"); },
      [](Rng& r) {
        return text("set_depth_params; cm_in_sk=" + real_param(r, 0, 5) + "; mm_win=" + int_param(r, 0, 100) +
                    "; cm_between_mm=" + int_param(r, 0, 2000) + "; reverse=" + int_param(r, 0, 1) +
                    "; mode=" + int_param(r, 0, 4));
      },
      [](Rng& r) { return text("set_depth; depth=" + int_param(r, -100000, 100000) + "; now=" + int_param(r, 0, 1)); },
      [](Rng& r) { return text("set_mode; mode=" + int_param(r, -1, 4)); },
      [](Rng& r) { return text("set_osc_mode; ch=" + int_param(r, 0, 5) + "; mks=" + int_param(r, 0, 1000)); },
      [](Rng&) { return text("get_data"); },
      [](Rng&) { return text("get_data"); },
      [](Rng&) { return text("clear"); },
      [](Rng&) { return std::vector<Qz::QzTcpMessage>{Qz::QzTcpMessage("stop"), Qz::QzTcpMessage("start")}; },
      [](Rng& r) { return text("cmd" + std::to_string(pick(r, 1000)) + "; a=" + junk(r)); },
      [](Rng& r) { return text(junk(r) + ";;" + junk(r) + "=" + junk(r)); },
  };
  std::vector<Qz::QzTcpMessage> frames = makers[pick(rng, makers.size())](rng);
  // Data words and bytes that no command asks for; now and then a large load.
  if (chance(rng, 0.05)) {
    frames[0].Data.resize(pick(rng, 4096));
    for (auto& w : frames[0].Data) w = static_cast<uint16_t>(rng());
    frames[0].ByteData = random_bytes(rng, chance(rng, 0.1) ? (1u << 20) : pick(rng, 4096));
  }
  return frames;
}

inline std::vector<uint8_t> header(uint32_t text, uint32_t words, uint32_t bytes, bool good = true) {
  Qz::QzTcpMessage m("");
  std::vector<uint8_t> h = m.Encode();
  auto put = [&h](size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) h[at + k] = static_cast<uint8_t>(v >> (8 * k));
  };
  put(11, text);
  put(15, words);
  put(19, bytes);
  if (!good) h[10] = 'R';
  return h;
}

// Garbage, or a frame whose header text is wrong.
inline std::vector<uint8_t> bad_bytes(Rng& rng) {
  if (chance(rng, 0.5)) return random_bytes(rng, 1 + pick(rng, 3000));
  std::vector<uint8_t> b = header(4, 0, 0, false);
  for (char c : std::string("test")) b.push_back(static_cast<uint8_t>(c));
  return b;
}

// What ends a session badly: a header beyond the frame bound, a large frame
// cut short, or an ordinary frame cut short.
inline std::vector<uint8_t> ending_bytes(Rng& rng, std::string& kind) {
  std::vector<uint8_t> b;
  switch (pick(rng, 3)) {
    case 0:
      kind = "oversized";
      b = header(0xFFFFFFFFu, pick(rng, 2) ? 0xFFFFFFFFu : 0, 0);
      break;
    case 1:
      kind = "large cut";
      b = header(4, 0, 60u << 20);
      for (char c : std::string("test")) b.push_back(static_cast<uint8_t>(c));
      break;
    default:
      kind = "cut";
      b = Qz::QzTcpMessage("set_depth; depth=5").Encode();
      b.resize(1 + pick(rng, static_cast<uint32_t>(b.size() - 1)));
      return b;
  }
  std::vector<uint8_t> tail = random_bytes(rng, pick(rng, 1u << 20));
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

}  // namespace soak
