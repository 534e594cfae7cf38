#pragma once
// A built plug-in loaded the way the host loads it, for tests.
#include <cstdint>
#include <string>
#include <vector>

#include "ShowParam.h"

class PluginLibrary {
 public:
  explicit PluginLibrary(const std::string& path);  // throws when it cannot load
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  int32_t ShowParam(void* HostState, void* DataBlock, int32_t Spare3, int32_t Spare4, TShowParamRecord* ControlRec) {
    return fn_(HostState, DataBlock, Spare3, Spare4, ControlRec);
  }
  // One call with a control record of the given action and Param.
  int32_t Call(int32_t action, int32_t param = 0, void* HostState = nullptr, void* DataBlock = nullptr);
  // Unloads now; false when the library stays mapped (its state would leak
  // into the next load).
  bool Unload();
  // Leaves the library loaded past this object, as a host that ends
  // without unloading it does.
  void KeepLoaded();

  static bool IsLoaded(const std::string& path);

 private:
  std::string path_;
  void* handle_ = nullptr;
  decltype(&SHOWPARAM) fn_ = nullptr;
};

// A host data block of 32-bit words, zeroed.
struct HostBlock {
  explicit HostBlock(size_t words = 50000) : words(words, 0) {}
  std::vector<uint32_t> words;
  void* data() { return words.data(); }
};

// A fresh folder under the temporary directory, removed with everything in
// it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Points the plug-ins' host folder at `dir` for the life of the object.
class HostFolderOverride {
 public:
  explicit HostFolderOverride(const std::string& dir);
  ~HostFolderOverride();

 private:
  std::string old_;
  bool had_ = false;
};

std::string ReadFile(const std::string& path);

// Runs a shell command; returns what it printed (standard error included)
// and sets `status` to its exit status (-1 when it did not exit normally).
std::string RunProgram(const std::string& command, int* status = nullptr);

// Plays `script` with the host stand-in on `plugin`, the host folder being
// `hostDir`; returns what it printed (standard error included) and sets
// `status` to its exit status.
std::string RunPlughost(const std::string& plughost, const std::string& plugin, const std::string& hostDir,
                        const std::string& script, int* status = nullptr);
