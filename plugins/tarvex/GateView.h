#pragma once
// What the neutron-generator data path and recording show in the gate-curve
// window. The window's side hands it to the user-interface thread when the
// call came on another.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class GateView {
 public:
  virtual ~GateView() = default;
  // Status panel 1 ("Vп") or 2 ("Тп").
  virtual void ShowStatus(size_t panel, std::string text) = 0;
  // Column `index` of the test grid: a record's header and its eight gate
  // words as processed.
  virtual void ShowTestColumn(int index, const std::array<uint32_t, 9>& words) = 0;
  // A recording takes the test view away: charts shown, "Тест" unchecked
  // and disabled ...
  virtual void LockTestView() = 0;
  // ... and gives it back: "Тест" enabled.
  virtual void UnlockTestView() = 0;
};
