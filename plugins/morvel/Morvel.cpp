// Library entry of the pulsed-neutron plug-in: the data folder at load and
// the routing of the host's actions.
#include "Common.h"
#include "DataBlock.h"
#include "DecayShow.h"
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

}  // namespace
}  // namespace morvel

extern "C" QZ_EXPORT int32_t QZ_STDCALL SHOWPARAM(void* HostState, void* DataBlock, int32_t, int32_t,
                                                  TShowParamRecord* ControlRec) {
  using namespace morvel;
  return RunShowParam(ControlRec, [&](uint32_t action) {
    // The window's own actions and the recording's (its header dialog among
    // them) go to its thread; a data call works where it is made, after
    // what that thread still owes the host.
    switch (action) {
      case spOpen: MorvelUi.Run(OpenDecayWindow); break;
      case spClose: MorvelUi.Run(CloseDecayWindow); break;
      case spCompute:
      case spComputeAlt:
        MorvelUi.CatchUp();
        if (DataBlock != nullptr) Locked([&] { WriteResults(DataBlock); });
        break;
      case spStartRecording: MorvelUi.Run(StartRecording); break;
      case spStopRecording: MorvelUi.Run([] { Locked(StopRecording); }); break;
      case spDataCycle:
        MorvelUi.CatchUp();
        Locked([&] { DataCycle(HostState, DataBlock); });
        break;
      default: break;
    }
  });
}
