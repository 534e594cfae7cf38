#pragma once
// Test side of the headless backend: who answers modal runs and message
// boxes, and what a chart drew. Only tests and the host stand-in include it.
#include <functional>
#include <vector>

#include "ui/Backend.h"
#include "ui/Canvas.h"
#include "ui/Form.h"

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
// has none) and message boxes take their first button.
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

// What the control drew at its last paint.
const RecordingCanvas& CanvasOf(Control& c);

}  // namespace ui::headless
