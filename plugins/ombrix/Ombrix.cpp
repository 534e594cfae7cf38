// Library entry of the induced-polarization plug-in: the routing of the
// host's actions, and the recording of packets into numbered .dat files.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ShowParamCall.h"
#include "DecayWindow.h"
#include "sys/Files.h"
#include "sys/HostFolder.h"
#include "sys/SafeCopy.h"
#include "uHdr.h"

namespace {

constexpr int kMaxFileNumber = 9999;

using Guard = std::lock_guard<std::mutex>;

template <class F>
void Locked(F&& f) {
  const Guard lock(OmbrixLock);
  f();
}

void OpenWindow(int32_t Param) {
  ParamMode = Param;
  RunHeaderDialog();
  Spectr_frm.Ensure().Show();
  CursorChannel = -1;
  AutoscaleDone = false;
  const Guard lock(OmbrixLock);
  Decay = &WindowDecayView();
}

// Under OmbrixLock, as every function below that touches the recording.
void StopRecording() {
  if (!DataFileOpen) return;
  // Closed whatever the last spOpen said: a file left open would stay
  // locked until the host exits.
  DataFile.Close();
  DataFileOpen = false;
}

void CloseWindow() {
  if (Spectr_frm == nullptr) return;
  {
    const Guard lock(OmbrixLock);
    Decay = nullptr;
    StopRecording();
  }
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
  // The header and its two zero bytes go out whole, or the file is no
  // recording: records behind part of a header could not be found.
  std::vector<unsigned char> start(HeaderBytes);
  start.insert(start.end(), {0, 0});
  if (!DataFile.Append(start.data(), start.size())) {
    DataFile.Close();
    sys::RemoveFile(path);
    return;
  }
  DataFileOpen = true;
}

void TakeState(const void* HostState) {
  if (Decay == nullptr || HostState == nullptr) return;
  if (sys::SafeCopy(StateCopy.data(), HostState, StateCopy.size()) != StateCopy.size()) return;
  int32_t AccumTime;
  std::memcpy(&AccumTime, StateCopy.data() + offsetof(THostState, AccumTime), sizeof AccumTime);
  Decay->ShowAccumTime(AccumTime);
}

void AppendRecord(int32_t Value) {
  std::array<unsigned char, 8 + TDecayPacket::Size> record{};
  const auto v = static_cast<uint32_t>(Value);
  for (int i = 0; i < 4; ++i) record[static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
  std::memcpy(record.data() + 8, PacketCopy.Bytes.data(), PacketCopy.Bytes.size());
  // Whole or not at all, so that a full disk never leaves part of a record
  // for the next one to follow; write failures are not reported.
  DataFile.Append(record.data(), record.size());
}

void TakePacket(const void* DataBlock, int32_t Flag, int32_t Value) {
  if (Decay == nullptr || DataBlock == nullptr) return;
  // An unreadable tail keeps what the last packet left there.
  sys::SafeCopy(PacketCopy.Bytes.data(), DataBlock, PacketCopy.Bytes.size());
  Decay->ShowPacket(PacketCopy);
  if (DataFileOpen && Flag != 0) AppendRecord(Value);
}

}  // namespace

extern "C" QZ_EXPORT int32_t QZ_STDCALL SHOWPARAM(void* HostState, void* DataBlock, int32_t, int32_t,
                                                  TShowParamRecord* ControlRec) {
  return RunShowParam(ControlRec, [&](uint32_t action) {
    // The window's own actions and the recording's (which follow them in
    // the host's order) go to its thread; a data call works where it is
    // made, after what that thread still owes the host.
    switch (action) {
      case spOpen: OmbrixUi.Run([param = ControlRec->Param] { OpenWindow(param); }); break;
      case spClose: OmbrixUi.Run(CloseWindow); break;
      case spStartRecording: OmbrixUi.Run([] { Locked(StartRecording); }); break;
      case spStopRecording: OmbrixUi.Run([] { Locked(StopRecording); }); break;
      case spDataCycle:
        OmbrixUi.CatchUp();
        Locked([&] { TakeState(HostState); });
        break;
      case spPacket:
        OmbrixUi.CatchUp();
        Locked([&] { TakePacket(DataBlock, ControlRec->Flag, ControlRec->Value); });
        break;
      default: break;
    }
  });
}
