// Library entry of the pulsed-neutron plug-in: the data folder at load and
// the routing of the host's actions.
#include "Common.h"
#include "DataBlock.h"
#include "DecayShow.h"
#include "HostActions.h"
#include "Processing.h"
#include "ShowParamCall.h"
#include "sys/HostFolder.h"
#include "ui/Dialogs.h"

namespace morvel {
namespace {

int32_t LastSequence = 0;  // under MorvelLock

void InitLibrary() {
  HostDir = sys::HostFolder();
  ToolName = "Morvel";
  // Joined as they stand; the doubled backslash counts as one.
  DataDir = HostDir + "\\DATA\\" + ToolName + "\\";
  if (sys::DirectoryExists(DataDir)) return;
  if (!sys::DirectoryExists(HostDir + "\\DATA\\")) sys::CreateDir(HostDir + "\\DATA\\");
  if (!sys::CreateDir(DataDir)) ui::ShowMessage("Невозможно создать директорию " + DataDir);
}

[[maybe_unused]] const bool kLoaded = (InitLibrary(), true);

template <class F>
void Locked(F&& f) {
  const std::lock_guard<std::mutex> lock(MorvelLock);
  f();
}

void DataCycle(const void* HostState, const void* DataBlock) {
  if (HostState == nullptr || DataBlock == nullptr) return;
  int32_t sequence = BlockInt(DataBlock, 255);
  if (sequence == LastSequence) return;
  LastSequence = sequence;
  if (DecayWindowOpen) ProcessFrame(DataBlock, static_cast<const THostState*>(HostState)->Depth);
}

// Frames are taken while the host has the window open, whether or not the
// window is there yet; the recording does not end with the window.
class MorvelActions final : public HostActions {
 public:
  MorvelActions() : HostActions(MorvelUi) {}

 private:
  bool Records() const override { return true; }
  bool TakesData(uint32_t action) const override {
    return action == spCompute || action == spComputeAlt || action == spDataCycle;
  }

  void Opening(const TShowParamRecord&) override { Locked(StartIntake); }
  void Closing() override {
    Locked([] { DecayWindowOpen = false; });
  }
  void Starting() override { Locked(StopRecording); }
  void Stopping() override { Locked(StopRecording); }
  void Data(uint32_t action, const ActionCall& call) override {
    if (action == spDataCycle)
      Locked([&] { DataCycle(call.HostState, call.DataBlock); });
    else if (call.DataBlock != nullptr)
      Locked([&] { WriteResults(call.DataBlock); });
  }

  void Open(const TShowParamRecord&, const Mark&) override { OpenDecayWindow(); }
  void Close() override { CloseDecayWindow(); }
  void Start(const Mark& mark) override { StartRecording(mark); }
};

MorvelActions Actions;

}  // namespace
}  // namespace morvel

extern "C" QZ_EXPORT int32_t QZ_STDCALL SHOWPARAM(void* HostState, void* DataBlock, int32_t, int32_t Spare4,
                                                  TShowParamRecord* ControlRec) {
  using namespace morvel;
  return RunShowParam(ControlRec,
                      [&](uint32_t action) { Actions.Answer(action, {HostState, DataBlock, Spare4, *ControlRec}); });
}
