// Depth operations against the simulated depth block: register accesses,
// the depth file, and the mark correction driven by a moving simulated depth.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QzData.h"
#include "ServerProcess.h"
#include "TestClient.h"
#include "depth.h"
#include "regs.h"
#include "sim/SimBoard.h"

namespace {

using Qz::sim::Access;
using Qz::sim::BlockId;
namespace reg = Qz::reg;

// The int32 limits: SetDepth saturates to them, and restore accepts them.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// An expected store of v at offset off in the depth block.
Access st(uint32_t off, uint32_t v) { return {BlockId::depth, true, off, v}; }

// Keeps only the stores, so the restore checks compare writes and ignore the loads done around
// them.
std::vector<Access> stores_of(const std::vector<Access>& all) {
  std::vector<Access> out;
  for (const Access& a : all)
    if (a.store) out.push_back(a);
  return out;
}

// Lists the offsets in access order. A store is tagged with 0xFFFF0000 in its top half, so a load
// and a store at the same offset stay distinct.
std::vector<uint32_t> load_offsets(const std::vector<Access>& all) {
  std::vector<uint32_t> out;
  for (const Access& a : all) out.push_back(a.store ? 0xFFFF0000u | a.offset : a.offset);
  return out;
}

// -1 defaults show outputs that GetDepth left unwritten.
struct DepthOut {
  int32_t depth = -1, nabeg = -1;
  bool mm = false, win = false, win_err = false;
};

DepthOut get_depth() {
  DepthOut o;
  EXPECT_EQ(Qz::GetDepth(o.depth, o.mm, o.nabeg, o.win, o.win_err), 0);
  return o;
}

// The depth block of a simulated board on a hand-moved clock, the start
// settings of Init, and a depth file of the test's own.
class DepthBoard : public ::testing::Test {
 protected:
  // The board is built in SetUp so MissedMarkShowsAsWindowError can rebuild it with other options.
  // The baseline settings are 1.0 cm per count, window 50, period 1000, no reverse and mode 0;
  // ZeroMarkPeriodIsRefusedWhole expects these to survive.
  void SetUp() override {
    Qz::reset_depth_state();
    opts_.mark_every_counts = 1000;
    board_ = std::make_unique<Qz::sim::SimBoard>(opts_, &clock_);
    map_depth(true);
    saved_path_ = Qz::depth_file_path;
    Qz::depth_file_path = dir_.file("depth");
    ASSERT_EQ(Qz::SetDepthParams(1.0, 50, 1000, false, 0), 0);
  }
  void TearDown() override {
    // The trace is detached first, so nothing records into trace_ while the block is being
    // unmapped.
    board_->set_trace(nullptr);
    map_depth(false);
    Qz::depth_file_path = saved_path_;
    Qz::reset_depth_state();
  }
  // Maps the depth block and installs it under ptr_depth.lock. With on false, b stays null and the
  // block reads as unmapped. A failed ASSERT here leaves only this helper.
  void map_depth(bool on) {
    uint32_t off = 0;
    Qz::RegisterBlock* b = nullptr;
    if (on) {
      ASSERT_GE(board_->map(Qz::phys::depth, &off, &b), 0);
    }
    std::lock_guard<std::mutex> hold(Qz::ptr_depth.lock);
    Qz::ptr_depth.regs = b;
  }
  // Records only the accesses op makes, and hands them back, leaving trace_ empty.
  std::vector<Access> traced(const std::function<void()>& op) {
    board_->set_trace(&trace_);
    op();
    board_->set_trace(nullptr);
    return trace_.take();
  }
  // Moves the simulated depth one exchange cycle (100 ms) and reads it.
  DepthOut cycle() {
    clock_.advance_ms(100);
    return get_depth();
  }
  Qz::sim::SimDepthBlock& sim() { return board_->depth(); }

  Qz::sim::ManualClock clock_;
  Qz::sim::SimOptions opts_;
  std::unique_ptr<Qz::sim::SimBoard> board_;
  Qz::sim::Trace trace_;
  qztest::TempDir dir_;
  std::string saved_path_;
};

// After the select store, the counter is loaded twice and then the status. The second load gives
// 1234, which at 1.0 cm per count is the depth.
TEST_F(DepthBoard, GetDepthReadsTheCounterTwiceThenTheStatus) {
  Qz::SetDepth(1234, true);
  DepthOut o;
  auto acc = traced([&] { o = get_depth(); });
  const std::vector<uint32_t> want = {0xFFFF0000u | reg::select_depth, reg::read_depth,
                                      reg::read_depth, reg::status_depth};
  EXPECT_EQ(load_offsets(acc), want);
  EXPECT_EQ(o.depth, 1234) << "the second read is the counter";
  EXPECT_EQ(o.nabeg, 0);
  EXPECT_FALSE(o.mm);
}

TEST_F(DepthBoard, AMarkReadsTheLatchAndCorrects) {
  Qz::SetDepthParams(1.02, 50, 1000, false, 0);
  Qz::SetDepthImm(true, 1000.0);
  // The simulated counter moves one count per ms. Nine cycles reach 900 counts, and the extra 100
  // ms reaches 1000, where the mark lies.
  for (int k = 0; k < 9; ++k) cycle();  // counter 900
  clock_.advance_ms(100);               // past the mark at 1000
  DepthOut o;
  auto acc = traced([&] { o = get_depth(); });
  const std::vector<uint32_t> want = {0xFFFF0000u | reg::select_depth, reg::read_depth,
                                      reg::read_depth, reg::status_depth, reg::latch_depth};
  EXPECT_EQ(load_offsets(acc), want);
  // With the mark in the status the latch is also read. 1000 latched counts at 1.02 cm give 1020
  // cm; the grid step is 1000, so the correction is -20.
  EXPECT_EQ(o.depth, 1020) << "the latched counter 1000 at 1.02 cm";
  EXPECT_EQ(o.nabeg, -20);
  EXPECT_TRUE(o.mm);
  EXPECT_TRUE(o.win);
  EXPECT_FALSE(o.win_err);
}

// A status with other bits but no mark: the latch gives the depth, no correction.
class StatusOnlyBlock final : public Qz::RegisterBlock {
 public:
  uint32_t load(uint32_t off) override {
    if (off == reg::status_depth) return 0x0004;
    if (off == reg::latch_depth) return 1020;
    return off == reg::read_depth ? 1500 : 0;
  }
  void store(uint32_t, uint32_t) override {}
};

// With no mark bit set, the depth comes from the latch, 1020 at 1.0 cm, not from the counter's
// 1500. No correction is made, and the reading counts as inside the window while still waiting for
// its mark.
TEST_F(DepthBoard, StatusWithoutTheMarkBitUsesTheLatchWithoutCorrecting) {
  StatusOnlyBlock fake;
  {
    std::lock_guard<std::mutex> hold(Qz::ptr_depth.lock);
    Qz::ptr_depth.regs = &fake;
  }
  DepthOut o = get_depth();
  EXPECT_EQ(o.depth, 1020);
  EXPECT_EQ(o.nabeg, 0);
  EXPECT_FALSE(o.mm);
  EXPECT_TRUE(o.win);
  EXPECT_TRUE(o.win_err) << "in the window, still waiting for its mark";
}

struct ImmRow {
  bool on;
  double speed;
  std::vector<uint32_t> written;
};

TEST_F(DepthBoard, SetDepthImmWritesTheSimulationControlBySign) {
  // Off writes 0. Any positive speed writes the same word whatever its size, and a negative speed
  // writes another. Zero and NaN write nothing but still return 0.
  const ImmRow rows[] = {
      {false, 1000.0, {0}},
      {true, 1000.0, {0x40000000u}},
      {true, 0.001, {0x40000000u}},
      {true, -5.0, {0x60000000u}},
      {true, 0.0, {}},
      {true, std::nan(""), {}},
  };
  for (const ImmRow& r : rows) {
    auto acc = traced([&] { EXPECT_EQ(Qz::SetDepthImm(r.on, r.speed), 0); });
    std::vector<Access> want;
    for (uint32_t v : r.written) want.push_back(st(reg::sim_depth, v));
    EXPECT_EQ(acc, want) << r.on << " " << r.speed;
  }
}

struct PresetRow {
  float cm_per_count;
  int32_t depth;
  bool now;
  int32_t preset;
};

TEST_F(DepthBoard, SetDepthPresetsTheCounterAndLoadsItOnlyAtOnce) {
  // The preset is depth divided by cm per count, dropping the fraction toward zero: 151 / 2 gives
  // 75 and -151 / 2 gives -75. A zero or tiny scale saturates to the int32 limit with the depth's
  // sign, and 0 stays 0. The load store follows only when now is true.
  const PresetRow rows[] = {
      {1.0f, 150, true, 150},     {2.0f, 151, true, 75},     {2.0f, -151, false, -75},
      {0.0f, 100, true, kMax},    {0.0f, -100, true, kMin},  {0.0f, 0, true, 0},
      {1e-30f, 100, false, kMax},
  };
  for (const PresetRow& r : rows) {
    Qz::SetDepthParams(r.cm_per_count, 50, 1000, false, 0);
    auto acc = traced([&] { EXPECT_EQ(Qz::SetDepth(r.depth, r.now), 0); });
    std::vector<Access> want = {st(reg::preset_depth, static_cast<uint32_t>(r.preset))};
    if (r.now) want.push_back(st(reg::load_depth, 0));
    EXPECT_EQ(acc, want) << r.cm_per_count << " " << r.depth;
  }
}

TEST_F(DepthBoard, ZeroMarkPeriodIsRefusedWhole) {
  // A mark period of 0 returns 3 and keeps every earlier setting, including those sent in the same
  // call.
  EXPECT_EQ(Qz::SetDepthParams(2.0, 70, 0, true, 2), 3);
  Qz::_depth_struct s{};
  Qz::get_depth_struct(&s);
  EXPECT_EQ(s.cm_per_count, 1.0f);
  EXPECT_EQ(s.mark_window, 50);
  EXPECT_EQ(s.mark_period, 1000);
  EXPECT_EQ(s.reverse, 0);
  Qz::SetDepth(1020, true);
  // 1020 counts at the kept 1.0 cm still read as 1020.
  EXPECT_EQ(get_depth().depth, 1020) << "the depth still counts on the old period";
}

TEST_F(DepthBoard, SetDepthParamsStoresTheFiveSettingsOnly) {
  // Counter 990 lies within the 50-count window before the mark at 1000, so this GetDepth leaves
  // window state behind.
  Qz::SetDepth(990, true);
  get_depth();  // waiting in the window before 1000
  // The five settings change; cur_depth, base_depth and flags keep what the GetDepth call left.
  EXPECT_EQ(Qz::SetDepthParams(2.5, 7, 300, true, 2), 0);
  Qz::_depth_struct s{};
  Qz::get_depth_struct(&s);
  EXPECT_EQ(s.cm_per_count, 2.5f);
  EXPECT_EQ(s.mark_window, 7);
  EXPECT_EQ(s.mark_period, 300);
  EXPECT_EQ(s.reverse, 1);
  EXPECT_EQ(s.mode, 2);
  EXPECT_EQ(s.cur_depth, 990);
  EXPECT_EQ(s.base_depth, 990);
  EXPECT_EQ(s.flags, 0xC000u);
}

// With the block unmapped, GetDepth fails and leaves depth at -1, and SetDepthParams still
// succeeds. SetDepthImm and SetDepth fail. restore_depth ignores the file, keeping correction 11
// and base 0, and save_depth makes no file. The trace shows that no register access happened at
// all.
TEST_F(DepthBoard, NothingIsTouchedWhileTheBlockIsNotMapped) {
  Qz::depth.correction = 11;
  map_depth(false);
  board_->set_trace(&trace_);
  DepthOut o;
  EXPECT_NE(Qz::GetDepth(o.depth, o.mm, o.nabeg, o.win, o.win_err), 0);
  EXPECT_EQ(o.depth, -1);
  EXPECT_EQ(Qz::SetDepthParams(5.0, 1, 2, true, 3), 0) << "the settings touch no register";
  EXPECT_NE(Qz::SetDepthImm(true, 1.0), 0);
  EXPECT_NE(Qz::SetDepth(100, true), 0);
  qztest::write_file(Qz::depth_file_path, "5 6");
  Qz::restore_depth();
  std::filesystem::remove(Qz::depth_file_path);
  Qz::save_depth();
  EXPECT_FALSE(std::filesystem::exists(Qz::depth_file_path));
  Qz::_depth_struct s{};
  Qz::get_depth_struct(&s);
  EXPECT_EQ(s.correction, 11);
  EXPECT_EQ(s.cm_per_count, 5.0f);
  EXPECT_EQ(s.mark_period, 2);
  EXPECT_EQ(s.base_depth, 0);
  EXPECT_TRUE(trace_.take().empty());
}

// --- depth file ---

TEST_F(DepthBoard, SaveAndRestoreKeepCounterAndCorrection) {
  // Restoring presets the simulated counter to 123456, takes correction -20 and leaves base_depth
  // at 0.
  qztest::write_file(Qz::depth_file_path, "123456 -20");
  Qz::restore_depth();
  EXPECT_EQ(sim().counter(), 123456);
  Qz::_depth_struct s{};
  Qz::get_depth_struct(&s);
  EXPECT_EQ(s.correction, -20);
  EXPECT_EQ(s.base_depth, 0);

  std::filesystem::remove(Qz::depth_file_path);
  // Saving writes back the same two numbers, and the folder holds exactly one file afterwards.
  Qz::save_depth();
  EXPECT_EQ(qztest::read_file(Qz::depth_file_path), "123456 -20");
  // The temporary file is gone: the folder holds the depth file alone.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(DepthBoard, SaveTakesTheLiveCounterNotTheLatch) {
  // Only the sign of the speed reaches the block. The simulated counter moves one count per ms, so
  // 1500 ms reach 1500, past the mark at 1000. Stopping before the save keeps the counter still,
  // and the file gets 1500, not the latched 1000.
  Qz::SetDepthImm(true, 1.0);
  clock_.advance_ms(1500);  // past the mark at 1000
  Qz::SetDepthImm(false, 0.0);
  Qz::save_depth();
  EXPECT_EQ(qztest::read_file(Qz::depth_file_path), "1500 0");
}

TEST_F(DepthBoard, SaveReplacesTheOldFileWhole) {
  // A longer old file is replaced whole, with nothing of its tail left behind.
  qztest::write_file(Qz::depth_file_path, "99999999 -12345 and much more text after it");
  Qz::SetDepth(-7, true);
  Qz::save_depth();
  EXPECT_EQ(qztest::read_file(Qz::depth_file_path), "-7 0");
}

TEST_F(DepthBoard, AFailedSaveLeavesTheOldFileAlone) {
  qztest::write_file(Qz::depth_file_path, "42 -3");
  // The temporary file cannot be made: a folder stands in its place.
  std::filesystem::create_directory(Qz::depth_file_path + ".tmp");
  Qz::SetDepth(500, true);
  Qz::save_depth();
  EXPECT_EQ(qztest::read_file(Qz::depth_file_path), "42 -3");

  // A path inside folders that do not exist: save_depth creates nothing.
  Qz::depth_file_path = dir_.file("no/such/folder/depth");
  Qz::save_depth();  // nothing written, no crash
  EXPECT_FALSE(std::filesystem::exists(Qz::depth_file_path));
}

struct RestoreRow {
  const char* name;
  const char* content;  // null: no file
  bool preset;
  int32_t counter;
  // Every row starts from 11, so an untouched correction reads as 11.
  int32_t correction;  // 11 = unchanged
};

// The first number must parse as an int32 on its own, or nothing is taken. The second is optional;
// if it is bad or out of range, the first is still taken. Parsing stops after two numbers, and
// "12-5" splits into 12 and -5. Whenever a counter is taken it is stored as a preset followed by a
// load.
TEST_F(DepthBoard, RestoreTakesWhatItCanReadAndNothingElse) {
  const RestoreRow rows[] = {
      {"missing", nullptr, false, 0, 11},
      {"empty", "", false, 0, 11},
      {"garbled", "abc 5", false, 0, 11},
      {"blank", "  \n", false, 0, 11},
      {"sign_only", "- 5", false, 0, 11},
      {"too_big", "99999999999 5", false, 0, 11},
      {"first_only", "123", true, 123, 11},
      {"second_garbled", "123 x", true, 123, 11},
      {"second_too_big", "123 3000000000", true, 123, 11},
      {"both", "123456 -20", true, 123456, -20},
      {"no_blank_between", "12-5", true, 12, -5},
      {"blanks_and_lines", " \t7\n -3\n", true, 7, -3},
      {"plus_sign", "+8 +9", true, 8, 9},
      {"limits", "-2147483648 2147483647", true, kMin, kMax},
      {"trailing_junk", "1 2 3 junk", true, 1, 2},
  };
  for (const RestoreRow& r : rows) {
    SCOPED_TRACE(r.name);
    Qz::depth.correction = 11;
    std::filesystem::remove(Qz::depth_file_path);
    if (r.content) qztest::write_file(Qz::depth_file_path, r.content);
    auto acc = traced([] { Qz::restore_depth(); });
    std::vector<Access> want;
    if (r.preset) want = {st(reg::preset_depth, static_cast<uint32_t>(r.counter)), st(reg::load_depth, 0)};
    EXPECT_EQ(stores_of(acc), want);
    EXPECT_EQ(Qz::depth.correction, r.correction);
    EXPECT_EQ(Qz::depth.base_depth, 0);
  }
}

// --- the simulated depth moving through its marks ---

TEST_F(DepthBoard, MovingDepthWithMarksDrivesTheCorrection) {
  // 1.02 cm per step against marks every 1000 steps: each mark finds the
  // depth 20 cm further off the 1000 cm grid, and the correction pulls it back.
  Qz::SetDepthParams(1.02, 50, 1000, false, 0);
  // At one count per ms, mark k lies at 1000k counts, which is 1020k cm, so the correction is
  // -20k. Five seconds pass five marks: -20, -40, -60, -80, -100.
  Qz::SetDepthImm(true, 1000.0);
  std::vector<int32_t> corrections;
  int marks = 0;
  for (int k = 0; k < 50; ++k) {  // 5 s at 1000 steps a second
    DepthOut o = cycle();
    if (o.mm) {
      ++marks;
      corrections.push_back(o.nabeg);
      // Depth plus correction falls on a multiple of 1000 at each mark.
      EXPECT_EQ((o.depth + o.nabeg) % 1000, 0) << "on the grid after the mark " << marks;
      EXPECT_FALSE(o.win_err);
    }
  }
  EXPECT_EQ(marks, 5);
  EXPECT_EQ(corrections, (std::vector<int32_t>{-20, -40, -60, -80, -100}));

  // Downward the same marks are met again, from the other side.
  Qz::SetDepthImm(true, -5.0);
  // Moving down from 5000 counts, 15 cycles reach 3500, passing the mark at 4000. That mark is
  // 4080 cm, which gives a correction of -80.
  for (int k = 0; k < 15; ++k) cycle();  // back past the mark at 4000 steps
  DepthOut o = get_depth();
  EXPECT_EQ(sim().counter(), 3500);
  EXPECT_EQ(o.nabeg, -80) << "4080 cm corrected to 4000 at the mark";
}

TEST_F(DepthBoard, MissedMarkShowsAsWindowError) {
  // Rebuilding the board and remapping gives a cable with no marks; the fixture's TearDown unmaps
  // the rebuilt board.
  opts_.mark_every_counts = 0;  // no marks on this cable
  board_ = std::make_unique<Qz::sim::SimBoard>(opts_, &clock_);
  map_depth(true);
  Qz::SetDepthImm(true, 1.0);
  bool seen_waiting = false;
  for (int k = 0; k < 12; ++k) {
    DepthOut o = cycle();
    // seen_waiting keeps win_err from the last cycle that was inside the window.
    if (o.win) seen_waiting = o.win_err;
  }
  // At 1200 counts the reading is out of the window: it reports a window error and makes no
  // correction.
  DepthOut o = get_depth();  // 1200 steps: past the window of 1000
  EXPECT_TRUE(seen_waiting);
  EXPECT_FALSE(o.win);
  EXPECT_TRUE(o.win_err);
  EXPECT_EQ(o.nabeg, 0);
}

TEST_F(DepthBoard, NewDepthAtOnceIsReportedOnTheNextCycle) {
  Qz::SetDepthParams(1.02, 50, 1000, false, 0);
  // 1500 cm at 1.02 presets 1470 counts and loads them at once. With the simulation off, the next
  // cycle reads 1470 × 1.02, within one step of 1500.
  Qz::SetDepth(1500, true);
  DepthOut o = cycle();
  EXPECT_NEAR(o.depth, 1500, 1.02);
  EXPECT_EQ(o.nabeg, 0);
  EXPECT_TRUE(o.win);
  EXPECT_TRUE(o.win_err);
}

TEST_F(DepthBoard, NewDepthAtTheMarkTakesTheCounterAndBaseThere) {
  Qz::SetDepthParams(1.02, 50, 1000, false, 0);
  Qz::SetDepthImm(true, 1000.0);
  // Three cycles reach 300 counts. SetDepth(5000, false) presets 4901 counts without loading them,
  // so the next cycle reads 400 × 1.02 = 408.
  for (int k = 0; k < 3; ++k) cycle();
  Qz::SetDepth(5000, false);
  DepthOut o = cycle();
  EXPECT_EQ(o.depth, 408) << "nothing changes before the mark";
  // Six more cycles reach the mark at 1000 counts. There the preset 4901 is loaded (4901 × 1.02 =
  // 4999.02, read as 4999), and base_depth becomes 5000.
  for (int k = 0; k < 6; ++k) o = cycle();  // the mark at 1000 steps
  ASSERT_TRUE(o.mm);
  EXPECT_EQ(o.depth, 4999) << "preset 4901 steps, taken at the mark";
  EXPECT_EQ(o.nabeg, 0);
  Qz::_depth_struct s{};
  Qz::get_depth_struct(&s);
  EXPECT_EQ(s.base_depth, 5000);
}

// Saves between the data-A select and its reads would store a data-A word as
// the counter; the depth lock keeps them apart.
TEST_F(DepthBoard, SaveNeverSeesTheDataAStream) {
  Qz::SetDepth(777, true);
  std::atomic<bool> stop{false};
  // Reads depth and data A over and over while the main thread saves. Every save must write the
  // counter 777, never a data-A word.
  std::thread exchange([&] {
    std::vector<uint16_t> a;
    while (!stop) {
      get_depth();
      Qz::GetDataA(a);
    }
  });
  for (int k = 0; k < 200; ++k) {
    Qz::save_depth();
    ASSERT_EQ(qztest::read_file(Qz::depth_file_path), "777 0") << "save " << k;
  }
  stop = true;
  exchange.join();
}

// The real server on the simulated board: it starts whatever the depth file
// holds, and SIGTERM saves what it restored (the simulated depth stands still).
struct ServerFileRow {
  const char* name;
  const char* content;  // null: no file
  const char* saved;    // null: the path stays a folder
};

TEST(ServerDepthFile, StartsWithAnyFileAndSavesOnSigterm) {
  const ServerFileRow rows[] = {
      {"missing", nullptr, "0 0"},
      {"empty", "", "0 0"},
      {"garbled", "\x01\x02 garbage", "0 0"},
      {"first_only", "77", "77 0"},
      {"saved_before", "123456 -20", "123456 -20"},
      {"folder_in_its_place", "<dir>", nullptr},
  };
  for (const ServerFileRow& r : rows) {
    SCOPED_TRACE(r.name);
    qztest::TempDir dir;
    const std::string path = dir.file("depth");
    // "<dir>" marks the row that puts a folder where the depth file goes.
    if (r.content && std::string(r.content) == "<dir>") {
      std::filesystem::create_directory(path);
    } else if (r.content) {
      qztest::write_file(path, r.content);
    }
    // A fresh server on its own folder. SIGTERM must end it with status 0 and leave either the
    // restored values or "0 0". A folder at the path stays a folder, and no .tmp file is left.
    qztest::ServerProcess server({}, dir.path());
    EXPECT_EQ(server.signal_and_wait(SIGTERM), 0);
    if (r.saved) {
      EXPECT_EQ(qztest::read_file(path), r.saved);
    } else {
      EXPECT_TRUE(std::filesystem::is_directory(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  }
}

// The whole server on the simulated board: the exchange cycle reads the
// moving depth, the mark at 1000 steps corrects it, and the 64-relay board
// reports the code that was set.
TEST(ServerDepthFile, ExchangeCycleDrivesTheCorrection) {
  qztest::ServerProcess server({"--sim-relay-board", "2"});
  qztest::TestClient client(server.port());
  // The request uses a decimal comma, "1,02". The next request, with a period of 0, is refused.
  EXPECT_EQ(client.ask("set_depth_params; cm_in_sk=1,02; mm_win=50; cm_between_mm=1000; reverse=0; mode=1"),
            "set_depth_params_ok");
  EXPECT_EQ(client.ask("set_depth_params; cm_in_sk=1; mm_win=50; cm_between_mm=0; reverse=0; mode=1"),
            "set_depth_params_err");
  EXPECT_EQ(client.ask("set_rele; rele=0x501"), "set_rele_ok");
  EXPECT_EQ(client.ask("depth_imm_on"), "depth_imm_on_ok");
  EXPECT_EQ(client.ask("start"), "start_ok");
  std::string marked;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (marked.empty() && std::chrono::steady_clock::now() < until) {
    // Each answer head gives the number of frames that follow. Its prefix is 19 characters long,
    // so the count starts at index 19.
    const std::string head = client.ask("get_data");
    ASSERT_EQ(head.rfind("get_data_ok; count=", 0), 0u) << head;
    const int n = std::stoi(head.substr(19));
    for (int k = 0; k < n; ++k) {
      auto f = client.read();
      ASSERT_TRUE(f.has_value());
      if (marked.empty() && f->Text.find("mm=1;") != std::string::npos) marked = f->Text;
    }
    // The server runs on its own real clock, so the loop waits for its depth to move.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the other process's clock
  }
  ASSERT_FALSE(marked.empty()) << "no mark within 5 s";
  // The first marked frame holds relay 0x501 as decimal 1281, and 1000 counts × 1.02 give 1020 cm
  // with correction -20.
  EXPECT_NE(marked.find("rele=1281; depth=1020; mm=1; win=1; win_err=0; nabeg=-20;"), std::string::npos)
      << marked;
  // The server log must contain no sanitizer report.
  EXPECT_EQ(server.log().find("Sanitizer"), std::string::npos) << server.log();
}

}  // namespace
