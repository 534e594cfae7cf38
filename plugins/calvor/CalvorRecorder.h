/*
 * Registers itself as the one Calvor listener while it lives; a newer recorder takes over, and
 * destroying either one leaves no listener at all.
 */
#pragma once
// For tests: records the SendParam calls made while it lives.
#include <array>
#include <cstdint>
#include <vector>

#include "Calvor.h"

class CalvorRecorder {
 public:
  CalvorRecorder() { CalvorSetListener(&Record, this); }
  ~CalvorRecorder() { CalvorSetListener(nullptr, nullptr); }
  CalvorRecorder(const CalvorRecorder&) = delete;
  CalvorRecorder& operator=(const CalvorRecorder&) = delete;

  std::vector<std::array<uint32_t, 3>> calls;

 private:
  // Appends code, zero1 and zero2 in call order; self is the recorder registered as context.
  static void Record(void* self, uint32_t code, uint32_t zero1, uint32_t zero2) {
    static_cast<CalvorRecorder*>(self)->calls.push_back({code, zero1, zero2});
  }
};
