// The floor a plug-in window's repaint is measured against: a plain window
// of the same client size that draws the same number of points and labels
// through a back buffer it keeps, in as few calls as the system allows (a
// polyline per series, a font selected once, one text out per label).
#include "Floor.h"

#include "RealWindows.h"

#include <chrono>
#include <string>
#include <vector>

namespace plughost::win {

namespace {

// Owns the font and a back buffer. The buffer is created on the first non-blank paint from the
// window's DC and kept across repaints. The destructor selects the original bitmap back before
// deleting the DC and the bitmap.
struct FloorWindow {
  FloorSize size;
  bool blank = false;  // its paint draws nothing
  HDC mem = nullptr;
  HBITMAP buffer = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  HFONT font = nullptr;
  std::vector<POINT> points;

  void Paint(HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    // BeginPaint and EndPaint still run, so the update region is validated and the repaint ends.
    if (blank) {
      EndPaint(h, &ps);
      return;
    }
    if (mem == nullptr) {
      mem = CreateCompatibleDC(dc);
      buffer = CreateCompatibleBitmap(dc, size.width, size.height);
      oldBitmap = SelectObject(mem, buffer);
    }
    const RECT all{0, 0, size.width, size.height};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ oldFont = SelectObject(mem, font);
    SetBkMode(mem, TRANSPARENT);
    // Points are split evenly and any remainder is left undrawn; for example, 100 points over 3
    // series draw 33 each.
    const int perSeries = size.series > 0 ? size.points / size.series : 0;
    for (int s = 0; s < size.series; ++s) {
      // Points are stored series after series, perSeries apart, in the same order FloorRepaintMs
      // fills them.
      const POINT* first = points.data() + static_cast<size_t>(s) * perSeries;
      Polyline(mem, first, perSeries);
    }
    for (int i = 0; i < size.labels; ++i) {
      const std::wstring text = std::to_wstring(i * 10);
      // Positions wrap by modulo. With a width of 400, label 10 lands at x = 4 + 370 % 360 = 14.
      TextOutW(mem, 4 + i * 37 % (size.width - 40), 4 + i * 13 % (size.height - 16), text.c_str(),
               static_cast<int>(text.size()));
    }
    SelectObject(mem, oldFont);
    // A single BitBlt copies the whole buffer to the window.
    BitBlt(dc, 0, 0, size.width, size.height, mem, 0, 0, SRCCOPY);
    EndPaint(h, &ps);
  }

  ~FloorWindow() {
    if (mem != nullptr) {
      SelectObject(mem, oldBitmap);
      DeleteDC(mem);
      DeleteObject(buffer);
    }
    DeleteObject(font);
  }
};

LRESULT CALLBACK FloorProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Messages that arrive before GWLP_USERDATA is set see null and go to the default procedure.
  auto* self = reinterpret_cast<FloorWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (self != nullptr && msg == WM_PAINT) {
    self->Paint(h);
    return 0;
  }
  if (msg == WM_ERASEBKGND) return 1;  // the back buffer covers everything
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

double FloorRepaintMs(const FloorSize& size, long repaints, bool blank) {
  FloorWindow floor;
  floor.size = size;
  floor.blank = blank;
  floor.font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Sans Serif");
  const int perSeries = size.series > 0 ? size.points / size.series : 0;
  for (int s = 0; s < size.series; ++s)
    for (int i = 0; i < perSeries; ++i)
      floor.points.push_back({i * size.width / (perSeries + 1), (i * 7 + s * 31) % size.height});
  RegisterOwnClass(L"PlughostFloor", FloorProc);
  RECT r{0, 0, size.width, size.height};
  const DWORD style = WS_OVERLAPPEDWINDOW;
  // Grows the rectangle from the wanted client size to the outer window size for this style.
  AdjustWindowRectEx(&r, style, FALSE, 0);
  HWND h = CreateWindowExW(0, L"PlughostFloor", L"floor", style, 0, 0, r.right - r.left, r.bottom - r.top, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&floor));
  ShowWindow(h, SW_SHOWNOACTIVATE);
  // The first paint, which creates the back buffer, happens before timing starts.
  UpdateWindow(h);
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < repaints; ++i) {
    // RDW_UPDATENOW paints within the call, and GdiFlush completes batched GDI work, so each
    // iteration times one full repaint.
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    GdiFlush();
  }
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  // From here on FloorProc no longer reaches floor, including during DestroyWindow.
  SetWindowLongPtrW(h, GWLP_USERDATA, 0);
  DestroyWindow(h);
  return took.count() / static_cast<double>(repaints);
}

}  // namespace plughost::win
