// Library entry: the host's one call, routed to the handlers. Loading runs
// nothing of the plug-in's own.
#include "DataBlock.h"
#include "GeneratorState.h"
#include "HxFunc.h"
#include "ShowParamCall.h"

namespace {

void DataCycle(const THostState* state, void* block) {
  if (state == nullptr || block == nullptr) return;
  int32_t n = BlockInt(block, kSequenceWord);
  if (n == LastBlockSequence) return;
  // Stored also without a window, so a block seen then is not taken later.
  LastBlockSequence = n;
}

}  // namespace

extern "C" QZ_EXPORT int32_t QZ_STDCALL SHOWPARAM(void* HostState, void* DataBlock, int32_t /*Spare3*/,
                                                  int32_t /*Spare4*/, TShowParamRecord* ControlRec) {
  return RunShowParam(ControlRec, [&](uint32_t action) {
    switch (action) {
      case spOpen:
        BindHostFunctions(ControlRec->Resolver);
        break;
      case spDataCycle:
        DataCycle(static_cast<const THostState*>(HostState), DataBlock);
        break;
      default:
        break;
    }
  });
}
