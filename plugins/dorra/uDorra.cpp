#include "uDorra.h"

#include "CurrentValue.h"

OwnedWindow<TFormDorra> FormDorra;
std::mutex DorraLock;
std::int32_t ToolType = 0;
MonitorView* Monitor = nullptr;
UiQueue DorraUi;

namespace {

// The window's side of the view: the label, on the user-interface thread.
// Only the latest value counts: one still waiting gives way to the next.
constexpr int kValueView = 0;

class WindowView : public MonitorView {
 public:
  void ShowValue(std::string text, ui::TColor colour) override {
    DorraUi.Show(kValueView, [text = std::move(text), colour] {
      if (FormDorra == nullptr) return;  // closed since
      FormDorra->Label2.Font().SetColor(colour);
      FormDorra->Label2.SetCaption(text);
    });
  }
};

WindowView TheWindowView;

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
  {
    const std::lock_guard<std::mutex> lock(DorraLock);
    ToolType = Param;
    Monitor = &TheWindowView;
  }
  FormDorra.Ensure().BringToFront();
  if (const char* caption = dorra::ModelCaption(Param)) FormDorra->SetCaption(caption);
  FormDorra->Label2.SetCaption("");
}

void CloseMonitor() {
  if (FormDorra == nullptr) return;
  {
    const std::lock_guard<std::mutex> lock(DorraLock);
    Monitor = nullptr;
  }
  const auto freeWindow = FormDorra.FreeAtScopeEnd();
  FormDorra->Close();
}

void ComputeCurrent(const void* DataBlock) {
  const std::lock_guard<std::mutex> lock(DorraLock);
  if (DataBlock == nullptr || Monitor == nullptr) return;
  // A type without a word of its own gets the window's "no value".
  const float v = dorra::ComputeValue(DataBlock, ToolType);
  Monitor->ShowValue(dorra::ValueText(v), dorra::InBlueRange(v) ? ui::clBlue : ui::clRed);
}
