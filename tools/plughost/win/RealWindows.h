#pragma once
// The plug-in's real windows as the host stand-in finds, reads and pictures
// them with the Win32 API (names from ui/win32/WindowQuery.h).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

namespace plughost::win {

// The widget name a window or menu item carries; "" for none.
std::string NameOf(HWND h);
std::string TextOf(HWND h);
std::string ClassOf(HWND h);
// "button", "check box", "label", "grid", ... from the window's class.
std::string KindOf(HWND h);

// The plug-in's top-level windows (those of this thread with a name).
std::vector<HWND> Forms();
// Every window of this thread of the plug-in's window classes, top-level or
// message-only, named or not.
std::vector<HWND> PluginWindows();
HWND FindForm(const std::string& name);
// "Form.Control": a window under the form with that name.
HWND FindControl(const std::string& target);
// A label or speed button that the window it sits on draws: no window of
// its own.
struct Drawn {
  HWND parent = nullptr;
  std::string name, kind, text;  // kind: "label", "speed button"
  RECT bounds{};                 // in the parent's client area
  bool visible = false, enabled = false;
  HFONT font = nullptr;
  int order = 0;  // among the parent's children
};
std::vector<Drawn> DrawnOn(HWND parent);
// "Form.Control": one drawn by a window under the form.
bool FindDrawn(const std::string& target, Drawn& found);
// Where a control, with a window or drawn, shows: its top-level window, the
// origin of its client area in that window's picture, its client rectangle.
struct Place {
  HWND top = nullptr;
  POINT origin{};
  RECT client{};
};
bool Locate(const std::string& target, Place& place);
// A control's text, with a window or drawn; false when there is none.
bool TextOfTarget(const std::string& target, std::string& text);
// A menu item of the form's menu bar by name: its menu and position.
struct MenuPlace {
  HWND form = nullptr;
  HMENU menu = nullptr;
  int pos = -1;
  bool reachable = true;  // it and every item above it enabled
};
bool FindMenuItem(const std::string& target, MenuPlace& place);
// The message box shown by this thread, if any.
HWND FindMessageBox();

void PrintForm(std::FILE* out, HWND form);

// A window as the screen shows it, frame included.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};
Picture Capture(HWND top);
bool WriteBmp(const std::string& path, const Picture& p);
// Where a control's client area starts in its top-level window's picture.
POINT ClientOrigin(HWND control);

// Registers a window class of this program (again: no harm).
void RegisterOwnClass(const wchar_t* name, WNDPROC proc, HBRUSH background = nullptr);

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);

}  // namespace plughost::win
