#pragma once
// How the host stand-in plays the operator on a plug-in whose widgets have
// no headless session: a plug-in DLL built with the native backend, whose
// windows are real. Lines are played on the real windows with the Win32
// API (clicks as BM_CLICK, WM_COMMAND and mouse messages, message boxes
// answered by pressing their buttons), and what they show is read back from
// them. Windows only; elsewhere there is no such driver.
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plughost {

// The user's answers to the coming message boxes (a picture of the box
// first, when `shot` names a file; lines played while it is up, before the
// button is pressed) and the way the coming modal runs end: "ok", "cancel",
// or lines to play inside ("do"); lines to play inside the system's coming
// menu loop, which is then left with Escape.
struct Answer {
  int result;
  std::string shot;
  std::vector<std::string> lines;
};
struct ModalPlan {
  std::string kind;
  std::vector<std::string> lines;
};
struct Plans {
  std::deque<Answer> answers;
  std::deque<ModalPlan> modals;
  // Lines played inside the coming menu loops of the system's.
  std::deque<std::vector<std::string>> menus;
};

class WindowDriver {
 public:
  virtual ~WindowDriver() = default;
  // Plays a line that concerns the windows. False when it is no such line
  // (the host plays it, or refuses it); `ok` tells whether it played.
  virtual bool Run(const std::string& cmd, const std::vector<std::string>& args, bool& ok) = 0;
  // A line is being played: dialogs and boxes it raises are played by the
  // plans meanwhile.
  virtual void BeginLine() = 0;
  virtual void EndLine() = 0;
  // Between two lines the host's message loop catches up: it runs until no
  // plug-in has work of its own waiting on this thread, whether posted or
  // waiting for the thread to be free.
  virtual void CatchUp() = 0;
  // The host's message loop runs until `done` (asked after every message).
  virtual void PumpUntil(const std::function<bool()>& done) = 0;
};

// nullptr where there are no real windows. `runLine` plays a line of a
// modal plan.
std::unique_ptr<WindowDriver> MakeNativeDriver(std::FILE* out, Plans& plans,
                                               std::function<bool(const std::string&)> runLine);

}  // namespace plughost
