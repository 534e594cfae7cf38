// The depth file under kill -9: the server saves on every "stop" while the
// depth keeps changing and is killed at random moments; the file must always
// hold one whole saved value, the last one known saved or a later one.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ServerProcess.h"
#include "TestClient.h"

using qztest::ServerProcess;
using qztest::TestClient;

namespace {

constexpr int Rounds = 300;
constexpr int PairsPerBatch = 16;  // "set_depth" + "stop" pairs sent in one write
constexpr int MaxKillDelayUs = 30000;

// The counter of a depth file written after "set_depth; depth=N; now=1":
// "N 0" (the mark correction starts afresh at a new depth).
std::optional<int> saved_depth(const std::string& text) {
  const size_t blank = text.find(' ');
  if (blank == std::string::npos || text.substr(blank) != " 0") return std::nullopt;
  const size_t digits = text[0] == '-' ? 1 : 0;
  if (blank == digits || text.find_first_not_of("0123456789", digits) != blank) return std::nullopt;
  return std::stoi(text.substr(0, blank));
}

// Sends batches of depth changes and saves until the connection breaks;
// raises `confirmed` to each depth whose save is known done (a reply to a
// later frame came back) and `sent` to the last depth sent.
void save_until_killed(TestClient& client, int& next_depth, int& confirmed, int& sent) {
  const int first = next_depth;
  for (;;) {
    std::vector<uint8_t> batch;
    for (int d = next_depth; d < next_depth + PairsPerBatch; ++d) {
      Qz::QzTcpMessage("set_depth; depth=" + std::to_string(d) + "; now=1").EncodeTo(batch);
      Qz::QzTcpMessage("stop").EncodeTo(batch);
    }
    client.send_raw(batch);
    sent = next_depth + PairsPerBatch - 1;
    for (int d = next_depth; d < next_depth + PairsPerBatch; ++d) {
      auto ack = client.read();
      if (!ack) return;
      // The command thread saved the depth before this one ere it took this frame.
      if (ack->Text == "set_depth_ok" && d > first) confirmed = d - 1;
      if (!client.read()) return;
    }
    next_depth += PairsPerBatch;
  }
}

TEST(DepthFileUnderKill, AlwaysHoldsAWholeSavedValue) {
  qztest::TempDir dir;
  const std::string depth_file = dir.file("depth");
  qztest::write_file(depth_file, "1000 0");
  int next_depth = 1001, confirmed = 1000, sent = 1000;
  std::mt19937 rng(20240615);
  std::uniform_int_distribution<int> delay_us(0, MaxKillDelayUs);

  for (int round = 0; round < Rounds; ++round) {
    ServerProcess server({}, dir.path());
    {
      TestClient client(server.port());
      const int delay = delay_us(rng);
      std::thread killer([&server, delay] {
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(server.pid(), SIGKILL);
      });
      save_until_killed(client, next_depth, confirmed, sent);
      killer.join();
    }
    server.wait_exit();

    const std::string text = qztest::read_file(depth_file);
    std::optional<int> depth = saved_depth(text);
    ASSERT_TRUE(depth) << "round " << round << ": depth file holds \"" << text << "\"";
    ASSERT_GE(*depth, confirmed) << "round " << round << ": a finished save was lost";
    ASSERT_LE(*depth, sent) << "round " << round;
    // What the file holds is what the next server starts from.
    confirmed = sent = *depth;
    next_depth = std::max(next_depth, *depth + 1);
  }

  // The last value survives a normal start: saved again unchanged.
  ServerProcess server({}, dir.path());
  TestClient client(server.port());
  const std::string before = qztest::read_file(depth_file);
  EXPECT_EQ(client.ask("stop"), "stop_ok");
  EXPECT_EQ(client.ask("test"), "test_ok");
  EXPECT_EQ(qztest::read_file(depth_file), before);
}

}  // namespace
