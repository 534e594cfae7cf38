// The dispatcher against the simulated board: parameters, replies, error
// replies, silence, and what reached the hardware.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "QzData.h"
#include "QzData_hooks.h"
#include "QzServer.h"
#include "ServerProcess.h"
#include "depth.h"
#include "rele.h"
#include "sim/SimBoard.h"
#include "SimServerRig.h"

using Qz::QzTcpMessage;
using qztest::SimServerRig;
namespace sim = Qz::sim;

namespace {

using Replies = std::vector<std::string>;
// An empty reply list means the dispatcher stays silent. This is how a command missing a required
// parameter is answered.
const Replies none{};

// bytes is the payload sent along with the text, used by send_command_b and load_prg.
struct Case {
  std::string text;
  std::vector<uint8_t> bytes;
  Replies replies;
  std::function<void(sim::SimBoard&)> check;  // what reached the board, or did not
};

// These count what the simulated board recorded, so a case can check that nothing reached the DAC
// or the mc block.
size_t dac_writes(sim::SimBoard& b) { return b.acq().dac_writes().size(); }
size_t mc_commands(sim::SimBoard& b) { return b.mc().commands().size(); }

TEST(Dispatcher, CommandTable) {
  auto no_dac = [](sim::SimBoard& b) { EXPECT_EQ(dac_writes(b), 0u); };
  // Reals take a decimal comma, as in 12,5. set_cycle clamps to 0..2147483, the largest int
  // divided by 1000, and keeps 100 when its parameter is missing. Names are matched exactly, so a
  // leading space or a capital letter gives the unknown-command reply.
  const Case cases[] = {
      {"test", {}, {"test_ok"}, nullptr},
      {"set_gain; val=1; num=1", {}, {"set_gain_ok"},
       [](sim::SimBoard& b) {
         // Gain 1 on channel 1 writes one DAC word and also changes the oscilloscope channel
         // configuration.
         EXPECT_EQ(b.acq().dac_writes().front(), (sim::RegWrite{Qz::reg::dac_word, 0x020010C2}));
         EXPECT_EQ(b.osc().channel_config(), 0x00006000u);
       }},
      {"set_gain; num=1", {}, none, no_dac},
      {"set_gain; val=1", {}, none, no_dac},
      {"set_gain; val=1; num=4", {}, {"set_gain_ok"},  // the operation's failure is not reported
       [](sim::SimBoard& b) { EXPECT_EQ(dac_writes(b), 1u); }},
      {"set_porog; val=2,5; num=7", {}, {"set_porog_ok"},
       [](sim::SimBoard& b) {
         EXPECT_EQ(b.acq().dac_writes().front(), (sim::RegWrite{Qz::reg::dac_word, 0x0100067F}));
       }},
      {"set_porog; num=2", {}, none, no_dac},
      {"set_param; prm=-1", {}, {"set_param_ok"},
       [](sim::SimBoard& b) {
         // Only the low 16 bits of prm reach cmd_b_low, so -1 becomes 0xFFFF and 0x12345 becomes
         // 0x2345.
         EXPECT_EQ(b.acq().command_b_writes().front(), (sim::RegWrite{Qz::reg::cmd_b_low, 0xFFFF}));
       }},
      {"set_param; prm=0x12345", {}, {"set_param_ok"},
       [](sim::SimBoard& b) {
         EXPECT_EQ(b.acq().command_b_writes().front(), (sim::RegWrite{Qz::reg::cmd_b_low, 0x2345}));
       }},
      {"set_param", {}, none, nullptr},
      {"send_command_b; req=198; val=0; index=5", {}, {"send_command_b_params_err"},
       [](sim::SimBoard& b) { EXPECT_TRUE(b.acq().command_b_writes().empty()); }},
      {"send_command_b; req=198; val=0; index=5", {9}, {"send_command_b_ok"},
       [](sim::SimBoard& b) {
         // With a payload present, index goes to cmd_b_low and val to cmd_b_high in that order.
         // Without a payload the reply is params_err and nothing is written.
         EXPECT_EQ(b.acq().command_b_writes(),
                   (std::vector<sim::RegWrite>{{Qz::reg::cmd_b_low, 5}, {Qz::reg::cmd_b_high, 0}}));
       }},
      {"send_command_b; req=198; index=5", {9}, {"send_command_b_params_err"}, nullptr},
      {"load_prg; size=4", {1, 2, 3}, {"load_prg_err"},
       [](sim::SimBoard& b) { EXPECT_TRUE(b.acq().program().empty()); }},
      {"load_prg", {1, 2}, {"load_prg_err"}, nullptr},
      {"load_prg; size=0", {}, {"load_prg_ok"},
       [](sim::SimBoard& b) { EXPECT_TRUE(b.acq().program().empty()); }},
      {"load_prg; size=5", {1, 2, 3, 4, 5}, {"load_prg_ok"},
       [](sim::SimBoard& b) {
         // Five bytes load as two pairs: the odd last byte is dropped. A payload shorter than size
         // loads nothing and replies load_prg_err.
         EXPECT_EQ(b.acq().program(), (std::vector<std::pair<uint8_t, uint8_t>>{{1, 2}, {3, 4}}));
       }},
      {"set_ui; u=12,5; i=100", {}, {"set_ui_ok"},
       [](sim::SimBoard& b) {
         // Tolerances allow for the integer codes: 12.5 is stored as a calibration code and read
         // back only approximately.
         EXPECT_NEAR(b.mc().supply_volts(), 12.5, 0.1);
         EXPECT_NEAR(b.mc().supply_amps(), 100, 0.5);
       }},
      {"set_ui; u=75", {}, none, nullptr},
      {"set_rele; rele=0x28501", {}, {"set_rele_ok"},
       [](sim::SimBoard& b) { EXPECT_EQ(b.relay_board()->relay_word(), 0x28501u); }},
      {"set_rele", {}, none, nullptr},
      {"depth_imm_on", {}, {"depth_imm_on_ok"},
       [](sim::SimBoard& b) { EXPECT_EQ(b.depth().sim_control(), 0x40000000u); }},
      {"depth_imm_on; speed=-2,5", {}, {"depth_imm_on_ok"},
       [](sim::SimBoard& b) { EXPECT_EQ(b.depth().sim_control(), 0x60000000u); }},
      {"depth_imm_off", {}, {"depth_imm_off_ok"},
       [](sim::SimBoard& b) { EXPECT_EQ(b.depth().sim_control(), 0u); }},
      {"set_depth_params; mm_win=50; cm_between_mm=1000; reverse=2; mode=1; cm_in_sk=0,5", {},
       {"set_depth_params_ok"},
       [](sim::SimBoard&) {
         // cm_in_sk 0,5 becomes cm_per_count 0.5, and mm_win is stored as mark_window. A reverse
         // value of 2 is stored as 0.
         Qz::_depth_struct d;
         Qz::get_depth_struct(&d);
         EXPECT_EQ(d.cm_per_count, 0.5f);
         EXPECT_EQ(d.mark_window, 50);
         EXPECT_EQ(d.reverse, 0);
       }},
      {"set_depth_params; mm_win=50; cm_between_mm=1000; reverse=1; mode=1", {},
       {"set_depth_params_err"},
       [](sim::SimBoard&) {
         // Without cm_in_sk the command fails and the depth settings keep their previous values.
         Qz::_depth_struct d;
         Qz::get_depth_struct(&d);
         EXPECT_EQ(d.cm_per_count, 1.0f);  // unchanged
       }},
      {"set_depth_params; mm_win=50; cm_between_mm=0; reverse=1; mode=1; cm_in_sk=2", {},
       {"set_depth_params_err"},
       [](sim::SimBoard&) {
         // A cm_between_mm of 0 is refused as a whole: mark_period is not set to 0 and
         // cm_per_count is not set to 2.
         Qz::_depth_struct d;
         Qz::get_depth_struct(&d);
         EXPECT_EQ(d.mark_period, 1000);
         EXPECT_EQ(d.cm_per_count, 1.0f);
       }},
      {"set_depth; depth=150", {}, {"set_depth_ok"},
       [](sim::SimBoard& b) { EXPECT_EQ(b.depth().counter(), 150); }},
      {"set_depth; depth=150; now=2", {}, {"set_depth_ok"},
       [](sim::SimBoard& b) { EXPECT_EQ(b.depth().counter(), 0); }},  // waits for the next mark
      {"set_depth", {}, none, nullptr},
      {"set_mode; mode=3", {}, {"set_mode_ok"}, [](sim::SimBoard&) { EXPECT_EQ(Qz::vg_mode, 3); }},
      {"set_mode", {}, none, nullptr},
      {"set_osc_mode; ch=5; mks=10", {}, {"set_osc_mode_ok"},
       [](sim::SimBoard& b) {
         // set_osc_mode passes mks through unchanged; the channel appears as 2, as in the supply
         // test's fifo words.
         EXPECT_EQ(b.osc().commands(), (std::vector<sim::OscCommand>{{2, 10}}));
       }},
      {"set_osc_mode; ch=5", {}, none,
       [](sim::SimBoard& b) { EXPECT_TRUE(b.osc().commands().empty()); }},
      {"set_cycle; cycle=500", {}, {"set_cycle_ok"}, [](sim::SimBoard&) { EXPECT_EQ(ExchangeCycle, 500); }},
      {"set_cycle; cycle=-5", {}, {"set_cycle_ok"}, [](sim::SimBoard&) { EXPECT_EQ(ExchangeCycle, 0); }},
      {"set_cycle; cycle=3000000", {}, {"set_cycle_ok"},
       [](sim::SimBoard&) { EXPECT_EQ(ExchangeCycle, 2147483); }},
      {"set_cycle", {}, none, [](sim::SimBoard&) { EXPECT_EQ(ExchangeCycle, 100); }},
      {"start", {}, {"start_ok"}, [](sim::SimBoard&) { EXPECT_TRUE(ExchangeEnabled); }},
      {"clear", {}, {"clear_ok"}, nullptr},
      {"exit", {}, none, nullptr},
      {"get_data; x=1", {}, {"unknown command: get_data"}, nullptr},
      {" get_data", {}, {"unknown command: get_data"}, nullptr},
      {"Start", {}, {"unknown command: Start"}, nullptr},
      {"", {}, {"unknown command: "}, nullptr},
  };
  // Each case gets a fresh rig, so the counts and checks see only that case's effects.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SimServerRig d;
    size_t mc_before = mc_commands(d.board());
    EXPECT_EQ(d.run(c.text, c.bytes), c.replies);
    if (c.check) c.check(d.board());
    // A silent command must not reach the mc block. exit is excluded from this check.
    if (c.replies.empty() && c.text != "exit") {
      EXPECT_EQ(mc_commands(d.board()), mc_before) << "a silent command must change nothing";
    }
  }
}

// A real parameter that does not parse throws std::invalid_argument out of ProcMessage before any
// reply is sent and before any DAC, mc or depth write.
TEST(Dispatcher, RealsThatDoNotConvertRaiseBeforeAnyBoardWork) {
  const std::string texts[] = {
      "set_gain; val=x; num=1", "set_porog; val=abc; num=1", "set_ui; u=1; i=x",
      "set_ui; i=x",  // "i" is fetched even without "u"
      "depth_imm_on; speed=fast", "set_depth_params; mm_win=1; cm_between_mm=1; reverse=0; mode=0; cm_in_sk=?",
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    SimServerRig d;
    size_t mc_before = mc_commands(d.board());
    uint32_t sim_control = d.board().depth().sim_control();
    EXPECT_THROW(ProcMessage(QzTcpMessage(t)), std::invalid_argument);
    EXPECT_TRUE(d.replies().empty());
    EXPECT_EQ(dac_writes(d.board()), 0u);
    EXPECT_EQ(mc_commands(d.board()), mc_before);
    EXPECT_EQ(d.board().depth().sim_control(), sim_control);
  }
  // cm_between_mm is missing, so the command fails before cm_in_sk is fetched and the bad real
  // never raises.
  SimServerRig d;  // an int after a missing int is never fetched, so nothing raises
  EXPECT_EQ(d.run("set_depth_params; mm_win=1; cm_in_sk=?"), Replies{"set_depth_params_err"});
}

TEST(Dispatcher, GetDataTakesTheQueueOldestFirst) {
  SimServerRig d;
  EXPECT_EQ(d.run("get_data"), Replies{"get_data_ok; count=0"});
  for (const char* t : {"f1", "f2", "f3"}) Qz::MessagesToSend.emplace_back(t, std::vector<uint16_t>{7, 8});
  // The comma operator runs ProcMessage first and then takes the replies it produced.
  std::vector<QzTcpMessage> got = (ProcMessage(QzTcpMessage("get_data")), d.replies());
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].Text, "get_data_ok; count=3");
  EXPECT_EQ(got[1].Text, "f1");
  EXPECT_EQ(got[3].Text, "f3");
  EXPECT_EQ(got[2].Data, (std::vector<uint16_t>{7, 8}));
  EXPECT_EQ(d.run("get_data"), Replies{"get_data_ok; count=0"});
}

// clear empties the queue without sending its frames, so the next get_data counts 0.
TEST(Dispatcher, ClearDropsTheQueueUnsent) {
  SimServerRig d;
  Qz::MessagesToSend.emplace_back("f1");
  EXPECT_EQ(d.run("clear"), Replies{"clear_ok"});
  EXPECT_EQ(d.run("get_data"), Replies{"get_data_ok; count=0"});
}

// stop answers first, then saves the depth as "321 0", and leaves the queued frame for get_data.
TEST(Dispatcher, StopRepliesThenSavesAndKeepsTheQueue) {
  SimServerRig d;
  d.run("start");
  d.run("set_depth; depth=321");
  Qz::MessagesToSend.emplace_back("before stop");
  EXPECT_EQ(d.run("stop"), Replies{"stop_ok"});
  EXPECT_FALSE(ExchangeEnabled);
  EXPECT_EQ(qztest::read_file(d.depth_file()), "321 0");
  EXPECT_EQ(d.run("get_data"), (Replies{"get_data_ok; count=1", "before stop"}));
}

// A start-up that ended in "open_io FAIL" leaves the replies as they are on a
// working board; "set_depth_params" touches no register and still stores.
TEST(Dispatcher, RepliesAreUnchangedAfterAFailedStart) {
  struct Step {
    std::string text;
    std::vector<uint8_t> bytes;
    Replies replies;
  };
  const Step session[] = {
      {"test", {}, {"test_ok"}},
      {"set_gain; val=1; num=1", {}, {"set_gain_ok"}},
      {"set_porog; val=1; num=2", {}, {"set_porog_ok"}},
      {"set_param; prm=5", {}, {"set_param_ok"}},
      {"send_command_b; req=198; val=2; index=0", {1, 2}, {"send_command_b_ok"}},
      {"load_prg; size=2", {1, 2}, {"load_prg_ok"}},
      {"set_ui; u=10; i=20", {}, {"set_ui_ok"}},
      {"set_rele; rele=0x501", {}, {"set_rele_ok"}},
      {"depth_imm_on; speed=5", {}, {"depth_imm_on_ok"}},
      {"depth_imm_off", {}, {"depth_imm_off_ok"}},
      {"set_depth_params; mm_win=20; cm_between_mm=500; reverse=1; mode=2; cm_in_sk=0,5", {},
       {"set_depth_params_ok"}},
      {"set_depth_params; mm_win=1; cm_between_mm=0; reverse=0; mode=0; cm_in_sk=3", {},
       {"set_depth_params_err"}},
      {"set_depth; depth=150", {}, {"set_depth_ok"}},
      {"set_mode; mode=1", {}, {"set_mode_ok"}},
      {"set_osc_mode; ch=1; mks=10", {}, {"set_osc_mode_ok"}},
      {"start", {}, {"start_ok"}},
      {"stop", {}, {"stop_ok"}},
      {"get_data", {}, {"get_data_ok; count=0"}},
      {"clear", {}, {"clear_ok"}},
  };
  // The entry "none", with nothing failing, is put first so every failed start is compared with
  // the same session on a working board.
  std::vector<qztest::FailedStart> starts = qztest::failed_starts();
  starts.insert(starts.begin(), {"none", {}});  // the working board the others must match
  for (const qztest::FailedStart& start : starts) {
    SCOPED_TRACE(start.name);
    SimServerRig d(1, start.failing);
    for (const Step& step : session) EXPECT_EQ(d.run(step.text, step.bytes), step.replies) << step.text;
    // The depth settings come from the first set_depth_params; the second, refused for its zero
    // period, changed nothing.
    Qz::_depth_struct s{};
    Qz::get_depth_struct(&s);
    EXPECT_EQ(s.cm_per_count, 0.5f);
    EXPECT_EQ(s.mark_window, 20);
    EXPECT_EQ(s.mark_period, 500);
    EXPECT_EQ(s.reverse, 1);
    EXPECT_EQ(s.mode, 2);
  }
}

// The rig is built with 0 as its first argument; set_rele must still answer set_rele_ok.
TEST(Dispatcher, RelayCommandAnswersWithoutARelayBoard) {
  SimServerRig d(0);
  EXPECT_EQ(d.run("set_rele; rele=-1"), Replies{"set_rele_ok"});
}

}  // namespace
