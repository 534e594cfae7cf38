// Placeholder model: plain storage until the real model lands.
#pragma once
#include <mutex>

#include "../regs.h"
#include "SimOptions.h"
#include "SimClock.h"

namespace Qz::sim {

class SimAcqBlock final : public RegisterBlock {
 public:
  SimAcqBlock(const SimOptions&, const SimClock&) {}
  uint32_t load(uint32_t off) override {
    std::lock_guard<std::mutex> hold(lock_);
    return regs_[(off / 4) % 1024];
  }
  void store(uint32_t off, uint32_t v) override {
    std::lock_guard<std::mutex> hold(lock_);
    regs_[(off / 4) % 1024] = v;
  }

 private:
  std::mutex lock_;
  uint32_t regs_[1024] = {};
};

}  // namespace Qz::sim
