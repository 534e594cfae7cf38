// Access trace of the register blocks: every load and store, in order.
#pragma once
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "../regs.h"

namespace Qz::sim {

enum class BlockId : uint8_t { acq, depth, mc, osc };

struct Access {
  BlockId block;
  bool store;
  uint32_t offset;
  uint32_t value;
  bool operator==(const Access&) const = default;
};

class Trace {
 public:
  void record(const Access& a) {
    std::lock_guard<std::mutex> hold(lock_);
    accesses_.push_back(a);
  }
  std::vector<Access> take() {
    std::lock_guard<std::mutex> hold(lock_);
    return std::exchange(accesses_, {});
  }

 private:
  std::mutex lock_;
  std::vector<Access> accesses_;
};

// Passes every access to the inner block and records it while a trace is set.
class TraceBlock final : public RegisterBlock {
 public:
  TraceBlock(RegisterBlock& inner, BlockId id) : inner_(inner), id_(id) {}
  void set_trace(Trace* trace) { trace_ = trace; }
  uint32_t load(uint32_t off) override {
    uint32_t v = inner_.load(off);
    if (trace_) trace_->record({id_, false, off, v});
    return v;
  }
  void store(uint32_t off, uint32_t v) override {
    inner_.store(off, v);
    if (trace_) trace_->record({id_, true, off, v});
  }

 private:
  RegisterBlock& inner_;
  BlockId id_;
  Trace* trace_ = nullptr;
};

}  // namespace Qz::sim
