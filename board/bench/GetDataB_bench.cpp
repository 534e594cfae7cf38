// GetDataB with the largest block Init can find (65472 bytes: 65473 register
// reads in modes 0 and 3) on the simulated board. Target: below 2 ms a call,
// far inside the exchange thread's 100 ms cycle.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "QzData.h"
#include "QzData_hooks.h"
#include "sim/SimBoard.h"

namespace {

struct Board {
  Qz::sim::ManualClock clock;
  std::unique_ptr<Qz::sim::SimBoard> sim;
  explicit Board(int32_t nbytes) {
    Qz::sim::SimOptions o;
    o.nbytes = nbytes;
    o.relay_board = 0;
    sim = std::make_unique<Qz::sim::SimBoard>(o, &clock);
    Qz::reset_init_state();
    Qz::reset_data_b_state();
    Qz::depth_file_path = "/nonexistent/qz-bench-depth";  // read only; never written here
    Qz::UseBlockMapper(sim.get());
    if (Qz::Init() != 0 || Qz::nbytes != nbytes) {
      std::fprintf(stderr, "Init on the simulated board failed\n");
      std::abort();
    }
  }
  ~Board() {
    Qz::UseBlockMapper(nullptr);
    Qz::reset_init_state();
  }
};

// Counter unchanged between calls: the register reads alone (in mode 0 no copy
// after the first call, in mode 3 a copy every call).
void BM_GetDataB(benchmark::State& state) {
  Board board(65472);
  Qz::vg_mode = static_cast<int32_t>(state.range(0));
  board.clock.advance_ms(100);
  for (auto _ : state) {
    std::vector<uint16_t> out;
    bool is_new = false;
    int32_t counter = 0;
    Qz::GetDataB(out, is_new, counter);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["reads/call"] = 65473;
  Qz::vg_mode = 0;
}
BENCHMARK(BM_GetDataB)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

// A new block every call: the model also builds the block's data, and mode 0
// copies it out.
void BM_GetDataB_NewBlockEveryCall(benchmark::State& state) {
  Board board(65472);
  Qz::vg_mode = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    board.clock.advance_ms(100);
    std::vector<uint16_t> out;
    bool is_new = false;
    int32_t counter = 0;
    Qz::GetDataB(out, is_new, counter);
    benchmark::DoNotOptimize(out.data());
  }
  Qz::vg_mode = 0;
}
BENCHMARK(BM_GetDataB_NewBlockEveryCall)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
