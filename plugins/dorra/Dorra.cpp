// Library entry: the host's one call, routed to the window's handlers.
#include "ShowParamCall.h"
#include "uDorra.h"

extern "C" QZ_EXPORT int32_t QZ_STDCALL SHOWPARAM(void* /*HostState*/, void* DataBlock, int32_t /*Spare3*/,
                                                  int32_t /*Spare4*/, TShowParamRecord* ControlRec) {
  return RunShowParam(ControlRec, [&](uint32_t action) {
    switch (action) {
      case spOpen:
        OpenMonitor(ControlRec->Param);
        break;
      case spClose:
        CloseMonitor();
        break;
      case spCompute:
      case spComputeAlt:
        ComputeCurrent(DataBlock);
        break;
      default:
        break;
    }
  });
}
