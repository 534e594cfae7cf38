#include "RawRecording.h"

#include <string>

#include "uFMorvel.h"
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

void StartRawRecording() {
  if (FormPim != nullptr && FormPim->TestViewOn()) {
    FormPim->ShowCharts();
    FormPim->N6.SetEnabled(false);
  }
  if (RecordingOn) StopRawRecording();
  const std::string name = AskSaveFileName();
  if (name.empty() || !SaveFile.Create(name)) return;
  RecordingOn = true;
  // The recording runs even when its header text cannot be written.
  sys::WriteWholeFile(name + ".txt", HeaderBytes.data(), HeaderBytes.size());
}

void StopRawRecording() {
  if (FormPim != nullptr) FormPim->N6.SetEnabled(true);
  if (!RecordingOn) return;
  SaveFile.Close();
  RecordingOn = false;
}

void AppendRawRecord(int32_t Depth, const unsigned char* Block) {
  if (!RecordingOn) return;
  unsigned char depth[4];
  const auto d = static_cast<uint32_t>(Depth);
  for (int i = 0; i < 4; ++i) depth[i] = static_cast<unsigned char>(d >> (8 * i));
  SaveFile.Write(depth, sizeof depth);
  SaveFile.Write(Block, kRawBlockBytes);
  SaveFile.Write(depth, 1);
}
