#pragma once
// Unit Spectr_mod: the decay window of the induced-polarization tool and the
// module state the host's calls share with it.
#include <array>
#include <cstdint>
#include <mutex>

#include "DecayPacket.h"
#include "DecayView.h"
#include "OwnedWindow.h"
#include "UiQueue.h"
#include "sys/Files.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/ProgressBar.h"

class TSpectr_frm : public ui::Form {
 public:
  TSpectr_frm();
  ~TSpectr_frm() override { DestroyComponents(); }

  ui::Panel& Panel1;
  ui::Chart& Chart1;
  ui::LineSeries& Series1;
  ui::LineSeries& Series2;
  ui::Panel& Panel2;
  ui::Label& Label1;
  ui::SpeedButton& SpeedButton7;
  ui::SpeedButton& SpeedButton8;
  ui::SpeedButton& SpeedButton9;
  ui::Label& Label2;
  ui::ProgressBar& ProgressBar1;
  ui::Panel& Panel3;
  ui::Label& Label5;
  ui::Label& Label4;
  ui::Label& Label3;

  void FormCreate(ui::Component& Sender);
  void ShowPacket(const TDecayPacket& packet);
  void SetAccumTime(int32_t AccumTime);
  void Chart1MouseDown(ui::Component& Sender, ui::MouseButton Button, unsigned Shift, int X, int Y);
  void Chart1AfterDraw(ui::Component& Sender);
  void SpeedButton7Click(ui::Component& Sender);
  void SpeedButton8Click(ui::Component& Sender);
  void SpeedButton9Click(ui::Component& Sender);
};

// Module state, from the library's load to its unload. On the
// user-interface thread only: the window, the cursor and the autoscale of
// the window, ParamMode (the window steps of spOpen and of a start run there).
extern OwnedWindow<TSpectr_frm> Spectr_frm;
extern int32_t ParamMode;
extern int32_t CursorChannel;
extern bool AutoscaleDone;
// Under OmbrixLock, shared with the data calls and the host's actions on
// whichever thread: the data file, the copies of what came, and the
// window's view while the host has the window open.
extern std::mutex OmbrixLock;
extern bool DataFileOpen;
extern sys::BinaryFile DataFile;
extern TDecayPacket PacketCopy;
extern std::array<unsigned char, 128> StateCopy;
extern DecayView* Decay;
// Window work of calls made off the user-interface thread.
extern UiQueue OmbrixUi;
// The window's side of DecayView.
DecayView& WindowDecayView();
