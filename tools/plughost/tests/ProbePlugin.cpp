// A small plug-in that uses what a host can see (windows, timers, dialogs,
// message boxes, the block, the host functions), so that plughost can be
// tested without a real tool plug-in.
#include <cfloat>
#include <cmath>
#include <memory>

#include "DataBlock.h"
#include "ShowParamCall.h"
#include "ui/Button.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Timer.h"
#include "ui/ValueListEditor.h"

namespace {

// The form lives from spOpen until spClose, and a repeated spOpen keeps the existing form.
std::unique_ptr<ui::Form> g_form;
THostSendProc g_send = nullptr;
int g_ticks = 0;

void Open(const TShowParamRecord& rec) {
  // The function is resolved again on every open, even when the form already exists. It stays null
  // when the host gives no resolver.
  g_send = rec.Resolver != nullptr ? reinterpret_cast<THostSendProc>(rec.Resolver("Hx_SendModuleBData")) : nullptr;
  // The result is discarded, so only the lookup itself is seen by the host.
  if (rec.Resolver != nullptr) rec.Resolver("Nothing_Such");
  if (g_form) return;
  g_form = std::make_unique<ui::Form>("frmProbe");
  g_form->SetCaption("Проба");
  auto& label = g_form->Make<ui::Label>("lblTicks");
  auto& timer = g_form->Make<ui::Timer>("tmr", 1000);
  // The label is captured by reference; it is owned by g_form, as the timer is.
  timer.OnTimer = [&label](ui::Component&) { label.SetCaption("ticks=" + std::to_string(++g_ticks)); };
  auto& send = g_form->Make<ui::Button>("btnSend", "Send");
  int32_t param = rec.Param;
  // Only param is captured, by value, not rec. For example, param 0x1234 sends the bytes 178,
  // 0x34, 0x12, low byte first.
  send.OnClick = [param](ui::Component&) {
    ModuleBDataBytes bytes({178, static_cast<uint8_t>(param), static_cast<uint8_t>(param >> 8)});
    if (g_send != nullptr) g_send(bytes.get());
  };
  g_form->Show();
}

// Arithmetic that raises the invalid, division-by-zero and overflow
// exceptions where they are unmasked: 1 in each word when it gave the IEEE
// result instead.
void UnsafeArithmetic(void* block) {
  // volatile keeps these operations from being folded at compile time, so they run under the
  // floating-point state in force at run time.
  volatile double zero = 0.0, big = DBL_MAX, ten = 10.0;
  const double logOfZero = std::log10(zero);
  const double overflow = big * ten;
  const double notANumber = zero / zero;
  SetBlockWord(block, 4, std::isinf(logOfZero) && logOfZero < 0 ? 1u : 0u);
  SetBlockWord(block, 5, std::isinf(overflow) ? 1u : 0u);
  SetBlockWord(block, 6, std::isnan(notANumber) ? 1u : 0u);
}

int RunDialog() {
  ui::Form dlg("dlgProbe");
  dlg.SetCaption("Шапка");
  auto& vle = dlg.Make<ui::ValueListEditor>("vle");
  vle.SetStrings({"Площадь=1", "Скважина=1"});
  auto& ok = dlg.Make<ui::Button>("btnOK", "OK");
  ok.SetModalResult(ui::mrOk);
  int result = dlg.ShowModal();
  // The modal result is packed with the byte length of one value: a result r with the value "1"
  // gives r*100 + 1.
  return result * 100 + static_cast<int>(vle.Values("Скважина").size());
}

}  // namespace

extern "C" QZ_EXPORT int32_t QZ_STDCALL SHOWPARAM(void* HostState, void* DataBlock, int32_t, int32_t,
                                                  TShowParamRecord* ControlRec) {
  return RunShowParam(ControlRec, [&](uint32_t action) {
    switch (action) {
      case spOpen: Open(*ControlRec); break;
      case spClose: g_form.reset(); break;
      case spStartRecording:
        // Each action writes its own word of the block: 0 here, 2 for compute, 3 for the data
        // cycle, and 4 to 6 for the arithmetic.
        if (DataBlock != nullptr) SetBlockWord(DataBlock, 0, static_cast<uint32_t>(RunDialog()));
        break;
      case spCompute:
        if (DataBlock != nullptr)
          SetBlockWord(DataBlock, 2, static_cast<uint32_t>(ui::MessageDlg("Дальше?", ui::MsgType::Confirmation,
                                                                          {ui::mrYes, ui::mrNo})));
        break;
      case spComputeAlt:
        if (DataBlock != nullptr) UnsafeArithmetic(DataBlock);
        break;
      case spDataCycle:
        if (HostState != nullptr && DataBlock != nullptr)
          SetBlockWord(DataBlock, 3, static_cast<uint32_t>(static_cast<THostState*>(HostState)->Depth));
        break;
      default: break;
    }
  });
}
