#include "uDorra.h"

#include "CurrentValue.h"

OwnedWindow<TFormDorra> FormDorra;
std::int32_t ToolType = 0;

namespace {

void SetLabelFont(ui::Label& label, ui::TColor color) {
  label.Font().SetName("MS Sans Serif");
  label.Font().SetHeight(19);
  label.Font().SetBold(true);
  label.Font().SetColor(color);
}

}  // namespace

TFormDorra::TFormDorra()
    : ui::Form("FormDorra"), Label1(Make<ui::Label>("Label1")), Label2(Make<ui::Label>("Label2")) {
  SetCaption("R4C-518-M");
  // Only the host closes it: no close box, no system menu.
  SetBorderStyle(ui::BorderStyle::ToolWindow);
  SetBorderIcons(0);
  SetFormStyle(ui::FormStyle::StayOnTop);
  SetDefaultMonitor(ui::DefaultMonitor::Desktop);
  SetLeft(2);
  SetTop(177);
  SetClientSize(104, 30);

  Label1.SetCaption("Ток");
  Label1.SetBounds(2, 1, 44, 23);
  SetLabelFont(Label1, ui::clWindowText);
  Label2.SetBounds(49, 1, 53, 23);
  SetLabelFont(Label2, ui::clRed);
}

void OpenMonitor(std::int32_t Param) {
  ToolType = Param;
  FormDorra.Ensure().BringToFront();
  if (const char* caption = dorra::ModelCaption(ToolType)) FormDorra->SetCaption(caption);
  FormDorra->Label2.SetCaption("");
}

void CloseMonitor() {
  if (FormDorra == nullptr) return;
  const auto freeWindow = FormDorra.FreeAtScopeEnd();
  FormDorra->Close();
}

void ComputeCurrent(const void* DataBlock) {
  if (DataBlock == nullptr || FormDorra == nullptr) return;
  // A type without a word of its own gets the window's "no value".
  const float v = dorra::ComputeValue(DataBlock, ToolType);
  FormDorra->Label2.Font().SetColor(dorra::InBlueRange(v) ? ui::clBlue : ui::clRed);
  FormDorra->Label2.SetCaption(dorra::ValueText(v));
}
