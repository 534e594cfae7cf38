// Library entry of the induced-polarization plug-in: the routing of the
// host's actions, and the recording of packets into numbered .dat files.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DecayWindow.h"
#include "HostActions.h"
#include "ShowParamCall.h"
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

void OpenWindow(int32_t Param, const HostActions::Mark& opening) {
  ParamMode = Param;
  // Closed by the host before this step came: no header to ask the
  // operator for inside the close, and no window to show.
  if (opening.ClosedSince()) return;
  RunHeaderDialog();
  Spectr_frm.Ensure().Show();
  CursorChannel = -1;
  AutoscaleDone = false;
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
  HeaderBytes.clear();
  const auto freeWindow = Spectr_frm.FreeAtScopeEnd();
  Spectr_frm->Close();
}

// The one in progress ended in the start's call; one the host ends from
// another thread while this runs is finished as soon as its file is made.
void StartRecording(const HostActions::Mark& mark) {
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
  if (mark.RecordingEndedSince()) StopRecording();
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

// Packets are taken while the host has the window open, whether or not
// the window is there yet (its header dialog may be up); the window's close
// ends the recording. A stop always closes the data file, whatever Param
// the last opening gave.
class OmbrixActions final : public HostActions {
 public:
  OmbrixActions() : HostActions(OmbrixUi) {}

 private:
  bool Records() const override { return true; }
  bool CloseEndsRecording() const override { return true; }
  bool TakesData(uint32_t action) const override { return action == spDataCycle || action == spPacket; }

  void Opening(const TShowParamRecord&) override {
    Locked([] { Decay = &WindowDecayView(); });
  }
  void Closing() override {
    Locked([] {
      if (Decay == nullptr) return;  // no window: a recording goes on
      Decay = nullptr;
      StopRecording();
    });
  }
  void Starting() override { Locked(StopRecording); }
  void Stopping() override { Locked(StopRecording); }
  void Data(uint32_t action, const ActionCall& call) override {
    if (action == spDataCycle)
      Locked([&] { TakeState(call.HostState); });
    else
      Locked([&] { TakePacket(call.DataBlock, call.Rec.Flag, call.Rec.Value); });
  }

  void Open(const TShowParamRecord& rec, const Mark& mark) override { OpenWindow(rec.Param, mark); }
  void Close() override { CloseWindow(); }
  void Start(const Mark& mark) override { Locked([&] { StartRecording(mark); }); }
};

OmbrixActions Actions;

}  // namespace

extern "C" QZ_EXPORT int32_t QZ_STDCALL SHOWPARAM(void* HostState, void* DataBlock, int32_t, int32_t Spare4,
                                                  TShowParamRecord* ControlRec) {
  return RunShowParam(ControlRec,
                      [&](uint32_t action) { Actions.Answer(action, {HostState, DataBlock, Spare4, *ControlRec}); });
}
