// Library entry: the host's one call, routed to the window's handlers.
#include "HostActions.h"
#include "ShowParamCall.h"
#include "uDorra.h"

namespace {

// Nothing is recorded: the window's actions are window steps alone, and a
// value goes on showing until the window is gone.
class DorraActions final : public HostActions {
 public:
  DorraActions() : HostActions(DorraUi) {}

 private:
  bool TakesData(uint32_t action) const override { return action == spCompute || action == spComputeAlt; }
  void Data(uint32_t, const ActionCall& call) override { ComputeCurrent(call.DataBlock); }
  void Open(const TShowParamRecord& rec, const Mark&) override { OpenMonitor(rec.Param); }
  void Close() override { CloseMonitor(); }
};

DorraActions Actions;

}  // namespace

extern "C" QZ_EXPORT int32_t QZ_STDCALL SHOWPARAM(void* /*HostState*/, void* DataBlock, int32_t /*Spare3*/,
                                                  int32_t /*Spare4*/, TShowParamRecord* ControlRec) {
  return RunShowParam(ControlRec, [&](uint32_t action) { Actions.Answer(action, {nullptr, DataBlock, 0, *ControlRec}); });
}
