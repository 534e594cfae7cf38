// Library entry: the host's one call, routed to the handlers. Loading runs
// nothing of the plug-in's own.
#include "BlockProcessing.h"
#include "DataBlock.h"
#include "GeneratorState.h"
#include "HxFunc.h"
#include "ShowParamCall.h"

namespace {

void Open(THostResolver resolver) {
  // Looked up again at every opening, also while the window exists.
  BindHostFunctions(resolver);
  if (FormPim == nullptr) OpenGateWindow();
}

void DataCycle(const THostState* state, void* block, int32_t Spare4, int32_t Flag) {
  if (state == nullptr || block == nullptr) return;
  CommandSend send;
  {
    const std::lock_guard<std::mutex> lock(TarvexLock);
    int32_t n = BlockInt(block, kSequenceWord);
    if (n == LastBlockSequence) return;
    // Stored also without a window, so a block seen then is not taken later.
    LastBlockSequence = n;
    if (Gate != nullptr) send = TakeBlock(block, Spare4, Flag, state->Depth);
  }
  send.Send();
}

}  // namespace

extern "C" QZ_EXPORT int32_t QZ_STDCALL SHOWPARAM(void* HostState, void* DataBlock, int32_t /*Spare3*/,
                                                  int32_t Spare4, TShowParamRecord* ControlRec) {
  return RunShowParam(ControlRec, [&](uint32_t action) {
    // The window's own actions and the recording's (its header dialog among
    // them) go to its thread; a data call works where it is made, after
    // what that thread still owes the host.
    switch (action) {
      case spOpen:
        TarvexUi.Run([resolver = ControlRec->Resolver] { Open(resolver); });
        break;
      case spClose:
        TarvexUi.Run(CloseGateWindow);
        break;
      case spStartRecording:
        TarvexUi.Run(StartRawRecording);
        break;
      case spStopRecording:
        TarvexUi.Run([] {
          const std::lock_guard<std::mutex> lock(TarvexLock);
          StopRawRecording();
        });
        break;
      case spDataCycle:
        TarvexUi.CatchUp();
        DataCycle(static_cast<const THostState*>(HostState), DataBlock, Spare4, ControlRec->Flag);
        break;
      default:
        break;
    }
  });
}
