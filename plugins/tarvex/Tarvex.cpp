// Library entry: the host's one call, routed to the handlers. Loading runs
// nothing of the plug-in's own.
#include "BlockProcessing.h"
#include "DataBlock.h"
#include "GeneratorState.h"
#include "HxFunc.h"
#include "ShowParamCall.h"

namespace {

void Open(const TShowParamRecord& rec) {
  // Looked up again at every opening, also while the window exists.
  BindHostFunctions(rec.Resolver);
  if (FormPim == nullptr) OpenGateWindow();
}

void DataCycle(const THostState* state, void* block, int32_t Spare4, int32_t Flag) {
  if (state == nullptr || block == nullptr) return;
  int32_t n = BlockInt(block, kSequenceWord);
  if (n == LastBlockSequence) return;
  // Stored also without a window, so a block seen then is not taken later.
  LastBlockSequence = n;
  if (FormPim != nullptr) TakeBlock(block, Spare4, Flag, state->Depth);
}

}  // namespace

extern "C" QZ_EXPORT int32_t QZ_STDCALL SHOWPARAM(void* HostState, void* DataBlock, int32_t /*Spare3*/,
                                                  int32_t Spare4, TShowParamRecord* ControlRec) {
  return RunShowParam(ControlRec, [&](uint32_t action) {
    switch (action) {
      case spOpen:
        Open(*ControlRec);
        break;
      case spClose:
        CloseGateWindow();
        break;
      case spStartRecording:
        StartRawRecording();
        break;
      case spStopRecording:
        StopRawRecording();
        break;
      case spDataCycle:
        DataCycle(static_cast<const THostState*>(HostState), DataBlock, Spare4, ControlRec->Flag);
        break;
      default:
        break;
    }
  });
}
