/*
 * Message boxes are built as a MessageRequest and handed to the current backend, which returns the
 * chosen button's result. A BusyScope is held while it waits.
 */
#include "ui/Dialogs.h"

#include "ui/Busy.h"

namespace ui {

int MessageDlg(const std::string& text, MsgType type, const std::vector<int>& buttons) {
  MessageRequest r;
  r.Text = text;
  r.Type = type;
  r.Buttons = buttons;
  const BusyScope busy;
  return CurrentBackend().Message(r);
}

int ShowMessageBox(const std::string& text, const std::string& caption, const std::vector<int>& buttons) {
  MessageRequest r;
  r.Caption = caption;
  r.Text = text;
  r.Buttons = buttons;
  const BusyScope busy;
  return CurrentBackend().Message(r);
}

void ShowMessage(const std::string& text) { ShowMessageBox(text, {}, {mrOk}); }

}  // namespace ui
