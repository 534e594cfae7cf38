#pragma once
// The three recording plug-ins as the host drives them in tests of the
// recording's start and end, and what a host folder holds after.
#include <functional>
#include <map>
#include <string>

#include "PluginLibrary.h"

// What a host folder holds: each file's path under it and its bytes, the
// folder's own path (settings name it) written as "HOST".
using Folder = std::map<std::string, std::string>;
Folder Snapshot(const std::string& dir);

// `data(n)` is the n-th data call, one that is recorded while a recording
// runs. `recorded` leaves out of a file what it takes from the moment it is
// made rather than from what was recorded.
struct RecordingPlugin {
  const char* path;
  const char* window;  // the main form
  std::function<void(const std::string& dir)> prepare;
  std::function<void(PluginLibrary&, int n)> data;
  std::function<std::string(const std::string& path, std::string bytes)> recorded;

  static RecordingPlugin Tarvex(const char* path);
  static RecordingPlugin Morvel(const char* path);
  static RecordingPlugin Ombrix(const char* path);

  // The host folder's files as recorded, settings files left out.
  Folder Recorded(const std::string& dir) const;
};

// spOpen with a resolver that knows no host function; then the
// user-interface thread pumps.
void OpenAndPump(PluginLibrary& lib);
