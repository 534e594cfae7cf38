#pragma once
// Message boxes. They go to the backend and wait for the user's answer.
#include <string>
#include <vector>

#include "ui/Backend.h"
#include "ui/ModalResult.h"

namespace ui {

// Return the modal result of the chosen button.
int MessageDlg(const std::string& text, MsgType type, const std::vector<int>& buttons);
int ShowMessageBox(const std::string& text, const std::string& caption, const std::vector<int>& buttons = {mrOk});
void ShowMessage(const std::string& text);

}  // namespace ui
