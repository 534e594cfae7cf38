// Library entry: the host's one call, routed to the handlers. Loading runs
// nothing of the plug-in's own.
#include "BlockProcessing.h"
#include "DataBlock.h"
#include "GeneratorState.h"
#include "HostActions.h"
#include "HxFunc.h"
#include "ShowParamCall.h"

namespace {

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

class TarvexActions final : public HostActions {
 public:
  TarvexActions() : HostActions(TarvexUi) {}

 private:
  // Blocks are taken while the host has the window open, whether or not
  // the window is there yet; the host's close switches the emission off at
  // once and ends the recording.
  bool Records() const override { return true; }
  bool CloseEndsRecording() const override { return true; }
  bool TakesData(uint32_t action) const override { return action == spDataCycle; }

  void Opening(const TShowParamRecord& rec) override {
    // Looked up again at every opening, also while the window exists.
    BindHostFunctions(rec.Resolver);
    StartTakingBlocks();
  }
  void Closing() override { FormClose(); }
  void Starting() override {
    const std::lock_guard<std::mutex> lock(TarvexLock);
    EndRecordingForStart();
  }
  void Stopping() override {
    const std::lock_guard<std::mutex> lock(TarvexLock);
    StopRawRecording();
  }
  void Data(uint32_t, const ActionCall& call) override {
    DataCycle(static_cast<const THostState*>(call.HostState), call.DataBlock, call.Spare4, call.Rec.Flag);
  }

  void Open(const TShowParamRecord&, const Mark& mark) override {
    if (FormPim == nullptr) OpenGateWindow(mark);
  }
  void Close() override { CloseGateWindow(); }
  void Start(const Mark& mark) override { StartRawRecording(mark); }
};

TarvexActions Actions;

}  // namespace

extern "C" QZ_EXPORT int32_t QZ_STDCALL SHOWPARAM(void* HostState, void* DataBlock, int32_t /*Spare3*/,
                                                  int32_t Spare4, TShowParamRecord* ControlRec) {
  return RunShowParam(ControlRec,
                      [&](uint32_t action) { Actions.Answer(action, {HostState, DataBlock, Spare4, *ControlRec}); });
}
