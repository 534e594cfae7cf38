// The operator's part on a plug-in's real windows: clicks, cell edits and
// chart clicks as the messages a user's input makes, message boxes and
// modal dialogs answered by a timer of the host's own that their message
// loops run, waits in real time, pictures and probes of the screen.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <set>
#include <thread>

#include "Floor.h"
#include "RealWindows.h"
#include "WindowDriver.h"
#include "ui/win32/WindowQuery.h"
#include "ui/win32/WorkWaiting.h"

namespace plughost {

namespace {

using namespace win;

constexpr UINT_PTR kPlayTimer = 1;
constexpr UINT kPlayEveryMs = 25;
// Sent by a thread of the host's: the line it points to is played.
constexpr UINT kPlayLineMessage = WM_APP + 1;

const std::map<int, std::string>& ButtonNames() {
  static const std::map<int, std::string> names{{IDOK, "ok"},       {IDCANCEL, "cancel"}, {IDABORT, "abort"},
                                                {IDRETRY, "retry"}, {IDIGNORE, "ignore"}, {IDYES, "yes"},
                                                {IDNO, "no"}};
  return names;
}

std::string IconOf(HWND box) {
  struct Icon {
    LPCWSTR id;
    const char* name;
  };
  const Icon icons[] = {{IDI_WARNING, "warning"}, {IDI_ERROR, "error"}, {IDI_INFORMATION, "information"},
                        {IDI_QUESTION, "question"}};
  for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    auto icon = reinterpret_cast<HICON>(SendMessageW(c, STM_GETICON, 0, 0));
    if (icon == nullptr) continue;
    for (const Icon& i : icons)
      if (LoadIconW(nullptr, i.id) == icon) return i.name;
    return "other";
  }
  return "none";
}

// The box's text: its longest static text.
std::string BoxText(HWND box) {
  std::string text;
  for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
    if (KindOf(c) == "label" && TextOf(c).size() > text.size()) text = TextOf(c);
  return text;
}

BOOL CALLBACK CollectAll(HWND h, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
  return TRUE;
}

BOOL CALLBACK CollectButtons(HWND h, LPARAM lp) {
  if (KindOf(h) == "button") reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
  return TRUE;
}

bool Visible(HWND h) { return (GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE) != 0; }

class NativeWindows final : public WindowDriver {
 public:
  NativeWindows(std::FILE* out, Plans& plans, std::function<bool(const std::string&)> runLine)
      : out_(out), plans_(plans), runLine_(std::move(runLine)) {
    RegisterOwnClass(L"PlughostPlayer", Proc);
    window_ = CreateWindowExW(0, L"PlughostPlayer", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                              this);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetTimer(window_, kPlayTimer, kPlayEveryMs, nullptr);
  }
  ~NativeWindows() override {
    if (host_ != nullptr) DestroyWindow(host_);
    DestroyWindow(window_);
  }

  bool Run(const std::string& cmd, const std::vector<std::string>& args, bool& ok) override;
  // The plug-in's windows shown before the line: a modal dialog is one that
  // came during it.
  void BeginLine() override {
    if (lines_++ > 0) return;
    before_.clear();
    for (HWND f : Forms())
      if (Visible(f)) before_.insert(f);
  }
  void EndLine() override { --lines_; }
  // Until the plug-ins have nothing left to run here, not just until the
  // queue is empty.
  void CatchUp() override { PumpUntil([] { return !ui::win32::WorkWaitingOnThisThread(); }); }
  void PumpUntil(const std::function<bool()>& done) override {
    for (RunQueued(); !done(); RunQueued()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }

 private:
  // What the queue holds now, paints included. The player's own timer plays
  // only in the plug-in's loops (message boxes, modal runs): a window that
  // the host's loop sees come is no dialog.
  void RunQueued() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.hwnd == window_ && m.message == WM_TIMER) continue;
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }

  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<NativeWindows*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (msg == WM_TIMER && wp == kPlayTimer && self != nullptr) {
      self->Play();
      return 0;
    }
    if (msg == kPlayLineMessage && self != nullptr) {
      self->runLine_(*reinterpret_cast<const std::string*>(lp));
      return 0;
    }
    return DefWindowProcW(h, msg, wp, lp);
  }

  // A loop of the plug-in's own runs: a box gets its answer; a dialog that
  // a line opened gets its plan. In a menu loop of the system's, the menu
  // plan is played.
  void Play() {
    if (HWND box = FindMessageBox(); box != nullptr && box != answering_) {
      Answer(box);
      return;
    }
    if (!plans_.menus.empty() && !playingMenu_) {
      if (HWND owner = MenuOwner()) {
        PlayMenu(owner);
        return;
      }
    }
    if (lines_ == 0 || playingModal_) return;
    for (HWND f : Forms())
      if (f != handled_ && Visible(f) && IsWindowEnabled(f) && before_.count(f) == 0) {
        PlayModal(f);
        return;
      }
  }

  void Answer(HWND box) {
    answering_ = box;
    plughost::Answer a{-1, {}, {}};
    if (!plans_.answers.empty()) {
      a = plans_.answers.front();
      plans_.answers.pop_front();
    }
    std::string buttons;
    HWND press = nullptr;
    for (const auto& [id, name] : ButtonNames()) {
      HWND b = GetDlgItem(box, id);
      if (b == nullptr || !Visible(b)) continue;
      buttons += (buttons.empty() ? "" : ",") + name;
      if (id == a.result || (a.result < 0 && press == nullptr)) press = b;
    }
    if (!a.shot.empty()) WriteBmp(a.shot, Capture(box));
    std::fprintf(out_, "message \"%s\" \"%s\" icon %s buttons %s -> %s\n", TextOf(box).c_str(),
                 BoxText(box).c_str(), IconOf(box).c_str(), buttons.c_str(),
                 press != nullptr ? ButtonNames().at(GetDlgCtrlID(press)).c_str() : "nothing to press");
    std::fflush(out_);
    for (const auto& l : a.lines) runLine_(l);
    if (press != nullptr && IsWindow(press)) SendMessageW(press, BM_CLICK, 0, 0);
    answering_ = nullptr;
  }

  void PlayModal(HWND dialog) {
    handled_ = dialog;
    playingModal_ = true;
    ModalPlan plan{"ok", {}};
    if (!plans_.modals.empty()) {
      plan = plans_.modals.front();
      plans_.modals.pop_front();
    }
    std::fprintf(out_, "modal %s \"%s\" %s\n", NameOf(dialog).c_str(), TextOf(dialog).c_str(), plan.kind.c_str());
    std::fflush(out_);
    if (plan.kind == "ok") {
      if (HWND ok = AcceptButton(dialog)) SendMessageW(ok, BM_CLICK, 0, 0);
    } else if (plan.kind == "do") {
      for (const auto& l : plan.lines) runLine_(l);
    }
    // What the plan left open is closed as by the title bar's close box.
    if (IsWindow(dialog) && Visible(dialog)) SendMessageW(dialog, WM_CLOSE, 0, 0);
    playingModal_ = false;
  }

  static HWND MenuOwner() {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    if (!GetGUIThreadInfo(GetCurrentThreadId(), &gui) || (gui.flags & GUI_INMENUMODE) == 0) return nullptr;
    return gui.hwndMenuOwner;
  }

  // The plan's lines, then Escape, which leaves the menu bar (a key the loop
  // reads from the queue).
  void PlayMenu(HWND owner) {
    playingMenu_ = true;
    const std::vector<std::string> lines = std::move(plans_.menus.front());
    plans_.menus.pop_front();
    std::fprintf(out_, "menu loop of %s\n", NameOf(owner).c_str());
    std::fflush(out_);
    for (const auto& l : lines) runLine_(l);
    PostMessageW(owner, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(owner, WM_KEYUP, VK_ESCAPE, 0);
    playingMenu_ = false;
  }

  // The default button, else the one captioned OK.
  static HWND AcceptButton(HWND dialog) {
    std::vector<HWND> buttons;
    EnumChildWindows(dialog, CollectButtons, reinterpret_cast<LPARAM>(&buttons));
    for (HWND b : buttons)
      if ((GetWindowLongPtrW(b, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON) return b;
    for (HWND b : buttons)
      if (TextOf(b) == "OK") return b;
    return nullptr;
  }

  // The host's own main window, as the recording host shows one: a
  // top-level window of this thread, away from the plug-ins' windows.
  void ShowHostWindow() {
    if (host_ != nullptr) return;
    RegisterOwnClass(L"PlughostHost", DefWindowProcW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    host_ = CreateWindowExW(0, L"PlughostHost", L"Host", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, 0, 200, 80, nullptr,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowWindow(host_, SW_SHOWNORMAL);
  }

  bool Click(const std::string& target);
  bool Later(const std::vector<std::string>& args);
  bool GridInput(const std::string& cmd, const std::vector<std::string>& args);
  bool Wait(const std::vector<std::string>& args);
  bool Probe(const std::vector<std::string>& args);
  bool Ink(const std::vector<std::string>& args);
  bool Repaint(const std::vector<std::string>& args);
  bool Floor(const std::vector<std::string>& args);

  std::FILE* out_;
  Plans& plans_;
  std::function<bool(const std::string&)> runLine_;
  HWND window_ = nullptr;
  int lines_ = 0;
  bool playingModal_ = false;
  bool playingMenu_ = false;
  HWND handled_ = nullptr;
  std::set<HWND> before_;
  HWND answering_ = nullptr;
  HWND host_ = nullptr;
};

bool ParseInt(const std::string& s, long& v) {
  char* end = nullptr;
  v = std::strtol(s.c_str(), &end, 0);
  return !s.empty() && *end == '\0';
}

// later MS LINE: a thread of the host's, MS milliseconds from now, sends
// this thread a message whose handler plays LINE, wherever this thread is
// then (a loop that answers sent messages, or the host's own).
bool NativeWindows::Later(const std::vector<std::string>& args) {
  long ms = 0;
  if (args.size() < 2 || !ParseInt(args[0], ms) || ms < 0 || ms > 60000) return false;
  std::string line = args[1];
  for (size_t i = 2; i < args.size(); ++i) line += " " + args[i];
  std::thread([window = window_, ms, line] {
    Sleep(static_cast<DWORD>(ms));
    SendMessageW(window, kPlayLineMessage, 0, reinterpret_cast<LPARAM>(&line));
  }).detach();
  return true;
}

// A user can click only what shows and takes input.
bool Reachable(HWND h) { return IsWindowVisible(h) && IsWindowEnabled(h); }

bool NativeWindows::Click(const std::string& target) {
  if (HWND h = FindControl(target)) {
    const std::string kind = KindOf(h);
    if (kind != "button" && kind != "speed button" && kind != "check box") return false;
    const bool reachable = Reachable(h);
    std::fprintf(out_, "click %s%s\n", target.c_str(), reachable ? "" : " ignored");
    std::fflush(out_);
    if (reachable) SendMessageW(h, BM_CLICK, 0, 0);
    return true;
  }
  // One the window it sits on draws: the button going down and up at its
  // middle, on that window.
  if (Drawn d; FindDrawn(target, d)) {
    if (d.kind != "speed button") return false;
    const bool reachable = d.visible && d.enabled && Reachable(d.parent);
    std::fprintf(out_, "click %s%s\n", target.c_str(), reachable ? "" : " ignored");
    std::fflush(out_);
    const LPARAM at = MAKELPARAM((d.bounds.left + d.bounds.right) / 2, (d.bounds.top + d.bounds.bottom) / 2);
    if (reachable) {
      SendMessageW(d.parent, WM_LBUTTONDOWN, MK_LBUTTON, at);
      SendMessageW(d.parent, WM_LBUTTONUP, 0, at);
    }
    return true;
  }
  MenuPlace place;
  if (!FindMenuItem(target, place)) return false;
  const bool reachable = place.reachable && Reachable(place.form);
  std::fprintf(out_, "click %s%s\n", target.c_str(), reachable ? "" : " ignored");
  std::fflush(out_);
  if (reachable)
    SendMessageW(place.form, WM_COMMAND, MAKEWPARAM(GetMenuItemID(place.menu, place.pos), 0), 0);
  return true;
}

int GridRows(HWND grid) { return static_cast<int>(SendMessageW(grid, ui::win32::kGridGetSize, 0, 0) >> 16); }

std::string Cell(HWND grid, int col, int row) {
  wchar_t buf[512];
  ui::win32::GridCellText cell{buf, 512};
  SendMessageW(grid, ui::win32::kGridGetCellText, static_cast<WPARAM>((row << 16) | col), reinterpret_cast<LPARAM>(&cell));
  return Utf8(buf);
}

HWND Editor(HWND grid) {
  for (HWND c = GetWindow(grid, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
    if (KindOf(c) == "memo") return c;
  return nullptr;
}

// Grids: a click on the cell, F2 and typing, Insert, Ctrl+Delete; charts: a
// click at the point.
bool NativeWindows::GridInput(const std::string& cmd, const std::vector<std::string>& args) {
  HWND h = args.empty() ? nullptr : FindControl(args[0]);
  if (h == nullptr) return false;
  const std::string kind = KindOf(h);
  long a = 0, b = 0;
  const bool ints = args.size() >= 3 && ParseInt(args[1], a) && ParseInt(args[2], b);
  bool taken = false;
  if (cmd == "chartclick" && kind == "chart" && ints) {
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a, b));
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(a, b));
    taken = true;
  } else if (kind != "grid") {
    return false;
  } else if (cmd == "select" && ints) {
    int rect[4];
    if (Reachable(h) && SendMessageW(h, ui::win32::kGridGetCellRect, static_cast<WPARAM>((b << 16) | a),
                                     reinterpret_cast<LPARAM>(rect)) != 0) {
      const LPARAM at = MAKELPARAM((rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2);
      SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
      SendMessageW(h, WM_LBUTTONUP, 0, at);
      taken = SendMessageW(h, ui::win32::kGridGetCurrent, 0, 0) == ((b << 16) | a);
    }
  } else if (cmd == "edit" && args.size() >= 2) {
    std::string text = args[1];
    for (size_t i = 2; i < args.size(); ++i) text += " " + args[i];
    SendMessageW(h, WM_KEYDOWN, VK_F2, 0);
    if (HWND editor = Editor(h)) {
      SetWindowTextW(editor, Wide(text).c_str());
      SendMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);
      const auto current = static_cast<unsigned>(SendMessageW(h, ui::win32::kGridGetCurrent, 0, 0));
      taken = Cell(h, static_cast<int>(current & 0xFFFF), static_cast<int>(current >> 16)) == text;
    }
  } else if (cmd == "addrow" || cmd == "deleterow") {
    const int before = GridRows(h);
    BYTE keys[256];
    GetKeyboardState(keys);
    const BYTE ctrl = keys[VK_CONTROL];
    if (cmd == "deleterow") keys[VK_CONTROL] |= 0x80;
    SetKeyboardState(keys);
    SendMessageW(h, WM_KEYDOWN, cmd == "addrow" ? VK_INSERT : VK_DELETE, 0);
    keys[VK_CONTROL] = ctrl;
    SetKeyboardState(keys);
    taken = GridRows(h) != before;
  } else {
    return false;
  }
  std::fprintf(out_, "%s %s%s\n", cmd.c_str(), args[0].c_str(), taken ? "" : " refused");
  return true;
}

// Real time passes with the message loop running (timers fire); with a
// target, until its text changes.
bool NativeWindows::Wait(const std::vector<std::string>& args) {
  long ms = 0;
  if (args.empty() || !ParseInt(args[0], ms) || args.size() > 2) return false;
  const bool target = args.size() == 2;
  std::string before, now;
  if (target && !TextOfTarget(args[1], before)) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  bool changed = false;
  PumpUntil([&] {
    changed = target && TextOfTarget(args[1], now) && now != before;
    return changed || std::chrono::steady_clock::now() >= end;
  });
  if (target) std::fprintf(out_, "wait %s: %s\n", args[1].c_str(), changed ? "changed" : "unchanged");
  return true;
}

// probe Form.Control X Y RRGGBB [R]: that colour within R pixels of the
// point of the control's client area, on the screen.
bool NativeWindows::Probe(const std::vector<std::string>& args) {
  long x = 0, y = 0, radius = 0;
  if (args.size() < 4 || args.size() > 5 || !ParseInt(args[1], x) || !ParseInt(args[2], y)) return false;
  if (args.size() == 5 && !ParseInt(args[4], radius)) return false;
  Place place;
  if (!Locate(args[0], place)) return false;
  const auto colour = static_cast<uint32_t>(std::strtoul(args[3].c_str(), nullptr, 16));
  const Picture p = Capture(place.top);
  const POINT o = place.origin;
  bool found = false;
  for (long dy = -radius; dy <= radius && !found; ++dy)
    for (long dx = -radius; dx <= radius && !found; ++dx) {
      const int px = static_cast<int>(o.x + x + dx), py = static_cast<int>(o.y + y + dy);
      found = p.Inside(px, py) && p.At(px, py) == colour;
    }
  std::fprintf(out_, "probe %s %ld,%ld %s: ", args[0].c_str(), x, y, args[3].c_str());
  const int cx = static_cast<int>(o.x + x), cy = static_cast<int>(o.y + y);
  if (found)
    std::fprintf(out_, "yes\n");
  else
    std::fprintf(out_, "no (%06X there)\n", p.Inside(cx, cy) ? p.At(cx, cy) : 0u);
  return true;
}

// ink Form.Control [X Y W H]: something is drawn there (not one colour).
bool NativeWindows::Ink(const std::vector<std::string>& args) {
  Place place;
  if (args.empty() || !Locate(args[0], place) || (args.size() != 1 && args.size() != 5)) return false;
  RECT area = place.client;
  if (args.size() == 5) {
    long v[4];
    for (int i = 0; i < 4; ++i)
      if (!ParseInt(args[static_cast<size_t>(i) + 1], v[i])) return false;
    area = {v[0], v[1], v[0] + v[2], v[1] + v[3]};
  }
  const Picture p = Capture(place.top);
  const POINT o = place.origin;
  bool ink = false;
  const uint32_t first = p.Inside(o.x + area.left, o.y + area.top) ? p.At(o.x + area.left, o.y + area.top) : 0;
  for (long y = area.top; y < area.bottom && !ink; ++y)
    for (long x = area.left; x < area.right && !ink; ++x)
      ink = p.Inside(o.x + x, o.y + y) && p.At(o.x + x, o.y + y) != first;
  std::fprintf(out_, "ink %s: %s\n", args[0].c_str(), ink ? "yes" : "blank");
  return true;
}

// repaint Form N: the time of one full repaint of the window, children
// included, over N repaints (for the benchmark; not for expected output).
bool NativeWindows::Repaint(const std::vector<std::string>& args) {
  long n = 0;
  HWND form = args.size() == 2 ? FindForm(args[0]) : nullptr;
  if (form == nullptr || !ParseInt(args[1], n) || n <= 0) return false;
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < n; ++i) {
    RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
    GdiFlush();
  }
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  std::vector<HWND> children;
  EnumChildWindows(form, CollectAll, reinterpret_cast<LPARAM>(&children));
  std::fprintf(out_, "repaint %s (%zu child windows): %.3f ms\n", args[0].c_str(), children.size(),
               took.count() / static_cast<double>(n));
  return true;
}

// floor W H SERIES POINTS LABELS N: the same for a plain double-buffered
// window of that client size drawing as many points and labels (Floor.h).
bool NativeWindows::Floor(const std::vector<std::string>& args) {
  long v[6];
  if (args.size() != 6) return false;
  for (size_t i = 0; i < 6; ++i)
    if (!ParseInt(args[i], v[i]) || v[i] < 0) return false;
  if (v[0] < 64 || v[1] < 32 || v[5] == 0) return false;
  const FloorSize size{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]),
                       static_cast<int>(v[4])};
  std::fprintf(out_, "blank window: %.3f ms\n", FloorRepaintMs(size, v[5], true));
  std::fprintf(out_, "floor %ldx%ld, %ld points in %ld series, %ld labels: %.3f ms\n", v[0], v[1], v[3], v[2], v[4],
               FloorRepaintMs(size, v[5]));
  return true;
}

bool NativeWindows::Run(const std::string& cmd, const std::vector<std::string>& args, bool& ok) {
  ok = true;
  if (cmd == "show" && args.size() == 1 && args[0] == "forms") {
    const std::vector<HWND> forms = Forms();
    std::fprintf(out_, "forms: %zu\n", forms.size());
    for (HWND f : forms) PrintForm(out_, f);
  } else if (cmd == "show" && args.size() == 1 && args[0] == "windows") {
    // Also those that lost their names: what a plug-in left behind. Each
    // gets a message first, as the system may send one at any time: one
    // whose procedure went with the library ends the host here.
    const std::vector<HWND> left = PluginWindows();
    for (HWND h : left) SendMessageW(h, WM_NULL, 0, 0);
    std::fprintf(out_, "plug-in windows: %zu\n", left.size());
  } else if (cmd == "show" && args.size() == 2 && args[0] == "children") {
    // How many windows a repaint of the form paints besides its own.
    HWND f = FindForm(args[1]);
    ok = f != nullptr;
    std::vector<HWND> all;
    if (ok) EnumChildWindows(f, CollectAll, reinterpret_cast<LPARAM>(&all));
    if (ok) std::fprintf(out_, "%s: %zu child windows\n", args[1].c_str(), all.size());
  } else if (cmd == "show" && args.size() == 2 && args[0] == "form") {
    if (HWND f = FindForm(args[1]))
      PrintForm(out_, f);
    else
      std::fprintf(out_, "no form %s\n", args[1].c_str());
  } else if (cmd == "host" && args.size() == 1 && args[0] == "window") {
    ShowHostWindow();
  } else if (cmd == "show" && args.size() == 1 && args[0] == "host") {
    // Whether the operator could use the host's window now.
    if (host_ == nullptr)
      std::fprintf(out_, "no host window\n");
    else
      std::fprintf(out_, "host window %s\n", IsWindowEnabled(host_) ? "enabled" : "disabled");
  } else if (cmd == "click" && args.size() == 1) {
    ok = Click(args[0]);
  } else if (cmd == "select" || cmd == "edit" || cmd == "addrow" || cmd == "deleterow" || cmd == "chartclick") {
    ok = GridInput(cmd, args);
  } else if (cmd == "wait") {
    ok = Wait(args);
  } else if (cmd == "later") {
    ok = Later(args);
  } else if (cmd == "shot" && args.size() == 2) {
    HWND f = FindForm(args[0]);
    ok = f != nullptr && WriteBmp(args[1], Capture(f));
  } else if (cmd == "cell" && args.size() == 3) {
    HWND g = FindControl(args[0]);
    long c = 0, r = 0;
    ok = g != nullptr && KindOf(g) == "grid" && ParseInt(args[1], c) && ParseInt(args[2], r);
    if (ok)
      std::fprintf(out_, "cell %s %ld %ld \"%s\"\n", args[0].c_str(), c, r, Cell(g, c, r).c_str());
  } else if (cmd == "alt" && args.size() == 1) {
    // Alt pressed and let go on the form: the system's menu loop, entered
    // by the form's default procedure when the host's loop gets to it.
    HWND f = FindForm(args[0]);
    ok = f != nullptr;
    if (ok) std::fprintf(out_, "alt %s\n", args[0].c_str());
    if (ok) PostMessageW(f, WM_SYSCOMMAND, SC_KEYMENU, 0);
  } else if (cmd == "closebox" && args.size() == 1) {
    // What the title bar's close box (or Alt+F4) sends.
    HWND f = FindForm(args[0]);
    ok = f != nullptr;
    if (ok) SendMessageW(f, WM_CLOSE, 0, 0);
  } else if (cmd == "probe") {
    ok = Probe(args);
  } else if (cmd == "ink") {
    ok = Ink(args);
  } else if (cmd == "repaint") {
    ok = Repaint(args);
  } else if (cmd == "floor") {
    ok = Floor(args);
  } else if (cmd == "tick" || cmd == "timer" || cmd == "decimal" || cmd == "clock") {
    ok = false;  // real timers, regional settings and clock: the system's
  } else {
    return false;
  }
  std::fflush(out_);
  return true;
}

}  // namespace

std::unique_ptr<WindowDriver> MakeNativeDriver(std::FILE* out, Plans& plans,
                                               std::function<bool(const std::string&)> runLine) {
  return std::make_unique<NativeWindows>(out, plans, std::move(runLine));
}

}  // namespace plughost
