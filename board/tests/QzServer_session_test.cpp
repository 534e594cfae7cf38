// Whole sessions of a station client with qzserver --sim over TCP: the
// exchange, "get_data", the depth file across stop, SIGTERM and restart, and
// a stream of commands while the exchange runs without pause.
#include <signal.h>

#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "ServerProcess.h"
#include "TestClient.h"

using Qz::QzTcpMessage;
using qztest::ServerProcess;
using qztest::TestClient;

namespace {

// The count reply of "get_data" and the frames that follow it.
std::vector<QzTcpMessage> read_data_reply(TestClient& c) {
  auto count = c.read();
  EXPECT_TRUE(count);
  if (!count) return {};
  std::smatch m;
  EXPECT_TRUE(std::regex_match(count->Text, m, std::regex("get_data_ok; count=(\\d+)"))) << count->Text;
  std::vector<QzTcpMessage> frames;
  for (int n = std::stoi(m[1]); n > 0; --n) {
    auto f = c.read();
    EXPECT_TRUE(f);
    if (!f) break;
    frames.push_back(std::move(*f));
  }
  return frames;
}

std::vector<QzTcpMessage> get_data(TestClient& c) {
  c.send_text("get_data");
  return read_data_reply(c);
}

// "get_data" until frames come, for up to 2 s (the first cycle follows a pause).
std::vector<QzTcpMessage> first_frames(TestClient& c) {
  std::vector<QzTcpMessage> frames;
  for (int i = 0; i < 100 && frames.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    frames = get_data(c);
  }
  return frames;
}

std::string kind(const QzTcpMessage& m) { return m.Text.substr(0, m.Text.find(';') + 1); }
std::string status_of(const QzTcpMessage& m) { return m.Text.substr(m.Text.find(' ') + 1); }

// Frames must come in whole cycles: [data_b] data_a data_osc, the data-B and
// data-A frames of one cycle with one status text.
void expect_whole_cycles(const std::vector<QzTcpMessage>& frames) {
  for (size_t k = 0; k < frames.size();) {
    if (kind(frames[k]) == "data_b;") {
      ASSERT_LT(k + 1, frames.size());
      ASSERT_EQ(kind(frames[k + 1]), "data_a;");
      EXPECT_EQ(status_of(frames[k]), status_of(frames[k + 1]));
      ++k;
    }
    ASSERT_LT(k + 1, frames.size());
    ASSERT_EQ(kind(frames[k]), "data_a;") << k;
    EXPECT_EQ(frames[k].Data.size(), 8u);
    ASSERT_EQ(frames[k + 1].Text, "data_osc;");
    ASSERT_EQ(frames[k + 1].Data.size(), 2048u);
    for (size_t w = 1024; w < 2048; ++w) ASSERT_EQ(frames[k + 1].Data[w], 0);
    k += 2;
  }
}

int depth_in(const QzTcpMessage& m) {
  std::smatch s;
  std::regex_search(m.Text, s, std::regex("depth=(-?\\d+);"));
  return std::stoi(s[1]);
}

TEST(Session, NothingIsQueuedBeforeStart) {
  ServerProcess server;
  TestClient c(server.port());
  EXPECT_EQ(c.ask("set_cycle; cycle=10"), "set_cycle_ok");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(get_data(c).empty());
}

TEST(Session, CyclesDeliverWholeFramesOldestFirst) {
  ServerProcess server;
  TestClient c(server.port());
  EXPECT_EQ(c.ask("set_cycle; cycle=10"), "set_cycle_ok");
  EXPECT_EQ(c.ask("start"), "start_ok");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));  // several cycles and block periods
  EXPECT_EQ(c.ask("stop"), "stop_ok");
  std::vector<QzTcpMessage> frames = get_data(c);
  ASSERT_GE(frames.size(), 6u);
  expect_whole_cycles(frames);
  // The data-B counter only grows, so the oldest frame comes first.
  int last = -1;
  for (const QzTcpMessage& f : frames) {
    if (kind(f) != "data_b;") continue;
    std::smatch s;
    std::regex_search(f.Text, s, std::regex("counter=(\\d+); $"));
    EXPECT_GT(std::stoi(s[1]), last);
    last = std::stoi(s[1]);
    EXPECT_EQ(f.Data.size(), 2048u);
  }
  EXPECT_GE(last, 1) << "no data-B block in 400 ms";
  ASSERT_TRUE(server.wait_log("Sending " + std::to_string(frames.size()) + " frames"));
}

// The queue belongs to no connection: what was queued while one client was
// connected goes to the next client's "get_data".
TEST(Session, FramesQueuedForOneClientGoToTheNext) {
  ServerProcess server;
  {
    TestClient first(server.port());
    EXPECT_EQ(first.ask("set_cycle; cycle=10"), "set_cycle_ok");
    EXPECT_EQ(first.ask("start"), "start_ok");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(first.ask("stop"), "stop_ok");
  }
  ASSERT_TRUE(server.wait_log("Waiting for connection...", 2));
  TestClient second(server.port());
  std::vector<QzTcpMessage> frames = get_data(second);
  ASSERT_GE(frames.size(), 4u);
  expect_whole_cycles(frames);
  EXPECT_TRUE(get_data(second).empty()) << "taken once";
}

// A relay controller that answers another pattern than the default is found,
// and its relays driven, only when the server is given that pattern.
TEST(Session, RelayControllerWithAnotherPatternIsFoundOnlyWithTheOption) {
  struct Row {
    std::vector<std::string> args;
    std::string rele;  // what the exchange reports after "set_rele; rele=0x501"
  } rows[] = {
      {{"--sim-rele-pattern", "0x123456"}, "rele=0;"},
      {{"--sim-rele-pattern", "0x123456", "--rele-pattern", "0x123456"}, "rele=1281;"},
      {{"--sim-rele-pattern", "0x123456", "--rele-pattern", "1193046"}, "rele=1281;"},
      {{"--rele-pattern", "0x123456"}, "rele=0;"},  // the default controller is no longer found
      {{"--rele-pattern", "0xa55a21"}, "rele=1281;"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args.back());
    ServerProcess server(r.args);
    TestClient c(server.port());
    EXPECT_EQ(c.ask("set_cycle; cycle=10"), "set_cycle_ok");
    EXPECT_EQ(c.ask("set_rele; rele=0x501"), "set_rele_ok");
    EXPECT_EQ(c.ask("start"), "start_ok");
    std::vector<QzTcpMessage> frames = first_frames(c);
    ASSERT_FALSE(frames.empty());
    EXPECT_NE(frames.front().Text.find("; " + r.rele), std::string::npos) << frames.front().Text;
  }
}

TEST(Session, DepthSurvivesStopSigtermAndRestart) {
  qztest::TempDir dir;
  {
    ServerProcess server({}, dir.path());
    TestClient c(server.port());
    EXPECT_EQ(c.ask("set_depth; depth=1234"), "set_depth_ok");
    EXPECT_EQ(c.ask("stop"), "stop_ok");
    ASSERT_TRUE(server.wait_log("set_depth: depth = 1234"));
    for (int i = 0; i < 100 && qztest::read_file(server.depth_file()).empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(qztest::read_file(server.depth_file()), "1234 0");
    EXPECT_EQ(c.ask("set_depth; depth=2500"), "set_depth_ok");
    EXPECT_EQ(server.signal_and_wait(SIGTERM), 0);
    EXPECT_EQ(qztest::read_file(server.depth_file()), "2500 0");
  }
  ServerProcess again({}, dir.path());
  TestClient c(again.port());
  EXPECT_EQ(c.ask("start"), "start_ok");
  std::vector<QzTcpMessage> frames = first_frames(c);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(depth_in(frames.front()), 2500);
}

TEST(Session, CommandStreamWhileTheExchangeRunsWithoutPause) {
  ServerProcess server;
  TestClient c(server.port());
  EXPECT_EQ(c.ask("set_cycle; cycle=0"), "set_cycle_ok");
  EXPECT_EQ(c.ask("start"), "start_ok");
  // The pause already begun keeps its old length; after it the cycles follow without pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  const std::vector<std::pair<std::string, std::string>> mix = {
      {"set_ui; u=75; i=100", "set_ui_ok"},   {"set_rele; rele=0x501", "set_rele_ok"},
      {"set_depth; depth=300", "set_depth_ok"}, {"set_gain; val=2,5; num=2", "set_gain_ok"},
      {"get_data", ""},                        {"clear", "clear_ok"},
  };
  std::vector<QzTcpMessage> all;
  for (int round = 0; round < 40; ++round) {
    // A pipelined batch: every command before the first reply is read.
    for (const auto& [cmd, reply] : mix) c.send_text(cmd);
    for (const auto& [cmd, reply] : mix) {
      if (reply.empty()) {
        std::vector<QzTcpMessage> frames = read_data_reply(c);
        expect_whole_cycles(frames);
        all.insert(all.end(), frames.begin(), frames.end());
      } else {
        auto r = c.read();
        ASSERT_TRUE(r) << cmd;
        ASSERT_EQ(r->Text, reply) << "round " << round;
      }
    }
  }
  EXPECT_EQ(c.ask("stop"), "stop_ok");
  EXPECT_FALSE(all.empty());
  EXPECT_EQ(c.ask("test"), "test_ok");
  EXPECT_EQ(server.log().find("ThreadSanitizer"), std::string::npos) << server.log();
}

}  // namespace
