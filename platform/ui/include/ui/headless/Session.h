#pragma once
// What a host stand-in reaches of one module's headless widgets: its forms
// and timers, user input on its controls, who answers its dialogs, and its
// regional settings and clock. Where the widget layer is a shared library
// (Linux), the host and the plug-ins share the one session of this module.
// Where every plug-in carries its own copy (Windows DLLs), each module
// offers its session as it loads to a host program that exports
// kAttachExport; a real host exports no such function and is asked nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "sys/Clock.h"

namespace ui {
class Component;
class Form;
class Timer;
}  // namespace ui

namespace ui::headless {

class DialogDriver;

class Session {
 public:
  // How a control took user input: it has no such input, it took it, or it
  // refused it (disabled, hidden, out of range).
  enum class Input { None, Done, Refused };

  virtual const std::vector<Form*>& Forms() = 0;
  virtual Form* FindForm(const std::string& name) = 0;
  virtual Timer* FindTimer(const std::string& formName, const std::string& timerName) = 0;
  // Moves the timer clock forward; returns the ticks fired (see Driver.h).
  virtual int AdvanceTimers(int64_t ms) = 0;
  // The message loop catching up: posted work, then due paints.
  virtual void ProcessPending() = 0;
  virtual bool FireTimer(Timer& timer) = 0;

  // Buttons, speed buttons, check boxes and menu items.
  virtual Input Click(Component& c) = 0;
  // Value list editors and string grids.
  virtual Input Select(Component& c, int col, int row) = 0;
  // Value list editors.
  virtual Input Edit(Component& c, const std::string& text) = 0;
  virtual Input AddRow(Component& c) = 0;
  virtual Input DeleteRow(Component& c) = 0;
  // Charts.
  virtual Input ChartClick(Component& c, int x, int y) = 0;

  // nullptr: modal runs accept at once and message boxes take their first
  // button (see Driver.h).
  virtual void SetDialogDriver(DialogDriver* driver) = 0;
  // Presses the modal form's default button (OK when it has none).
  virtual void AcceptModal(Form& form) = 0;
  // Closes the form as the title bar's close box does.
  virtual void CloseForm(Form& form) = 0;

  virtual void SetDecimalSeparator(char c) = 0;
  virtual void SetClock(const sys::DateTime& fixed) = 0;

 protected:
  ~Session() = default;
};

// This module's session.
Session& ModuleSession();

// Name and type of the function a host program exports to be offered the
// sessions of the modules it loads.
inline constexpr char kAttachExport[] = "QzHeadlessAttach";
using AttachFunction = void (*)(Session* session);

}  // namespace ui::headless
