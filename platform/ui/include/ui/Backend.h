#pragma once
// Everything a screen would do with the widgets, behind one interface. The
// widgets keep their state and behaviour; a backend only shows them, runs
// modal loops and message boxes, and feeds user input back by calling the
// widgets' own Click/Select/Fire operations. The headless backend is the
// default; a native one is installed with SetBackend before any widget exists.
#include <string>
#include <vector>

#include "ui/Control.h"

namespace ui {

class Canvas;
class Form;
class Timer;

enum class MsgType { Warning, Error, Information, Confirmation, Custom };

struct MessageRequest {
  std::string Caption;
  std::string Text;
  MsgType Type = MsgType::Custom;
  std::vector<int> Buttons;  // modal results, in the order shown
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Controls and menu items, as they come, change and go.
  virtual void Attached(Component&) {}
  virtual void Detached(Component&) {}
  virtual void Changed(Component&) {}
  // Draw the control now; charts draw themselves onto CanvasFor.
  virtual void Paint(Control&) = 0;
  virtual Canvas& CanvasFor(Control&) = 0;
  virtual void TimerChanged(Timer&) {}
  // Runs until the form's modal result is set or the form is closed.
  virtual void RunModal(Form&) = 0;
  // Returns the modal result of the button chosen.
  virtual int Message(const MessageRequest&) = 0;
  virtual Rect Desktop() const = 0;
};

Backend& CurrentBackend();
void SetBackend(Backend* b);  // nullptr restores the headless backend

}  // namespace ui
