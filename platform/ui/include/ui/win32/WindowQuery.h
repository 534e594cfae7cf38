#pragma once
// What a program in the same process can read of the native backend's
// windows with the Win32 API (a host stand-in checking what an operator
// sees): each window and menu item names its widget, and the grid answers
// for its cells as the common controls answer for their items. Values
// only, so that a reader needs no widget header and no windows.h here.
#include <cstdint>

namespace ui::win32 {

// Window property (GetPropW) on every window of a widget: a const wchar_t*
// with the widget's name, valid while the window lives.
inline constexpr wchar_t kNameProperty[] = L"QzWidgetName";
// A menu item's dwItemData: the same for the item's name.

// Grid messages (WM_USER + n), sent to a grid window.
inline constexpr unsigned kGridFirstMessage = 0x0400 + 0x40;
// wParam: (row << 16) | col; lParam: GridCellText*. Returns the text's
// length (the text is cut to fit, with its terminating zero).
inline constexpr unsigned kGridGetCellText = kGridFirstMessage + 0;
// wParam: (row << 16) | col; lParam: int[4] left, top, right, bottom in
// the grid's client area. Returns 0 for a cell outside the grid or hidden.
inline constexpr unsigned kGridGetCellRect = kGridFirstMessage + 1;
// Returns (row << 16) | col of the current cell.
inline constexpr unsigned kGridGetCurrent = kGridFirstMessage + 2;
// Returns (rows << 16) | cols.
inline constexpr unsigned kGridGetSize = kGridFirstMessage + 3;

struct GridCellText {
  wchar_t* Buffer;
  int Size;  // in characters, the terminating zero included
};

// Labels and speed buttons on a form, panel or chart have no window: the window
// they sit on draws them and answers for them (messages sent to it).
// Returns how many it draws.
inline constexpr unsigned kDrawnCount = kGridFirstMessage + 0x10;
// wParam: which (0 up to the count); lParam: DrawnControl*. Returns 0 past
// the end.
inline constexpr unsigned kDrawnGet = kGridFirstMessage + 0x11;

// Registered message (RegisterWindowMessageW with this name), sent on the
// user-interface thread to a message-only window of that thread: a
// backend's answers nonzero while work of its own waits to run there,
// posted or waiting for the thread to be free (WorkWaiting.h).
inline constexpr wchar_t kWorkWaitingMessage[] = L"QzUiWorkWaiting";

enum class DrawnKind : int { Label, SpeedButton };

struct DrawnControl {
  const wchar_t* Name;  // valid while the widget lives
  DrawnKind Kind;
  int Order;      // among the window's children: as their control identifiers
  int Bounds[4];  // left, top, right, bottom in the window's client area
  bool Visible, Enabled;
  void* Font;     // the HFONT it is drawn with
  wchar_t* Text;  // filled, cut to fit, with its terminating zero
  int TextSize;   // in characters
};

}  // namespace ui::win32
