// The current monitor's window and the three handlers the host's calls reach.
#pragma once

#include <cstdint>

#include "OwnedWindow.h"
#include "ui/Form.h"
#include "ui/Label.h"

class TFormDorra : public ui::Form {
 public:
  TFormDorra();

  ui::Label& Label1;  // "Ток"
  ui::Label& Label2;  // the value
};

// Module state: the window while it exists, and the type of the last spOpen,
// which outlives the window.
extern OwnedWindow<TFormDorra> FormDorra;
extern std::int32_t ToolType;

void OpenMonitor(std::int32_t Param);
void CloseMonitor();
void ComputeCurrent(const void* DataBlock);
