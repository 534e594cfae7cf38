/*
 * Reads and prints the real window tree of the calling thread, and captures windows as pictures.
 * Forms are top-level windows that carry the name property, and controls are named windows
 * anywhere beneath them. Drawn controls come from asking their parent window with the grid and
 * drawn-control messages. Menu items are found through the item data of the form's menu bar.
 * PrintForm walks the tree recursively, listing windows and drawn controls together in their
 * creation order. Capture grabs a top-level window's pixels as 0x00RRGGBB, which Probe-style
 * checks and WriteBmp then use.
 */
#include "RealWindows.h"

#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "text/utf16.h"
#include "ui/win32/WindowQuery.h"

namespace plughost::win {

namespace {

using ui::win32::kNameProperty;

// Enumeration callback that keeps only windows carrying the name property; returning TRUE lets the
// enumeration go on to the end.
BOOL CALLBACK CollectNamed(HWND h, LPARAM lp) {
  if (GetPropW(h, kNameProperty) != nullptr) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
  return TRUE;
}

// Enumeration callback that keeps every window it is given.
BOOL CALLBACK CollectAll(HWND h, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
  return TRUE;
}

// The direct children, windows and drawn, in the order they were made
// (their identifiers).
struct Child {
  // For a real window, order is its control identifier; for a drawn control it is the order the
  // parent reports.
  HWND window = nullptr;  // nullptr: drawn
  Drawn drawn;
  int order = 0;
};
// The GW_CHILD/GW_HWNDNEXT walk covers one level only, and unnamed windows are left out; recursion
// happens in PrintControl.
std::vector<Child> Children(HWND parent) {
  std::vector<Child> all;
  for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
    if (GetPropW(c, kNameProperty) != nullptr) all.push_back({c, {}, GetDlgCtrlID(c)});
  for (Drawn& d : DrawnOn(parent)) all.push_back({nullptr, d, d.order});
  std::sort(all.begin(), all.end(), [](const Child& a, const Child& b) { return a.order < b.order; });
  return all;
}

// The item's name is its item data, read as a wide string, with the item addressed by position;
// zero data gives an empty name.
std::string ItemName(HMENU menu, int pos) {
  MENUITEMINFOW mii{};
  mii.cbSize = sizeof mii;
  mii.fMask = MIIM_DATA;
  GetMenuItemInfoW(menu, static_cast<UINT>(pos), TRUE, &mii);
  return mii.dwItemData != 0 ? Utf8(reinterpret_cast<const wchar_t*>(mii.dwItemData)) : std::string();
}

// The buffer starts zeroed, so an item without a caption reads as empty; longer captions are cut
// to 255 characters.
std::string ItemText(HMENU menu, int pos) {
  wchar_t buf[256] = {};
  GetMenuStringW(menu, static_cast<UINT>(pos), buf, 256, MF_BYPOSITION);
  return Utf8(buf);
}

bool SearchMenu(HMENU menu, const std::string& name, bool reachable, MenuPlace& place) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    const bool here = reachable && (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) == 0;
    if (ItemName(menu, i) == name) {
      place.menu = menu;
      place.pos = i;
      place.reachable = here;
      return true;
    }
    if (HMENU sub = GetSubMenu(menu, i); sub != nullptr && SearchMenu(sub, name, here, place)) return true;
  }
  return false;
}

// One line per item, with each submenu printed two spaces deeper under its item.
void PrintMenu(std::FILE* out, HMENU menu, const std::string& pad) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_BITMAP;
    GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &mii);
    std::fprintf(out, "%s%s \"%s\"%s%s%s%s\n", pad.c_str(), ItemName(menu, i).c_str(), ItemText(menu, i).c_str(),
                 (mii.fState & MFS_CHECKED) != 0 ? " checked" : "", (mii.fType & MFT_RADIOCHECK) != 0 ? " radio" : "",
                 (mii.fState & MFS_DISABLED) != 0 ? " disabled" : "", mii.hbmpItem != nullptr ? " picture" : "");
    if (HMENU sub = GetSubMenu(menu, i)) PrintMenu(out, sub, pad + "  ");
  }
}

// LOGFONT stores the character height as a negative number, so -12 prints as 12. A null handle or
// a failed GetObjectW prints "system font".
std::string FontName(HFONT font) {
  LOGFONTW lf{};
  if (font == nullptr || GetObjectW(font, sizeof lf, &lf) == 0) return "system font";
  return Utf8(lf.lfFaceName) + " " + std::to_string(-lf.lfHeight) + (lf.lfWeight >= FW_BOLD ? " bold" : "");
}

// Row goes in the high 16 bits and column in the low 16, so column 3 of row 2 is sent as
// 0x00020003.
std::string GridCell(HWND grid, int col, int row) {
  wchar_t buf[512];
  ui::win32::GridCellText cell{buf, 512};
  SendMessageW(grid, ui::win32::kGridGetCellText, static_cast<WPARAM>((row << 16) | col), reinterpret_cast<LPARAM>(&cell));
  return Utf8(buf);
}

std::string FontOf(HWND h) { return FontName(reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0))); }

// Extra lines below the control's own line: one per status bar panel, and one per grid row.
void PrintDetails(std::FILE* out, HWND h, const std::string& kind, const std::string& pad) {
  if (kind == "status bar") {
    const auto parts = static_cast<int>(SendMessageW(h, SB_GETPARTS, 0, 0));
    for (int i = 0; i < parts; ++i) {
      wchar_t buf[256] = {};
      SendMessageW(h, SB_GETTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
      std::fprintf(out, "%spanel %d \"%s\"\n", pad.c_str(), i, Utf8(buf).c_str());
    }
  } else if (kind == "grid") {
    // The grid packs its size the same way as a cell address: rows in the high word, columns in
    // the low word.
    const auto size = static_cast<unsigned>(SendMessageW(h, ui::win32::kGridGetSize, 0, 0));
    const int rows = static_cast<int>(size >> 16), cols = static_cast<int>(size & 0xFFFF);
    for (int r = 0; r < rows; ++r) {
      int rect[4];
      // Only column 0 of the row is tested. A zero answer, taken as the row having no rectangle on
      // screen, adds "not shown".
      const bool shown =
          SendMessageW(h, ui::win32::kGridGetCellRect, static_cast<WPARAM>(r << 16), reinterpret_cast<LPARAM>(rect)) != 0;
      std::fprintf(out, "%srow %d:", pad.c_str(), r);
      for (int c = 0; c < cols; ++c) std::fprintf(out, " \"%s\"", GridCell(h, c, r).c_str());
      std::fprintf(out, "%s\n", shown ? "" : " not shown");
    }
  }
}

// Declared ahead because PrintControl and PrintChildren call each other.
void PrintChildren(std::FILE* out, HWND parent, int depth);

void PrintControl(std::FILE* out, HWND h, int depth) {
  const std::string pad(static_cast<size_t>(depth) * 2, ' ');
  RECT r;
  GetWindowRect(h, &r);
  // Converts both corners from screen coordinates to the parent's client coordinates, so the
  // position printed is the one the parent lays out.
  MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  const std::string kind = KindOf(h);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE));
  std::fprintf(out, "%s%s %s \"%s\" at %ld,%ld %ldx%ld%s%s", pad.c_str(), NameOf(h).c_str(), kind.c_str(),
               TextOf(h).c_str(), r.left, r.top, r.right - r.left, r.bottom - r.top,
               (style & WS_VISIBLE) != 0 ? "" : " hidden", IsWindowEnabled(h) ? "" : " disabled");
  if (kind == "check box") std::fprintf(out, "%s", SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED ? " checked" : "");
  // The low four style bits hold the button type, so the mask is needed before comparing.
  if (kind == "button" && (style & 0x0F) == BS_DEFPUSHBUTTON) std::fprintf(out, " default");
  if (kind == "label" || kind == "check box") std::fprintf(out, " font %s", FontOf(h).c_str());
  if (kind == "progress bar") {
    PBRANGE range{};
    SendMessageW(h, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    std::fprintf(out, " position %d of %d..%d", static_cast<int>(SendMessageW(h, PBM_GETPOS, 0, 0)), range.iLow,
                 range.iHigh);
  }
  std::fprintf(out, "\n");
  // Details are printed at the control's indent plus one step, then its own children one level
  // deeper.
  PrintDetails(out, h, kind, pad + "  ");
  PrintChildren(out, h, depth + 1);
}

// Drawn bounds are printed as the parent reported them, with no mapping.
void PrintDrawn(std::FILE* out, const Drawn& d, int depth) {
  const RECT& r = d.bounds;
  std::fprintf(out, "%s%s %s \"%s\" at %ld,%ld %ldx%ld%s%s", std::string(static_cast<size_t>(depth) * 2, ' ').c_str(),
               d.name.c_str(), d.kind.c_str(), d.text.c_str(), r.left, r.top, r.right - r.left, r.bottom - r.top,
               d.visible ? "" : " hidden", d.enabled ? "" : " disabled");
  if (d.kind == "label") std::fprintf(out, " font %s", FontName(d.font).c_str());
  std::fprintf(out, "\n");
}

void PrintChildren(std::FILE* out, HWND parent, int depth) {
  for (const Child& c : Children(parent))
    if (c.window != nullptr)
      PrintControl(out, c.window, depth);
    else
      PrintDrawn(out, c.drawn, depth);
}

}  // namespace

// The result of RegisterClassExW is not checked, so a second call with the same name leaves the
// first registration in place.
void RegisterOwnClass(const wchar_t* name, WNDPROC proc, HBRUSH background) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

std::wstring Wide(const std::string& utf8) { return plat::Utf8ToWide(utf8); }
std::string Utf8(const std::wstring& wide) { return plat::WideToUtf8(wide); }

// Windows without the name property give an empty name.
std::string NameOf(HWND h) {
  auto name = static_cast<const wchar_t*>(GetPropW(h, kNameProperty));
  return name != nullptr ? Utf8(name) : std::string();
}

// The buffer has room for the terminator GetWindowTextW writes, then is cut back to the n
// characters of text.
std::string TextOf(HWND h) {
  const int n = GetWindowTextLengthW(h);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  GetWindowTextW(h, text.data(), n + 1);
  text.resize(static_cast<size_t>(n));
  return Utf8(text);
}

std::string ClassOf(HWND h) {
  wchar_t buf[128] = {};
  GetClassNameW(h, buf, 128);
  return Utf8(buf);
}

// Matching is done on the lowercased class name. Prefix tests use rfind at position 0. A button's
// low four style bits separate owner-drawn buttons ("speed button") and check boxes from the rest.
// Any other class is returned lowercased as its own kind.
std::string KindOf(HWND h) {
  std::string cls = ClassOf(h);
  std::transform(cls.begin(), cls.end(), cls.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE));
  if (cls == "button") {
    if ((style & 0x0F) == BS_OWNERDRAW) return "speed button";
    if ((style & 0x0F) == BS_CHECKBOX || (style & 0x0F) == BS_AUTOCHECKBOX) return "check box";
    return "button";
  }
  if (cls == "static") return "label";
  if (cls == "edit") return "memo";
  if (cls == "msctls_progress32") return "progress bar";
  if (cls == "msctls_statusbar32") return "status bar";
  if (cls.rfind("qzgrid", 0) == 0) return "grid";
  if (cls.rfind("qzchart", 0) == 0) return "chart";
  if (cls.rfind("qzpanel", 0) == 0) return "panel";
  if (cls.rfind("qzform", 0) == 0) return "form";
  return cls;
}

// EnumThreadWindows visits only this thread's top-level windows, so named child controls are not
// included.
std::vector<HWND> Forms() {
  std::vector<HWND> forms;
  EnumThreadWindows(GetCurrentThreadId(), CollectNamed, reinterpret_cast<LPARAM>(&forms));
  return forms;
}

// Message-only windows are not top-level windows of the thread for EnumThreadWindows, so they are
// walked separately and filtered by thread. The "Qz" prefix test is case-sensitive, unlike
// KindOf's.
std::vector<HWND> PluginWindows() {
  std::vector<HWND> all, ours;
  EnumThreadWindows(GetCurrentThreadId(), CollectAll, reinterpret_cast<LPARAM>(&all));
  for (HWND h = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); h != nullptr;
       h = FindWindowExW(HWND_MESSAGE, h, nullptr, nullptr))
    if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) all.push_back(h);
  for (HWND h : all)
    if (ClassOf(h).rfind("Qz", 0) == 0) ours.push_back(h);
  return ours;
}

HWND FindForm(const std::string& name) {
  for (HWND f : Forms())
    if (NameOf(f) == name) return f;
  return nullptr;
}

// The target is split at its first dot. EnumChildWindows reaches every descendant, so a control
// nested in panels is found, and the first name match in enumeration order wins.
HWND FindControl(const std::string& target) {
  const auto dot = target.find('.');
  if (dot == std::string::npos) return nullptr;
  HWND form = FindForm(target.substr(0, dot));
  if (form == nullptr) return nullptr;
  std::vector<HWND> all;
  EnumChildWindows(form, CollectAll, reinterpret_cast<LPARAM>(&all));
  for (HWND h : all)
    if (NameOf(h) == target.substr(dot + 1)) return h;
  return nullptr;
}

// The count is asked first, then each control by index. Collection stops at the first index the
// parent answers with zero. Windows of other classes get no messages at all.
std::vector<Drawn> DrawnOn(HWND parent) {
  std::vector<Drawn> drawn;
  if (ClassOf(parent).rfind("Qz", 0) != 0) return drawn;  // only ours draw controls
  const auto count = static_cast<size_t>(SendMessageW(parent, ui::win32::kDrawnCount, 0, 0));
  for (size_t i = 0; i < count; ++i) {
    wchar_t text[512];
    ui::win32::DrawnControl c{};
    c.Text = text;
    c.TextSize = 512;
    if (SendMessageW(parent, ui::win32::kDrawnGet, i, reinterpret_cast<LPARAM>(&c)) == 0) break;
    Drawn d;
    d.parent = parent;
    d.name = Utf8(c.Name);
    d.kind = c.Kind == ui::win32::DrawnKind::Label ? "label" : "speed button";
    d.text = Utf8(text);
    d.bounds = {c.Bounds[0], c.Bounds[1], c.Bounds[2], c.Bounds[3]};
    d.visible = c.Visible;
    d.enabled = c.Enabled;
    d.font = static_cast<HFONT>(c.Font);
    d.order = c.Order;
    drawn.push_back(std::move(d));
  }
  return drawn;
}

// The form itself is searched before its descendants, and the first drawn control with the name is
// returned.
bool FindDrawn(const std::string& target, Drawn& found) {
  const auto dot = target.find('.');
  HWND form = dot != std::string::npos ? FindForm(target.substr(0, dot)) : nullptr;
  if (form == nullptr) return false;
  std::vector<HWND> all{form};
  EnumChildWindows(form, CollectAll, reinterpret_cast<LPARAM>(&all));
  for (HWND h : all)
    for (Drawn& d : DrawnOn(h))
      if (d.name == target.substr(dot + 1)) {
        found = std::move(d);
        return true;
      }
  return false;
}

// Origin is the client top-left relative to the top-level window's rectangle, which matches
// Capture's picture. For example, a client at screen 110,150 in a window at 100,100 gives 10,50. A
// drawn control adds its bounds to its parent's origin and gets a client rectangle starting at
// 0,0.
bool Locate(const std::string& target, Place& place) {
  HWND h = FindControl(target);
  if (h == nullptr) h = FindForm(target);
  Drawn d;
  if (h != nullptr) {
    place.origin = ClientOrigin(h);
    GetClientRect(h, &place.client);
  } else if (FindDrawn(target, d)) {
    h = d.parent;
    const POINT o = ClientOrigin(h);
    place.origin = {o.x + d.bounds.left, o.y + d.bounds.top};
    place.client = {0, 0, d.bounds.right - d.bounds.left, d.bounds.bottom - d.bounds.top};
  } else {
    return false;
  }
  // Capture is taken of the root window, so Place.top names the window whose picture the origin
  // indexes.
  place.top = GetAncestor(h, GA_ROOT);
  return true;
}

// A real window's text is read live; a drawn control's text is what its parent reports now.
bool TextOfTarget(const std::string& target, std::string& text) {
  Drawn d;
  if (HWND h = FindControl(target)) {
    text = TextOf(h);
  } else if (FindDrawn(target, d)) {
    text = d.text;
  } else {
    return false;
  }
  return true;
}

// Only the form's menu bar is searched, and top-level items start out reachable.
bool FindMenuItem(const std::string& target, MenuPlace& place) {
  const auto dot = target.find('.');
  if (dot == std::string::npos) return false;
  place.form = FindForm(target.substr(0, dot));
  HMENU bar = place.form != nullptr ? GetMenu(place.form) : nullptr;
  return bar != nullptr && SearchMenu(bar, target.substr(dot + 1), true, place);
}

HWND FindMessageBox() {
  std::vector<HWND> all;
  EnumThreadWindows(GetCurrentThreadId(), CollectAll, reinterpret_cast<LPARAM>(&all));
  // The first visible window of the system dialog class in enumeration order is taken as the
  // message box.
  for (HWND h : all)
    if (ClassOf(h) == "#32770" && IsWindowVisible(h)) return h;
  return nullptr;
}

void PrintForm(std::FILE* out, HWND form) {
  RECT w, c;
  GetWindowRect(form, &w);
  GetClientRect(form, &c);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(form, GWL_STYLE));
  const auto ex = static_cast<DWORD>(GetWindowLongPtrW(form, GWL_EXSTYLE));
  // WS_CAPTION combines two style bits, and both must be set. The tool-window test comes before
  // the sizeable and modal-frame tests, so a sizeable tool window prints "sizeable tool".
  const char* frame = (style & WS_CAPTION) != WS_CAPTION ? "none"
                      : (ex & WS_EX_TOOLWINDOW) != 0  ? ((style & WS_THICKFRAME) != 0 ? "sizeable tool" : "tool")
                      : (style & WS_THICKFRAME) != 0  ? "sizeable"
                      : (ex & WS_EX_DLGMODALFRAME) != 0 ? "dialog"
                                                        : "single";
  // The client rectangle always starts at 0,0, so its right and bottom are the width and height.
  std::fprintf(out, "form %s \"%s\" at %ld,%ld client %ldx%ld %s frame %s%s%s%s\n", NameOf(form).c_str(),
               TextOf(form).c_str(), w.left, w.top, c.right, c.bottom, (style & WS_VISIBLE) != 0 ? "shown" : "hidden",
               frame, (ex & WS_EX_TOPMOST) != 0 ? " on-top" : "", (style & WS_SYSMENU) != 0 ? " close-box" : "",
               IsWindowEnabled(form) ? "" : " disabled");
  if (HMENU bar = GetMenu(form)) {
    std::fprintf(out, "  menu\n");
    PrintMenu(out, bar, "    ");
  }
  PrintChildren(out, form, 1);
}

// Client origin of the control, measured from the top-left of its root window's outer rectangle.
POINT ClientOrigin(HWND control) {
  HWND top = GetAncestor(control, GA_ROOT);
  RECT w;
  GetWindowRect(top, &w);
  POINT p{0, 0};
  ClientToScreen(control, &p);
  return {p.x - w.left, p.y - w.top};
}

// From the window's own device context: what the window shows, frame and
// children included, whatever lies above it on the screen.
Picture Capture(HWND top) {
  // Pending paints are run first so the picture shows the current state rather than stale pixels.
  RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  GdiFlush();
  RECT w;
  GetWindowRect(top, &w);
  Picture p;
  p.width = w.right - w.left;
  p.height = w.bottom - w.top;
  HDC src = GetWindowDC(top);
  HDC mem = CreateCompatibleDC(src);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = p.width;
  // A negative height makes the DIB top-down, so row 0 is the top row, as At(x, y) reads it.
  bi.bmiHeader.biHeight = -p.height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);
  BitBlt(mem, 0, 0, p.width, p.height, src, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* px = static_cast<const uint32_t*>(bits);
  p.pixels.assign(px, px + static_cast<size_t>(p.width) * p.height);
  for (uint32_t& v : p.pixels) v &= 0x00FFFFFF;
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(top, src);
  return p;
}

// Writes a 24-bit BMP. Each row is padded to 4 bytes: a width of 5 gives 15 bytes, padded to 16.
bool WriteBmp(const std::string& path, const Picture& p) {
  std::ofstream f(std::filesystem::path(Wide(path)), std::ios::binary);
  if (!f) return false;
  const uint32_t stride = (static_cast<uint32_t>(p.width) * 3 + 3) & ~3u;
  const uint32_t size = stride * static_cast<uint32_t>(p.height);
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  fh.bfSize = fh.bfOffBits + size;
  BITMAPINFOHEADER ih{};
  ih.biSize = sizeof ih;
  ih.biWidth = p.width;
  // A positive height means bottom-up rows, which is why the loop below starts at the last row.
  ih.biHeight = p.height;  // bottom row first
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  ih.biSizeImage = size;
  f.write(reinterpret_cast<const char*>(&fh), sizeof fh);
  f.write(reinterpret_cast<const char*>(&ih), sizeof ih);
  std::vector<char> row(stride, 0);
  for (int y = p.height - 1; y >= 0; --y) {
    for (int x = 0; x < p.width; ++x) {
      const uint32_t v = p.At(x, y);
      // BMP stores each pixel as blue, green, red bytes, taken from the low, middle and high bytes
      // of 0x00RRGGBB.
      row[static_cast<size_t>(x) * 3] = static_cast<char>(v & 0xFF);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<char>(v >> 8 & 0xFF);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<char>(v >> 16 & 0xFF);
    }
    f.write(row.data(), stride);
  }
  // The stream state after all writes, so a failed write returns false.
  return static_cast<bool>(f);
}

}  // namespace plughost::win
