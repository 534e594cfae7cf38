#include "DecayShow.h"

#include "Common.h"
#include "Processing.h"

namespace morvel {

TfrmDecay* frmDecay = nullptr;

namespace {
// A host that unloads the library without spClose must not keep a window
// whose code is gone.
struct FreeWindowAtUnload {
  ~FreeWindowAtUnload() {
    delete frmDecay;
    frmDecay = nullptr;
  }
} freeWindowAtUnload;
}  // namespace

TfrmDecay::TfrmDecay() : ui::Form("frmDecay") {
  SetCaption("Спады по зондам");
  SetBorderStyle(ui::BorderStyle::Sizeable);
  SetBorderIcons(0);
  SetFormStyle(ui::FormStyle::StayOnTop);
  SetPosition(ui::Position::DesktopCenter);
  SetClientSize(533, 429);
  OnCloseQuery = [this](ui::Component& s, bool& c) { FormCloseQuery(s, c); };
}

// Only the host closes this window, through spClose.
void TfrmDecay::FormCloseQuery(ui::Component&, bool& CanClose) { CanClose = false; }

void OpenDecayWindow() {
  if (frmDecay != nullptr) return;
  ClearAccumulators();
  FirstFrame = true;
  IntervalStart = 0;
  IntervalFrames = 0;
  NormFrameCount = 16;
  frmDecay = new TfrmDecay();
  frmDecay->Show();
  frmDecay->Repaint();
}

void CloseDecayWindow() {
  if (frmDecay == nullptr) return;
  frmDecay->Close();
  delete frmDecay;
  frmDecay = nullptr;
}

}  // namespace morvel
