// Register blocks with scripted answers, wired into the board operations'
// globals behind access traces, for the strict access-sequence tests.
#pragma once
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <vector>

#include "QzData.h"
#include "QzData_hooks.h"
#include "mc_port.h"
#include "sim/TraceBlock.h"

namespace qztest {

using Qz::sim::Access;
using Qz::sim::BlockId;

// Loads of an offset give its queued values in turn, then its fallback. A
// stream register gives a dummy after its reset store, then its values.
class ScriptedBlock final : public Qz::RegisterBlock {
 public:
  void queue(uint32_t off, std::initializer_list<uint32_t> values) {
    queued_[off].insert(queued_[off].end(), values);
  }
  void fallback(uint32_t off, uint32_t v) { fallback_[off] = v; }
  void stream(uint32_t reset_off, uint32_t read_off, std::vector<uint32_t> values,
              uint32_t dummy = 0xDEADBEEF) {
    has_stream_ = true;
    reset_off_ = reset_off;
    read_off_ = read_off;
    values_ = std::move(values);
    dummy_ = dummy;
  }
  uint32_t load(uint32_t off) override {
    auto q = queued_.find(off);
    if (q != queued_.end() && !q->second.empty()) {
      uint32_t v = q->second.front();
      q->second.pop_front();
      return v;
    }
    if (has_stream_ && off == read_off_) {
      if (pos_ < 0) {
        pos_ = 0;
        return dummy_;
      }
      return values_.empty() ? 0 : values_[static_cast<size_t>(pos_++) % values_.size()];
    }
    auto f = fallback_.find(off);
    return f == fallback_.end() ? 0 : f->second;
  }
  void store(uint32_t off, uint32_t v) override {
    if (has_stream_ && off == reset_off_ && v == 0) pos_ = -1;
  }

 private:
  std::map<uint32_t, std::deque<uint32_t>> queued_;
  std::map<uint32_t, uint32_t> fallback_;
  bool has_stream_ = false;
  uint32_t reset_off_ = 0, read_off_ = 0, dummy_ = 0;
  std::vector<uint32_t> values_;
  long pos_ = -1;
};

// Marks the DAC pause in the trace.
constexpr uint32_t kPause = 0xFFFFFFFF;

inline Access St(BlockId b, uint32_t off, uint32_t v) { return {b, true, off, v}; }
inline Access Ld(BlockId b, uint32_t off, uint32_t v) { return {b, false, off, v}; }
inline Access Pause() { return {BlockId::acq, true, kPause, 0}; }

// The four scripted blocks mapped into the operations' globals; everything is
// set back to the start state afterwards.
class RegsRig {
 public:
  ScriptedBlock acq, depth, mc, osc;
  Qz::sim::Trace trace;

  RegsRig() {
    Qz::reset_init_state();
    Qz::reset_data_b_state();
    Qz::vg_mode = 0;
    t_acq_.set_trace(&trace);
    t_depth_.set_trace(&trace);
    t_mc_.set_trace(&trace);
    t_osc_.set_trace(&trace);
    saved_pause_ = Qz::dac_pause;
    Qz::dac_pause = [this] { trace.record(Pause()); };
  }
  ~RegsRig() {
    Qz::reset_init_state();
    Qz::reset_data_b_state();
    Qz::vg_mode = 0;
    Qz::dac_pause = saved_pause_;
  }
  RegsRig(const RegsRig&) = delete;
  RegsRig& operator=(const RegsRig&) = delete;

  RegsRig& map_all() { return map_acq().map_depth().map_mc().map_osc(); }
  RegsRig& map_acq() { Qz::ptr.regs = &t_acq_; return *this; }
  RegsRig& map_depth() { Qz::ptr_depth.regs = &t_depth_; return *this; }
  RegsRig& map_mc() { ptr_mc.regs = &t_mc_; return *this; }
  RegsRig& map_osc() { Qz::ptr_osc.regs = &t_osc_; return *this; }

  Qz::RegisterBlock& traced(BlockId b) {
    switch (b) {
      case BlockId::acq: return t_acq_;
      case BlockId::depth: return t_depth_;
      case BlockId::mc: return t_mc_;
      default: return t_osc_;
    }
  }

 private:
  std::function<void()> saved_pause_;
  Qz::sim::TraceBlock t_acq_{acq, BlockId::acq}, t_depth_{depth, BlockId::depth},
      t_mc_{mc, BlockId::mc}, t_osc_{osc, BlockId::osc};
};

// How many accesses of the trace match (block, store?, offset).
inline size_t count_of(const std::vector<Access>& t, BlockId b, bool store, uint32_t off) {
  size_t n = 0;
  for (const Access& a : t) n += a.block == b && a.store == store && a.offset == off;
  return n;
}

}  // namespace qztest
