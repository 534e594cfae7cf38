#pragma once
// Test side of the headless backend, which a program gets by linking
// plat_ui_headless: who answers modal runs and message boxes, when the
// screen catches up, and what a control painted. Only tests and the host
// stand-in include it.
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/Backend.h"
#include "ui/Form.h"
#include "ui/headless/RecordingCanvas.h"

namespace ui::headless {

class DialogDriver {
 public:
  virtual ~DialogDriver() = default;
  // Plays the user's part in a modal run: edit, click, close. A run left
  // without a modal result is closed as by the title bar's close box.
  virtual void RunModal(Form& form) = 0;
  virtual int Message(const MessageRequest& request) = 0;
};

// nullptr: modal runs press the form's default button at once (OK when it
// has none) and message boxes take their first button, their text going to
// standard error.
void SetDialogDriver(DialogDriver* d);

// A driver made of two functions; unset ones act as with no driver. It keeps
// every message it was shown.
class FunctionDriver : public DialogDriver {
 public:
  std::function<void(Form&)> Modal;
  std::function<int(const MessageRequest&)> Answer;
  std::vector<MessageRequest> Messages;

  void RunModal(Form& form) override;
  int Message(const MessageRequest& request) override;
};

// Presses the default button, or sets OK when there is none.
void AcceptModal(Form& form);

// What a message loop does when it runs out of input: runs the functions
// posted to the user-interface thread, in order (and those they post), then
// paints each control that was invalidated or changed since, once, if it
// shows (one that does not stays due until it does), then runs what was
// posted to wait for a free thread (PostWhenFree); again while that brought
// more. Nothing else paints.
void ProcessPending();

// Moves the timer clock forward as a running program would: before each
// tick, and at the end, ProcessPending; the due ticks in time order (each
// enabled timer's interval counts from its coming or its last change or
// tick). Returns the ticks that reached an OnTimer.
int AdvanceTimers(int64_t ms);

// What the control drew at its last paint.
const RecordingCanvas& CanvasOf(Control& c);

}  // namespace ui::headless
