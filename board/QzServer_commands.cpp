// The command dispatcher: the command names in their order of comparison,
// each with the handler that fetches its parameters and answers.
#include <cstring>
#include <sstream>

#include "QzData.h"
#include "QzServer.h"

namespace Qz {
namespace {

using Handler = void (*)(QzTcpMessage&);

// Reals in the log as the output stream writes them by default (12.5, 100, 1.5e+06).
template <class... T>
std::string log_text(const T&... parts) {
  // Every part goes through one stream in order, so mixed numbers and text join without explicit
  // conversions.
  std::ostringstream s;
  (s << ... << parts);
  return s.str();
}

// The exchange pause must stay inside what the microsecond sleep can take.
constexpr int MaxCycleMs = 2147483;

void cmd_test(QzTcpMessage&) { SendAnsText("test_ok"); }

void cmd_set_cycle(QzTcpMessage& m) {
  int32_t cycle = 0;
  if (!m.GetIntParam("cycle", &cycle)) return;
  // A missing "cycle" sends no reply at all; a present one is clamped, so -5 becomes 0 and 3000000
  // becomes 2147483, whose 2147483000 microseconds still fit in an int32.
  ExchangeCycle = cycle < 0 ? 0 : (cycle > MaxCycleMs ? MaxCycleMs : cycle);
  SendAnsText("set_cycle_ok");
}

// "set_gain" and "set_porog": "val" first (it may raise), then "num".
template <int (*Op)(int32_t, float)>
void set_dac(QzTcpMessage& m, const char* reply) {
  double val = 0;
  int32_t num = 0;
  // The || stops at the first missing parameter, so a missing "val" leaves "num" unread; either
  // missing means no reply, and the status of Op is ignored once both are there.
  if (!m.GetDoubleParam("val", &val) || !m.GetIntParam("num", &num)) return;
  Op(num, static_cast<float>(val));
  SendAnsText(reply);
}
void cmd_set_gain(QzTcpMessage& m) { set_dac<SetGain>(m, "set_gain_ok"); }
void cmd_set_porog(QzTcpMessage& m) { set_dac<SetPorog>(m, "set_porog_ok"); }

void cmd_set_param(QzTcpMessage& m) {
  int32_t prm = 0;
  if (!m.GetIntParam("prm", &prm)) return;
  // Only the low 16 bits are passed on: prm 0x12345 becomes 0x2345.
  SetParam(static_cast<uint16_t>(prm));
  SendAnsText("set_param_ok");
}

void cmd_send_command_b(QzTcpMessage& m) {
  int32_t req = 0, val = 0, index = 0;
  if (!m.GetIntParam("req", &req) || !m.GetIntParam("val", &val) ||
      !m.GetIntParam("index", &index) || m.ByteData.empty()) {
    SendAnsText("send_command_b_params_err");
    return;
  }
  SendCommandB(req, val, index, m.ByteData.data(), static_cast<int32_t>(m.ByteData.size()));
  SendAnsText("send_command_b_ok");
}

void cmd_load_prg(QzTcpMessage& m) {
  int32_t size = 0;
  // The byte count is compared in 64 bits, so a payload longer than an int32 can never match a
  // truncated size.
  if (!m.GetIntParam("size", &size) || int64_t(m.ByteData.size()) != int64_t(size)) {
    SendAnsText("load_prg_err");
    return;
  }
  {
    // The shared mutex keeps the exchange thread's queue work from interleaving with the program
    // load.
    std::lock_guard<std::mutex> hold(mutex);
    LoadPrg(m.ByteData.data(), size);
  }
  SendAnsText("load_prg_ok");
}

void cmd_set_ui(QzTcpMessage& m) {
  double u = 0, i = 0;
  bool has_u = m.GetDoubleParam("u", &u);
  bool has_i = m.GetDoubleParam("i", &i);
  if (!has_u || !has_i) return;
  AddLog(log_text("set_ui: u = ", u, ", i = ", i));
  SetUI(u, i);
  SendAnsText("set_ui_ok");
}

void cmd_set_rele(QzTcpMessage& m) {
  int32_t rele = 0;
  if (!m.GetIntParam("rele", &rele)) return;
  AddLog("set_rele: rele = 0x" + int_to_hex(rele));
  SetRele(rele);
  SendAnsText("set_rele_ok");
}

void cmd_depth_imm_on(QzTcpMessage& m) {
  // Without "speed" the default 1000 is positive, which selects the forward simulation word in
  // SetDepthImm.
  double speed = 1000.0;
  m.GetDoubleParam("speed", &speed);
  SetDepthImm(true, speed);
  SendAnsText("depth_imm_on_ok");
}

void cmd_depth_imm_off(QzTcpMessage&) {
  SetDepthImm(false, 0.0);
  SendAnsText("depth_imm_off_ok");
}

void cmd_set_depth_params(QzTcpMessage& m) {
  int32_t mm_win = 0, cm_between_mm = 0, reverse = 0, mode = 0;
  double cm_in_sk = 0;
  // Only reverse == 1 counts as reversed; 2 or -1 pass as not reversed.
  bool ok = m.GetIntParam("mm_win", &mm_win) && m.GetIntParam("cm_between_mm", &cm_between_mm) &&
            m.GetIntParam("reverse", &reverse) && m.GetIntParam("mode", &mode) &&
            m.GetDoubleParam("cm_in_sk", &cm_in_sk);
  // A zero mark period would divide by zero at every depth read.
  if (!ok || cm_between_mm == 0 ||
      SetDepthParams(cm_in_sk, mm_win, cm_between_mm, reverse == 1, mode) != 0) {
    SendAnsText("set_depth_params_err");
    return;
  }
  SendAnsText("set_depth_params_ok");
}

void cmd_set_depth(QzTcpMessage& m) {
  // Without "now" the default 1 presets and loads the counter at once; any value other than 1 only
  // presets it.
  int32_t depth = 0, now = 1;
  if (!m.GetIntParam("depth", &depth)) return;
  m.GetIntParam("now", &now);
  AddLog(log_text("set_depth: depth = ", depth));
  SetDepth(depth, now == 1);
  SendAnsText("set_depth_ok");
}

void cmd_set_mode(QzTcpMessage& m) {
  int32_t mode = 0;
  if (!m.GetIntParam("mode", &mode)) return;
  SetMode(mode);
  SendAnsText("set_mode_ok");
}

void cmd_set_osc_mode(QzTcpMessage& m) {
  int32_t ch = 0, mks = 0;
  if (!m.GetIntParam("ch", &ch) || !m.GetIntParam("mks", &mks)) return;
  AddLog(log_text("set_osc_mode: ch = ", ch, ", mks = ", mks));
  SetOscMode(ch, mks);
  SendAnsText("set_osc_mode_ok");
}

void cmd_start(QzTcpMessage&) {
  ExchangeEnabled = true;
  SendAnsText("start_ok");
}

void cmd_stop(QzTcpMessage&) {
  ExchangeEnabled = false;
  // The reply goes out before the depth file write, so the file sync does not delay the answer.
  SendAnsText("stop_ok");
  // A counter that was never restored must not overwrite the saved one.
  if (DepthRestored()) save_depth();
}

void cmd_get_data(QzTcpMessage&) {
  std::vector<QzTcpMessage> frames;
  {
    std::lock_guard<std::mutex> hold(mutex);
    // Swapping empties the queue under the lock in constant time, and the socket writes below run
    // without holding it.
    frames.swap(MessagesToSend);
  }
  AddLog(log_text("Sending ", frames.size(), " frames"));
  // The count reply precedes the frames, so the client knows how many frames follow.
  SendAnsText(log_text("get_data_ok; count=", frames.size()));
  SendFrames(SOCKET, frames.data(), frames.size());
}

void cmd_clear(QzTcpMessage&) {
  {
    std::lock_guard<std::mutex> hold(mutex);
    MessagesToSend.clear();
  }
  SendAnsText("clear_ok");
}

void cmd_exit(QzTcpMessage&) {}  // the command loop ends the connection and the process

struct Command {
  const char* name;
  Handler run;
};

// The table is scanned in order and the first match wins.
const Command commands[] = {
    {"test", cmd_test},
    {"set_cycle", cmd_set_cycle},
    {"set_gain", cmd_set_gain},
    {"set_porog", cmd_set_porog},
    {"set_param", cmd_set_param},
    {"send_command_b", cmd_send_command_b},
    {"load_prg", cmd_load_prg},
    {"set_ui", cmd_set_ui},
    {"set_rele", cmd_set_rele},
    {"depth_imm_on", cmd_depth_imm_on},
    {"depth_imm_off", cmd_depth_imm_off},
    {"set_depth_params", cmd_set_depth_params},
    {"set_depth", cmd_set_depth},
    {"set_mode", cmd_set_mode},
    {"set_osc_mode", cmd_set_osc_mode},
    {"start", cmd_start},
    {"stop", cmd_stop},
    {"get_data", cmd_get_data},
    {"clear", cmd_clear},
    {"exit", cmd_exit},
};

bool matches(const Command& c, const QzTcpMessage& msg) {
  // "get_data" must be the whole text: no parameters, no blanks.
  if (std::strcmp(c.name, "get_data") == 0) return msg.Text == c.name;
  return msg.CmdType == c.name;
}

}  // namespace
}  // namespace Qz

// The message is taken by value, so handlers change only this copy.
void ProcMessage(Qz::QzTcpMessage msg) {
  for (const Qz::Command& c : Qz::commands) {
    if (Qz::matches(c, msg)) {
      c.run(msg);
      return;
    }
  }
  // An unknown command is echoed by its command type, not its whole text.
  Qz::SendAnsText("unknown command: " + msg.CmdType);
}
