#include "RawRecording.h"

#include <cstring>
#include <string>

#include "uHdr.h"

namespace {

const char* const kSaveFileKey = "Файл сохранения";

// Runs the header dialog and frees it; how it was closed is not looked at.
// Returns the data file name it holds at the end.
std::string AskSaveFileName() {
  TFormHdr& dialog = FormHdr.Ensure();
  const auto freeDialog = FormHdr.FreeAtScopeEnd();
  dialog.ShowModal();
  return dialog.ValueListEditor1.Values(kSaveFileKey);
}

}  // namespace

void EndRecordingForStart() {
  if (Gate != nullptr && TestViewOn) {
    TestViewOn = false;
    Gate->LockTestView();
  }
  if (RecordingOn) StopRawRecording();
}

void StartRawRecording(const HostActions::Mark& start) {
  const std::string name = AskSaveFileName();
  const std::lock_guard<std::mutex> lock(TarvexLock);
  if (name.empty() || !SaveFile.Create(name)) return;
  RecordingOn = true;
  // The recording runs even when its header text cannot be written.
  sys::WriteWholeFile(name + ".txt", HeaderBytes.data(), HeaderBytes.size());
  if (start.RecordingEndedSince()) StopRawRecording();
}

void StopRawRecording() {
  if (Gate != nullptr) Gate->UnlockTestView();
  if (!RecordingOn) return;
  SaveFile.Close();
  RecordingOn = false;
}

void AppendRawRecord(int32_t Depth, const unsigned char* Block) {
  if (!RecordingOn) return;
  unsigned char record[kRawRecordBytes];
  const auto d = static_cast<uint32_t>(Depth);
  for (int i = 0; i < 4; ++i) record[i] = static_cast<unsigned char>(d >> (8 * i));
  std::memcpy(record + 4, Block, kRawBlockBytes);
  record[kRawRecordBytes - 1] = record[0];
  // Whole or not at all: a record cut short by a full disk would shift
  // every later one. The failure itself is not reported.
  SaveFile.Append(record, sizeof record);
}
