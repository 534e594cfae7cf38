// The current monitor's window and the three handlers the host's calls reach.
#pragma once

#include <cstdint>
#include <mutex>

#include "MonitorView.h"
#include "OwnedWindow.h"
#include "UiQueue.h"
#include "ui/Form.h"
#include "ui/Label.h"

class TFormDorra : public ui::Form {
 public:
  TFormDorra();

  ui::Label& Label1;  // "Ток"
  ui::Label& Label2;  // the value
};

// The window while it exists; touched on the user-interface thread only.
extern OwnedWindow<TFormDorra> FormDorra;

// Module state shared with the data calls, under DorraLock: the type of the
// last spOpen, which outlives the window, and the window's view while the
// window exists.
extern std::mutex DorraLock;
extern std::int32_t ToolType;
extern MonitorView* Monitor;
// Window work of calls made off the user-interface thread.
extern UiQueue DorraUi;

// On the user-interface thread.
void OpenMonitor(std::int32_t Param);
void CloseMonitor();
// On the caller's thread.
void ComputeCurrent(const void* DataBlock);
