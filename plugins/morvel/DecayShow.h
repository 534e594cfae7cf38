#pragma once
// The decay window of the two probes.
#include "ui/Form.h"

namespace morvel {

class TfrmDecay : public ui::Form {
 public:
  TfrmDecay();

 private:
  void FormCloseQuery(ui::Component& Sender, bool& CanClose);
};

extern TfrmDecay* frmDecay;

// Creates and shows the window unless it exists (a fresh interval then).
void OpenDecayWindow();
// Asks the window to close (it refuses) and frees it.
void CloseDecayWindow();

}  // namespace morvel
