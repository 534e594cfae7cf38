#pragma once
// The repaint benchmark's floor (Floor.cpp).
#include <windows.h>

namespace plughost::win {

// What a plug-in window draws in one repaint: its client size, its series
// (`points` in all, spread evenly) and its labels.
struct FloorSize {
  int width = 0, height = 0;
  int series = 0, points = 0, labels = 0;
};

// The time of one repaint of a plain double-buffered window that draws as
// much, over `repaints` repaints; `blank`: of one that draws nothing (what
// the system takes for any window's paint).
double FloorRepaintMs(const FloorSize& size, long repaints, bool blank = false);

}  // namespace plughost::win
