#include "RecordingPlugins.h"

#include <filesystem>
#include <fstream>

#include "sys/AnsiText.h"
#include "ui/headless/Driver.h"

namespace {

namespace fs = std::filesystem;

void* QZ_HOSTCALL NoHostFunction(const char*) { return nullptr; }

void NothingToPrepare(const std::string&) {}
std::string AsRecorded(const std::string&, std::string bytes) { return bytes; }

// The ten header lines and the save-file row: a recording has a name.
void TarvexIni(const std::string& dir) {
  std::ofstream(dir + "/Tarvex.ini", std::ios::binary)
      << sys::ToAnsi("F=1\r\nA=1\r\nP=1\r\nW=1\r\nT=1\r\nN=1\r\nD=1\r\nM=1\r\nO=1\r\nR=1\r\nФайл сохранения=\r\n");
}

void TarvexBlock(PluginLibrary& lib, int n) {
  HostBlock block;
  for (uint32_t k = 0; k < 8; ++k) block.words[9 * k] = k << 12;
  block.words[1] = static_cast<uint32_t>(n);
  block.words[127] = static_cast<uint32_t>(n);
  THostState state{};
  state.Depth = 100 * n;
  lib.Call(spDataCycle, 0, &state, block.data());
}

// A .lab header's depths are where the tool was when the file was made: a
// start whose dialog was up across data calls makes it further on.
std::string MorvelRecorded(const std::string& path, std::string bytes) {
  if (path.ends_with(".lab") && bytes.size() >= 111) bytes.replace(103, 8, 8, '\0');
  return bytes;
}

// Each frame 10 cm above the one before closes an interval: one record.
void MorvelFrame(PluginLibrary& lib, int n) {
  HostBlock block;
  block.words[1] = static_cast<uint32_t>(n);
  block.words[255] = static_cast<uint32_t>(n);
  THostState state{};
  state.Depth = 5000 - 10 * n;
  lib.Call(spDataCycle, 0, &state, block.data());
}

void OmbrixPacket(PluginLibrary& lib, int n) {
  HostBlock block(1030);
  block.words[0] = static_cast<uint32_t>(n);
  TShowParamRecord rec{};
  rec.Action = spPacket;
  rec.Flag = 1;
  rec.Value = n;
  lib.ShowParam(nullptr, block.data(), 0, 0, &rec);
}

}  // namespace

Folder Snapshot(const std::string& dir) {
  Folder files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::string bytes = ReadFile(e.path().string());
    for (size_t at = bytes.find(dir); at != std::string::npos; at = bytes.find(dir, at)) bytes.replace(at, dir.size(), "HOST");
    files[fs::relative(e.path(), dir).string()] = bytes;
  }
  return files;
}

RecordingPlugin RecordingPlugin::Tarvex(const char* path) { return {path, "FormPim", TarvexIni, TarvexBlock, AsRecorded}; }
RecordingPlugin RecordingPlugin::Morvel(const char* path) {
  return {path, "frmDecay", NothingToPrepare, MorvelFrame, MorvelRecorded};
}
RecordingPlugin RecordingPlugin::Ombrix(const char* path) {
  return {path, "Spectr_frm", NothingToPrepare, OmbrixPacket, AsRecorded};
}

// Settings files are not the recording: a header dialog writes its list
// back as it read it.
Folder RecordingPlugin::Recorded(const std::string& dir) const {
  Folder files;
  for (auto& [file, bytes] : Snapshot(dir))
    if (!file.ends_with(".ini")) files[file] = recorded(file, std::move(bytes));
  return files;
}

void OpenAndPump(PluginLibrary& lib) {
  TShowParamRecord rec{};
  rec.Action = spOpen;
  rec.Resolver = &NoHostFunction;
  lib.ShowParam(nullptr, nullptr, 0, 0, &rec);
  ui::headless::ProcessPending();
}
