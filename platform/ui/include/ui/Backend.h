#pragma once
// Everything a screen does with the widgets, behind one interface. The
// widgets keep their state and behaviour; a backend shows them, paints them,
// runs timers, modal loops and message boxes, and feeds user input back by
// calling the widgets' own operations (Click, Select, Fire, MouseDown, ...).
//
// There is no default: a program links one backend library, which installs
// itself with SetBackend as it loads (the headless one for the Linux tests
// and tools, a native one in each Windows plug-in). Reaching for the backend
// when none is installed ends the process with a message.
#include <functional>
#include <string>
#include <vector>

#include "ui/Control.h"
#include "ui/Form.h"

namespace ui {

enum class MsgType { Warning, Error, Information, Confirmation, Custom };

struct MessageRequest {
  std::string Caption;
  std::string Text;
  MsgType Type = MsgType::Custom;
  std::vector<int> Buttons;  // modal results, in the order shown
};

struct Size {
  int Width = 0, Height = 0;
  bool operator==(const Size&) const = default;
};

// What a window's frame depends on.
struct FrameStyle {
  BorderStyle Border = BorderStyle::Sizeable;
  bool Menu = false;  // a main menu bar
  bool operator==(const FrameStyle&) const = default;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // What the backend shows comes and goes: controls (forms included), main
  // menus, menu items and timers. A form is attached from its own
  // constructor (before the derived class's), anything else once it is in
  // its owner's list; owners are attached before what they own. Changed
  // comes only between the two: every property that the screen shows may
  // differ, and a control is repainted. At Detached the component is being
  // destroyed and only its address may be used.
  virtual void Attached(Component&) = 0;
  virtual void Changed(Component&) = 0;
  virtual void Detached(Component&) = 0;

  // The control is to be painted again. Nothing is drawn inside the call:
  // the backend paints later, once however often it was asked, by calling
  // PaintTo with its canvas (as WM_PAINT does), and only while it shows.
  virtual void Invalidate(Control&) = 0;

  // Runs until the form's modal result is set or the form is closed.
  virtual void RunModal(Form&) = 0;
  // Waits for the user; returns the modal result of the button chosen.
  virtual int Message(const MessageRequest&) = 0;
  virtual Rect Desktop() const = 0;
  // The outer size of a window with this client size and frame. A frame
  // adds the same whatever the client size.
  virtual Size WindowSize(Size client, const FrameStyle& frame) const = 0;

  // Runs f on the user-interface thread, later: never inside this call,
  // also when called from that thread. Callable from any thread.
  virtual void Post(std::function<void()> f) = 0;
  // The same, once that thread is free: after what was posted, the user's
  // input and the paints that are due (work that may wait for the screen).
  virtual void PostWhenFree(std::function<void()> f) = 0;
  virtual bool OnUiThread() const = 0;

  // Code of the library is about to run on the user-interface thread for
  // the host (a piece of a host's action that waits there): whether it may
  // now. A library that the host can unload keeps itself loaded until the
  // outermost busy scope there has ended (ui/Busy.h). Later: it cannot tell
  // yet, the work is to be put off and tried again; Going: the library is
  // being unloaded, nothing of it is to run.
  enum class Hold { Kept, Later, Going };
  virtual Hold KeepLoaded() { return Hold::Kept; }

  // The outermost handler, modal run or message box on the user-interface
  // thread has returned (ui/Busy.h).
  virtual void Idle() {}
};

// The installed backend; with none, the process ends with a message.
Backend& CurrentBackend();
// Installs b (nullptr: none) and returns the one installed before.
Backend* SetBackend(Backend* b);

}  // namespace ui
