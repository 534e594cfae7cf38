// Library entry of the induced-polarization plug-in: the routing of the
// host's actions, and the recording of packets into numbered .dat files.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "ShowParamCall.h"
#include "DecayWindow.h"
#include "sys/Files.h"
#include "sys/HostFolder.h"
#include "sys/SafeCopy.h"
#include "uHdr.h"

namespace {

constexpr int kMaxFileNumber = 9999;

void OpenWindow(int32_t Param) {
  ParamMode = Param;
  RunHeaderDialog();
  Spectr_frm.Ensure().Show();
  CursorChannel = -1;
  AutoscaleDone = false;
}

void StopRecording() {
  if (!DataFileOpen) return;
  // Closed whatever the last spOpen said: a file left open would stay
  // locked until the host exits.
  DataFile.Close();
  DataFileOpen = false;
}

void CloseWindow() {
  if (Spectr_frm == nullptr) return;
  StopRecording();
  HeaderBytes.clear();
  const auto freeWindow = Spectr_frm.FreeAtScopeEnd();
  Spectr_frm->Close();
}

void StartRecording() {
  StopRecording();
  const std::string dir = sys::HostFolder() + "Ombrix";
  if (!sys::DirectoryExists(dir) && !sys::CreateDir(dir)) return;
  std::string path;
  for (int n = 0; n <= kMaxFileNumber && path.empty(); ++n) {
    std::string candidate = dir + "\\vp" + std::to_string(n) + ".dat";
    if (!sys::FileExists(candidate)) path = std::move(candidate);
  }
  if (path.empty() || ParamMode != 0) return;
  if (!DataFile.Create(path)) return;
  DataFileOpen = true;
  // Write failures are not reported: the recording goes on.
  if (!HeaderBytes.empty()) DataFile.Write(HeaderBytes.data(), HeaderBytes.size());
  const unsigned char separator[2] = {0, 0};
  DataFile.Write(separator, sizeof separator);
}

void TakeState(const void* HostState) {
  if (Spectr_frm == nullptr || HostState == nullptr) return;
  if (sys::SafeCopy(StateCopy.data(), HostState, StateCopy.size()) != StateCopy.size()) return;
  int32_t AccumTime;
  std::memcpy(&AccumTime, StateCopy.data() + offsetof(THostState, AccumTime), sizeof AccumTime);
  Spectr_frm->SetAccumTime(AccumTime);
}

void AppendRecord(int32_t Value) {
  unsigned char head[8] = {};
  const auto v = static_cast<uint32_t>(Value);
  for (int i = 0; i < 4; ++i) head[i] = static_cast<unsigned char>(v >> (8 * i));
  DataFile.Write(head, sizeof head);
  DataFile.Write(PacketCopy.Bytes.data(), PacketCopy.Bytes.size());
}

void TakePacket(const void* DataBlock, int32_t Flag, int32_t Value) {
  if (Spectr_frm == nullptr || DataBlock == nullptr) return;
  // An unreadable tail keeps what the last packet left there.
  sys::SafeCopy(PacketCopy.Bytes.data(), DataBlock, PacketCopy.Bytes.size());
  Spectr_frm->ShowPacket(PacketCopy);
  if (DataFileOpen && Flag != 0) AppendRecord(Value);
}

}  // namespace

extern "C" QZ_EXPORT int32_t QZ_STDCALL SHOWPARAM(void* HostState, void* DataBlock, int32_t, int32_t,
                                                  TShowParamRecord* ControlRec) {
  return RunShowParam(ControlRec, [&](uint32_t action) {
    switch (action) {
      case spOpen: OpenWindow(ControlRec->Param); break;
      case spClose: CloseWindow(); break;
      case spStartRecording: StartRecording(); break;
      case spStopRecording: StopRecording(); break;
      case spDataCycle: TakeState(HostState); break;
      case spPacket: TakePacket(DataBlock, ControlRec->Flag, ControlRec->Value); break;
      default: break;
    }
  });
}
