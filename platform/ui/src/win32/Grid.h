#pragma once
// The grid window shown for a StringGrid and for a ValueListEditor: cells
// painted with GDI, selection by mouse and keys, an in-place editor for the
// cells that may be edited, rows added (Insert, Down on the last row) and
// deleted (Ctrl+Delete) where the widget allows it.
#include "NativeBackend.h"

namespace ui::win32 {

struct GridState {
  int topRow = 0;  // the first scrolling row shown, counted among all rows
  HWND editor = nullptr;  // its own procedure is a property of its window
  bool editing = false;
};

// Scroll range and picture after a change of the widget.
void SyncGrid(Native& n);

}  // namespace ui::win32
