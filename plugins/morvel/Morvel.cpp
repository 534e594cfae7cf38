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

int32_t LastSequence = 0;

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

void DataCycle(const void* HostState, const void* DataBlock) {
  if (HostState == nullptr || DataBlock == nullptr) return;
  int32_t sequence = BlockInt(DataBlock, 255);
  if (sequence == LastSequence) return;
  LastSequence = sequence;
  if (frmDecay != nullptr) ProcessFrame(DataBlock, static_cast<const THostState*>(HostState)->Depth);
}

}  // namespace
}  // namespace morvel

extern "C" QZ_EXPORT int32_t QZ_STDCALL SHOWPARAM(void* HostState, void* DataBlock, int32_t, int32_t,
                                                  TShowParamRecord* ControlRec) {
  using namespace morvel;
  return RunShowParam(ControlRec, [&](uint32_t action) {
    switch (action) {
      case spOpen: OpenDecayWindow(); break;
      case spClose: CloseDecayWindow(); break;
      case spCompute:
      case spComputeAlt:
        if (DataBlock != nullptr) WriteResults(DataBlock);
        break;
      case spStartRecording: StartRecording(); break;
      case spStopRecording: StopRecording(); break;
      case spDataCycle: DataCycle(HostState, DataBlock); break;
      default: break;
    }
  });
}
