// Library entry: the host's one call, routed to the window's handlers.
#include "ShowParamCall.h"
#include "uDorra.h"

extern "C" QZ_EXPORT int32_t QZ_STDCALL SHOWPARAM(void* /*HostState*/, void* DataBlock, int32_t /*Spare3*/,
                                                  int32_t /*Spare4*/, TShowParamRecord* ControlRec) {
  return RunShowParam(ControlRec, [&](uint32_t action) {
    switch (action) {
      // The window's own actions go to its thread; a data call works where
      // it is made, after what that thread still owes the host.
      case spOpen:
        DorraUi.Run([param = ControlRec->Param] { OpenMonitor(param); });
        break;
      case spClose:
        DorraUi.Run(CloseMonitor);
        break;
      case spCompute:
      case spComputeAlt:
        DorraUi.CatchUp();
        ComputeCurrent(DataBlock);
        break;
      default:
        break;
    }
  });
}
