// The native backend on real windows (Windows only; under wine on a virtual
// display, label "windows"): what a plug-in's modal runs and message boxes do
// to the thread's other windows, posted work after a failed post, command
// identifiers after many windows came and went, exceptions inside window
// procedures, and the grid when a callback frees it.
//
// This program replaces the global operator new and delete: an allocation
// fails on request (FailingAllocations), and freed memory is overwritten
// (PoisonedFrees), so that a use after free reads garbage rather than what
// was there.
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "NativeBackend.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Menu.h"
#include "ui/Panel.h"
#include "ui/StatusBar.h"
#include "ui/StringGrid.h"
#include "ui/ValueListEditor.h"
#include "ui/win32/WindowQuery.h"
#include "ui/win32/WorkWaiting.h"

namespace {

std::atomic<int> g_failAllocations{0};
std::atomic<int> g_poisonFrees{0};

}  // namespace

// The replacements pair malloc with free themselves; inlined into a caller,
// GCC takes the pair for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
  if (g_failAllocations.load() > 0) throw std::bad_alloc();
  if (void* p = std::malloc(n != 0 ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  if (g_poisonFrees.load() > 0) std::memset(p, 0xDD, _msize(p));
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {

using namespace ui;
using ui::win32::Native;
using ui::win32::TheBackend;

// Every allocation with operator new fails while one lives.
struct FailingAllocations {
  FailingAllocations() { ++g_failAllocations; }
  ~FailingAllocations() { --g_failAllocations; }
};

// Freed memory is overwritten while one lives.
struct PoisonedFrees {
  PoisonedFrees() { ++g_poisonFrees; }
  ~PoisonedFrees() { --g_poisonFrees; }
};

HWND WindowOf(const Component& c) {
  Native* n = TheBackend().Find(&c);
  return n != nullptr ? n->hwnd : nullptr;
}

// The thread's messages, until `done` or `ms` have passed; whether done.
bool PumpUntil(const std::function<bool()>& done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return true;
}

// Work for whichever message loop runs `ms` from now (the backend's modal
// loop, MessageBoxW's, PumpUntil): a thread timer. Work that returns false
// is asked again at the next tick; a tick that comes while the work runs (a
// message loop inside it) is let go.
class Later {
 public:
  Later(int ms, std::function<bool()> work) {
    id_ = SetTimer(nullptr, 0, static_cast<UINT>(ms), Tick);
    Works()[id_] = {std::move(work), false};
  }
  ~Later() { Stop(id_); }
  Later(const Later&) = delete;
  Later& operator=(const Later&) = delete;

 private:
  struct Work {
    std::function<bool()> run;
    bool running;
  };
  static std::map<UINT_PTR, Work>& Works() {
    static std::map<UINT_PTR, Work> works;
    return works;
  }
  static void Stop(UINT_PTR id) {
    KillTimer(nullptr, id);
    Works().erase(id);
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = Works().find(id);
    if (it == Works().end() || it->second.running) return;
    it->second.running = true;
    const std::function<bool()> run = it->second.run;
    const bool done = run();
    it = Works().find(id);
    if (it == Works().end()) return;
    it->second.running = false;
    if (done) Stop(id);
  }
  UINT_PTR id_ = 0;
};

// A top-level window of the host's own on this thread.
HWND HostWindow(const wchar_t* title, int x) {
  static const ATOM cls = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"NativeBackendTestHost";
    return RegisterClassExW(&wc);
  }();
  HWND h = CreateWindowExW(0, MAKEINTATOM(cls), title, WS_OVERLAPPEDWINDOW, x, 0, 160, 80, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  ShowWindow(h, SW_SHOWNORMAL);
  return h;
}

// The backend's message-only window, which a program that links the backend
// gets with its first window.
void MakeTheUiWindow() {
  const Form first("first");
  ASSERT_NE(TheBackend().UiWindow(), nullptr);
}

BOOL CALLBACK CollectBoxes(HWND h, LPARAM lp) {
  wchar_t cls[16] = {};
  GetClassNameW(h, cls, 16);
  if (std::wstring(cls) == L"#32770" && IsWindowVisible(h)) *reinterpret_cast<HWND*>(lp) = h;
  return TRUE;
}

HWND ShownMessageBox() {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), CollectBoxes, reinterpret_cast<LPARAM>(&box));
  return box;
}

// ---------------------------------------------------------------------------
// Message boxes and modal runs: the thread's windows take no input meanwhile.

TEST(MessageBoxes, DisableEveryWindowOfTheThreadWhileUp) {
  HWND host = HostWindow(L"host", 0);
  HWND other = HostWindow(L"other", 170);
  Form form("boxOwner");
  form.SetBounds(400, 300, 200, 100);
  form.Show();
  HWND own = WindowOf(form);
  ASSERT_NE(own, nullptr);
  int seen = -1;
  bool hostEnabled = true, otherEnabled = true, ownEnabled = true;
  Later answer(50, [&] {
    HWND box = ShownMessageBox();
    if (box == nullptr) return false;
    hostEnabled = IsWindowEnabled(host) != FALSE;
    otherEnabled = IsWindowEnabled(other) != FALSE;
    ownEnabled = IsWindowEnabled(own) != FALSE;
    seen = 1;
    SendMessageW(GetDlgItem(box, IDYES), BM_CLICK, 0, 0);
    return true;
  });
  const int r = MessageDlg("switch?", MsgType::Warning, {mrYes, mrNo});
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(r, mrYes);
  EXPECT_FALSE(hostEnabled) << "the host's window took input while the box was up";
  EXPECT_FALSE(otherEnabled) << "another window of the host took input while the box was up";
  EXPECT_FALSE(ownEnabled);
  EXPECT_TRUE(IsWindowEnabled(host));
  EXPECT_TRUE(IsWindowEnabled(other));
  EXPECT_TRUE(IsWindowEnabled(own));
  DestroyWindow(other);
  DestroyWindow(host);
}

TEST(ModalRuns, AFormChangeKeepsTheOtherFormsDisabled) {
  Form main("main");
  main.SetBounds(10, 200, 200, 100);
  main.Show();
  Form idle("idle");
  idle.SetBounds(220, 200, 200, 100);
  idle.SetEnabled(false);
  idle.Show();
  HWND mainWindow = WindowOf(main), idleWindow = WindowOf(idle);
  Form dialog("dialog");
  dialog.SetBounds(300, 300, 200, 100);
  bool mainEnabled = true, idleEnabled = true, done = false;
  Later during(50, [&] {
    // A data update of the disabled window, and its widget enabled, while
    // the run goes on.
    main.SetCaption("changed");
    main.SetBounds(12, 200, 200, 100);
    idle.SetEnabled(true);
    mainEnabled = IsWindowEnabled(mainWindow) != FALSE;
    idleEnabled = IsWindowEnabled(idleWindow) != FALSE;
    done = true;
    dialog.SetModalResult(mrOk);
    return true;
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_TRUE(done);
  EXPECT_FALSE(mainEnabled) << "a change of the form enabled it during another form's modal run";
  EXPECT_FALSE(idleEnabled) << "enabling the widget enabled its window during another form's modal run";
  EXPECT_TRUE(IsWindowEnabled(mainWindow));
  EXPECT_TRUE(IsWindowEnabled(idleWindow));
}

TEST(ModalRuns, NestedRunsEachGiveBackWhatTheyTook) {
  HWND host = HostWindow(L"host", 0);
  Form main("main");
  main.SetBounds(10, 200, 200, 100);
  main.Show();
  Form dialog("dialog");
  dialog.SetBounds(300, 300, 200, 100);
  HWND dialogWindow = WindowOf(dialog), mainWindow = WindowOf(main);
  bool dialogDuringBox = true, mainDuringBox = true, dialogAfterBox = false, mainAfterBox = true, hostAfterBox = true;
  Later during(50, [&] {
    Later answer(50, [&] {
      HWND box = ShownMessageBox();
      if (box == nullptr) return false;
      dialogDuringBox = IsWindowEnabled(dialogWindow) != FALSE;
      mainDuringBox = IsWindowEnabled(mainWindow) != FALSE;
      main.SetCaption("changed");  // a change while two runs disable it
      SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
      return true;
    });
    ShowMessage("inside");
    dialogAfterBox = IsWindowEnabled(dialogWindow) != FALSE;
    mainAfterBox = IsWindowEnabled(mainWindow) != FALSE;
    hostAfterBox = IsWindowEnabled(host) != FALSE;
    dialog.SetModalResult(mrOk);
    return true;
  });
  dialog.ShowModal();
  EXPECT_FALSE(dialogDuringBox);
  EXPECT_FALSE(mainDuringBox);
  EXPECT_TRUE(dialogAfterBox) << "the box did not give the dialog back";
  EXPECT_FALSE(mainAfterBox) << "the box enabled a window the outer run had disabled";
  EXPECT_FALSE(hostAfterBox) << "the box enabled a window the outer run had disabled";
  EXPECT_TRUE(IsWindowEnabled(mainWindow));
  EXPECT_TRUE(IsWindowEnabled(host));
  DestroyWindow(host);
}

TEST(Forms, AChangeLeavesTheHostsDisablingAlone) {
  Form main("main");
  main.SetBounds(10, 200, 200, 100);
  main.Show();
  HWND h = WindowOf(main);
  EnableWindow(h, FALSE);  // as the host's own modal dialog does to the thread's windows
  main.SetCaption("changed");
  EXPECT_FALSE(IsWindowEnabled(h)) << "a caption change enabled a window the host had disabled";
  EnableWindow(h, TRUE);
  main.SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(h));
  main.SetEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(h));
}

// A run whose window goes, by itself or with the window that owns it.
struct WindowGone {
  const char* name;
  bool withItsOwner;
};

class ModalRunsEnd : public testing::TestWithParam<WindowGone> {};

TEST_P(ModalRunsEnd, WhenTheirWindowIsDestroyed) {
  HWND other = HostWindow(L"other", 170);
  Form dialog("dialog");
  dialog.SetBounds(300, 300, 200, 100);
  HWND owner = nullptr;
  if (GetParam().withItsOwner) {
    dialog.Show();  // already shown: the run takes the active window for its owner
    owner = HostWindow(L"owner", 0);
    SetActiveWindow(owner);
  }
  bool stuck = false, otherEnabledWhileStuck = true;
  Later destroy(50, [&] {
    DestroyWindow(owner != nullptr ? owner : WindowOf(dialog));
    return true;
  });
  Later watchdog(3000, [&] {
    stuck = true;
    otherEnabledWhileStuck = IsWindowEnabled(other) != FALSE;
    dialog.SetModalResult(mrAbort);
    return true;
  });
  dialog.ShowModal();
  EXPECT_FALSE(stuck) << "the run went on for 3 s after its window was destroyed; the host's window was "
                      << (otherEnabledWhileStuck ? "enabled" : "disabled") << " meanwhile";
  EXPECT_TRUE(IsWindowEnabled(other));
  DestroyWindow(other);
}

INSTANTIATE_TEST_SUITE_P(ModalRuns, ModalRunsEnd,
                         testing::Values(WindowGone{"Itself", false}, WindowGone{"WithItsOwner", true}),
                         [](const testing::TestParamInfo<WindowGone>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Posted work after a post that failed (wine has no quota of posted
// messages: the post call is replaced).

std::atomic<int> g_postsToFail{0};

BOOL WINAPI FailingPost(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (g_postsToFail.load() > 0) {
    --g_postsToFail;
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
  }
  return PostMessageW(h, msg, wp, lp);
}

TEST(PostedWork, RunsAfterAFailedPostAndTheQueueGoesOn) {
  MakeTheUiWindow();
  TheBackend().SetPostCallForTests(FailingPost);
  g_postsToFail = 1;
  bool first = false, second = false;
  TheBackend().Post([&] { first = true; });
  EXPECT_EQ(g_postsToFail.load(), 0);
  EXPECT_TRUE(ui::win32::WorkWaitingOnThisThread()) << "the queue is empty, but the work waits";
  EXPECT_TRUE(PumpUntil([&] { return first; }, 2000)) << "work whose post failed did not run";
  TheBackend().Post([&] { second = true; });
  EXPECT_TRUE(PumpUntil([&] { return second; }, 2000)) << "work posted after the failure did not run";
  TheBackend().SetPostCallForTests(nullptr);
}

TEST(PostedWork, RunsAfterAFailedPostFromAnotherThread) {
  MakeTheUiWindow();
  TheBackend().SetPostCallForTests(FailingPost);
  g_postsToFail = 1;
  std::atomic<bool> ran{false};
  std::thread worker([&] { TheBackend().Post([&] { ran = true; }); });
  worker.join();
  EXPECT_EQ(g_postsToFail.load(), 0);
  EXPECT_TRUE(PumpUntil([&] { return ran.load(); }, 2000)) << "work whose post failed on a worker did not run";
  TheBackend().SetPostCallForTests(nullptr);
}

// The user-interface thread, woken by another thread's post, runs the work
// while that post is still returning: it must not wait for the posting
// thread then (a request to the system on each side, at every data call
// from the host's worker). The post call here brings the message at once,
// sent, and gives the thread 5 s to run it.
std::atomic<bool> g_ranWhilePosting{false};

BOOL WINAPI RunningAtOnce(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD_PTR result = 0;
  g_ranWhilePosting = SendMessageTimeoutW(h, msg, wp, lp, SMTO_NORMAL, 5000, &result) != 0;
  return TRUE;
}

TEST(PostedWork, FromAnotherThreadRunsWhileItsPostReturns) {
  MakeTheUiWindow();
  TheBackend().SetPostCallForTests(RunningAtOnce);
  g_ranWhilePosting = false;
  std::atomic<bool> ran{false};
  std::thread worker([&] { TheBackend().Post([&] { ran = true; }); });
  EXPECT_TRUE(PumpUntil([&] { return ran.load(); }, 10000)) << "the posted work did not run";
  worker.join();
  TheBackend().SetPostCallForTests(nullptr);
  EXPECT_TRUE(g_ranWhilePosting.load()) << "the thread waited for the posting thread to return from its post";
}

// ---------------------------------------------------------------------------
// Command identifiers: WM_COMMAND carries 16 bits.

UINT MenuId(HWND form, int pos) { return GetMenuItemID(GetMenu(form), pos); }

TEST(Identifiers, AMenuClickReachesItsItemAfterManyOpenings) {
  Form form("menus");
  form.SetBounds(10, 300, 300, 120);
  MainMenu& menu = form.Make<MainMenu>("menu");
  MenuItem& first = menu.Add("first", "First");
  form.SetMenu(&menu);
  form.Show();
  // What some thousands of openings of a window take and give back: menu
  // items come and go (as controls and timers do).
  MainMenu& spare = form.Make<MainMenu>("spare");
  for (int i = 0; i < 65535; ++i) spare.Destroy(spare.Add("item", "Item"));
  MenuItem& last = menu.Add("last", "Last");
  int firstClicks = 0, lastClicks = 0;
  first.OnClick = [&](Component&) { ++firstClicks; };
  last.OnClick = [&](Component&) { ++lastClicks; };
  HWND h = WindowOf(form);
  EXPECT_LE(MenuId(h, 1), 0xFFFFu);
  EXPECT_NE(MenuId(h, 1), MenuId(h, 0));
  // A click on "Last", as the menu sends it.
  SendMessageW(h, WM_COMMAND, MAKEWPARAM(MenuId(h, 1), 0), 0);
  EXPECT_EQ(lastClicks, 1);
  EXPECT_EQ(firstClicks, 0) << "a click on one menu item reached another";
}

BOOL CALLBACK CollectIds(HWND h, LPARAM lp) {
  reinterpret_cast<std::vector<int>*>(lp)->push_back(GetDlgCtrlID(h));
  return TRUE;
}

TEST(Identifiers, EnterPressesTheDefaultButtonAfterManyOpenings) {
  Form form("buttons");
  form.SetBounds(10, 300, 300, 120);
  Button& other = form.Make<Button>("other", "Other");
  other.SetBounds(10, 10, 80, 25);
  MainMenu& spare = form.Make<MainMenu>("spare");
  for (int i = 0; i < 70000; ++i) spare.Destroy(spare.Add("item", "Item"));
  Button& ok = form.Make<Button>("ok", "OK");
  ok.SetBounds(100, 10, 80, 25);
  ok.SetDefault(true);
  form.Show();
  int okClicks = 0, otherClicks = 0;
  ok.OnClick = [&](Component&) { ++okClicks; };
  other.OnClick = [&](Component&) { ++otherClicks; };
  HWND h = WindowOf(form);
  std::vector<int> ids;
  EnumChildWindows(h, CollectIds, reinterpret_cast<LPARAM>(&ids));
  for (int id : ids) EXPECT_LE(static_cast<unsigned>(id), 0xFFFFu);
  EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << "two controls share an identifier";
  MSG enter{h, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
  IsDialogMessageW(h, &enter);
  EXPECT_EQ(okClicks, 1) << "Enter did not press the default button";
  EXPECT_EQ(otherClicks, 0);
}

// ---------------------------------------------------------------------------
// No C++ exception leaves a window procedure of the backend.

// The message with every allocation failing, given to the window's
// procedure by a plain call (the system's dispatch may swallow what leaves
// a procedure, as 64-bit Windows and wine do on some paths, and unwinding
// through wine's own frames may crash the process); whether an exception
// left the procedure.
bool Escapes(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(h, GWLP_WNDPROC));
  try {
    FailingAllocations failing;
    proc(h, msg, wp, lp);
  } catch (...) {
    return true;
  }
  return false;
}

// The same for a painting of the whole window.
bool PaintEscapes(HWND h) {
  InvalidateRect(h, nullptr, TRUE);
  return Escapes(h, WM_PAINT, 0, 0);
}

const std::string kLong = "a text longer than any short string";

// The widgets that paint themselves, each with a text longer than any short
// string (a copy of it allocates).
struct SelfPainting {
  const char* name;
  Control& (*make)(Form&);
};

Control& LongCell(Form& form) {
  StringGrid& grid = form.Make<StringGrid>("grid");
  grid.SetBounds(0, 0, 280, 150);
  grid.SetCell(1, 1, kLong);
  return grid;
}

Control& LongPanelText(Form& form) {
  StatusBar& bar = form.Make<StatusBar>("bar");
  bar.AddPanel(200, kLong);
  return bar;
}

class PaintingOf : public ::testing::TestWithParam<SelfPainting> {};

TEST_P(PaintingOf, KeepsExceptionsInside) {
  Form form("paint");
  form.SetBounds(10, 300, 300, 200);
  Control& widget = GetParam().make(form);
  form.Show();
  EXPECT_FALSE(PaintEscapes(WindowOf(widget))) << "an exception left the window procedure";
}

INSTANTIATE_TEST_SUITE_P(Exceptions, PaintingOf,
                         ::testing::Values(SelfPainting{"Grid", LongCell}, SelfPainting{"StatusBar", LongPanelText}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Exceptions, StayInsideTheColoursOfTheControls) {
  Form form("colours");
  form.SetBounds(10, 300, 300, 200);
  Label& onForm = form.Make<Label>("onForm");
  onForm.SetTransparent(false);
  Panel& panel = form.Make<Panel>("panel");
  panel.SetBounds(0, 50, 200, 100);
  Label& onPanel = panel.Make<Label>("onPanel");
  onPanel.SetTransparent(false);
  Chart& chart = form.Make<Chart>("chart");
  chart.SetBounds(200, 0, 100, 100);
  Label& onChart = chart.Make<Label>("onChart");
  onChart.SetTransparent(false);
  form.Show();
  HDC dc = GetDC(WindowOf(form));
  onForm.SetColor(0x123456);  // a colour the brush cache has not seen
  EXPECT_FALSE(Escapes(WindowOf(form), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                       reinterpret_cast<LPARAM>(WindowOf(onForm))))
      << "an exception left the form's window procedure";
  onPanel.SetColor(0x123457);
  EXPECT_FALSE(Escapes(WindowOf(panel), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                       reinterpret_cast<LPARAM>(WindowOf(onPanel))))
      << "an exception left the panel's window procedure";
  onChart.SetColor(0x123458);
  EXPECT_FALSE(Escapes(WindowOf(chart), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                       reinterpret_cast<LPARAM>(WindowOf(onChart))))
      << "an exception left the chart's window procedure";
  ReleaseDC(WindowOf(form), dc);
}

TEST(Exceptions, StayInsideTheGridsEditor) {
  Form form("editor");
  form.SetBounds(10, 300, 300, 200);
  ValueListEditor& grid = form.Make<ValueListEditor>("grid");
  grid.SetBounds(0, 0, 280, 150);
  grid.SetStrings({"a=1", "b=2"});
  form.Show();
  HWND g = WindowOf(grid);
  ASSERT_TRUE(grid.Select(1, 1));
  SendMessageW(g, WM_KEYDOWN, VK_F2, 0);
  HWND editor = GetWindow(g, GW_CHILD);
  ASSERT_NE(editor, nullptr);
  SetWindowTextW(editor, L"a value longer than any short string");
  EXPECT_FALSE(Escapes(editor, WM_KEYDOWN, VK_RETURN, 0)) << "an exception left the editor's window procedure";
  // The editor is still whole: Enter again gives the text to the widget.
  if (IsWindow(editor)) SendMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(grid.Value(1), "a value longer than any short string");
}

TEST(Exceptions, StayInsideThePostedWorksWindow) {
  MakeTheUiWindow();
  bool ran = false;
  TheBackend().Post([&] { ran = true; });
  EXPECT_FALSE(Escapes(TheBackend().UiWindow(), ui::win32::kRunPostedMessage, 0, 0))
      << "an exception left the message-only window's procedure";
  EXPECT_TRUE(PumpUntil([&] { return ran; }, 2000)) << "posted work stopped after the failure";
}

// ---------------------------------------------------------------------------
// The grid when a callback frees it.

std::map<UINT, int> g_editMessages;
WNDPROC g_systemEdit = nullptr;

// The system's edit control, counting the messages that reach it.
LRESULT CALLBACK CountingEdit(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  ++g_editMessages[msg];
  return CallWindowProcW(g_systemEdit, h, msg, wp, lp);
}

// An "EDIT" class of this program's own, found before the system's for the
// windows the backend makes with this module's handle (the grid's editor).
struct CountedEdits {
  CountedEdits() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    GetClassInfoExW(nullptr, L"EDIT", &wc);
    g_systemEdit = wc.lpfnWndProc;
    wc.lpfnWndProc = CountingEdit;
    wc.hInstance = TheBackend().Module();
    wc.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
    wc.lpszClassName = L"EDIT";
    registered = RegisterClassExW(&wc) != 0;
    g_editMessages.clear();
  }
  ~CountedEdits() { UnregisterClassW(L"EDIT", TheBackend().Module()); }
  bool registered = false;
};

POINT CellCentre(HWND grid, int col, int row) {
  int r[4] = {};
  SendMessageW(grid, ui::win32::kGridGetCellRect, static_cast<WPARAM>((row << 16) | col), reinterpret_cast<LPARAM>(r));
  return {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2};
}

struct GridForm {
  GridForm() : form(new Form("gridForm")) {
    form->SetBounds(10, 300, 300, 200);
    grid = &form->Make<ValueListEditor>("grid");
    grid->SetBounds(0, 0, 280, 150);
    grid->SetStrings({"a=1", "b=2", "c=3"});
    form->Show();
    window = WindowOf(*grid);
  }
  ~GridForm() { delete form; }
  // The widget's choice of a cell frees the window (as a host's spClose
  // inside a dialog the callback runs would).
  void FreeAtTheNextChoice() {
    grid->OnSelectCell = [this](Component&, int, int, bool& can) {
      can = false;
      delete form;
      form = nullptr;
    };
  }
  // The first value's editor, opened as the user's F2 does.
  HWND OpenEditor() {
    if (!grid->Select(1, 1)) return nullptr;
    SendMessageW(window, WM_KEYDOWN, VK_F2, 0);
    return GetWindow(window, GW_CHILD);
  }
  Form* form;
  ValueListEditor* grid;
  HWND window;
};

TEST(GridCallbacks, AClickWhoseChoiceFreesTheGrid) {
  PoisonedFrees poisoned;
  GridForm f;
  f.FreeAtTheNextChoice();
  const POINT p = CellCentre(f.window, 1, 2);
  SendMessageW(f.window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  EXPECT_EQ(f.form, nullptr);
  EXPECT_FALSE(IsWindow(f.window));
  EXPECT_EQ(TheBackend().Find(f.window), nullptr);
}

TEST(GridCallbacks, AKeyInTheEditorWhoseChoiceFreesTheGrid) {
  PoisonedFrees poisoned;
  CountedEdits edits;
  ASSERT_TRUE(edits.registered);
  GridForm f;
  HWND editor = f.OpenEditor();
  ASSERT_NE(editor, nullptr);
  f.FreeAtTheNextChoice();
  SendMessageW(editor, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(f.form, nullptr);
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(g_editMessages[WM_NCDESTROY], 1);
}

TEST(GridCallbacks, TheEditorGetsItsLastMessagesWhenTheGridGoesWhileEditing) {
  CountedEdits edits;
  ASSERT_TRUE(edits.registered);
  GridForm f;
  HWND editor = f.OpenEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_GT(g_editMessages[WM_NCCREATE], 0) << "the editor is not of the counted class";
  delete f.form;  // the window goes while the user types
  f.form = nullptr;
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(g_editMessages[WM_DESTROY], 1) << "the edit control missed its WM_DESTROY";
  EXPECT_EQ(g_editMessages[WM_NCDESTROY], 1) << "the edit control missed its WM_NCDESTROY (and freed nothing)";
}

}  // namespace
