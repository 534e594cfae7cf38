#pragma once
// Message boxes. They go to the backend; headless, a driver installed by a
// test answers, and without one the first button is taken and the text goes
// to standard error.
#include <string>
#include <vector>

#include "ui/Backend.h"
#include "ui/ModalResult.h"

namespace ui {

// Returns the modal result of the chosen button.
int MessageDlg(const std::string& text, MsgType type, const std::vector<int>& buttons);
int MessageBox(const std::string& text, const std::string& caption, const std::vector<int>& buttons = {mrOk});
void ShowMessage(const std::string& text);

}  // namespace ui
