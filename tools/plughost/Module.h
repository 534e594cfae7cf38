#pragma once
// A plug-in library loaded the way the recording host loads it, and the
// headless session of its widgets (ui/headless/Session.h), handed to the
// host as soon as the library offers it: on Windows while it loads, so that
// dialogs of the plug-in's own start already reach the host.
#include <functional>
#include <string>
#include <vector>

#include "ui/headless/Session.h"

namespace plughost {

class PluginModule {
 public:
  using SessionHandler = std::function<void(ui::headless::Session&)>;
  explicit PluginModule(SessionHandler onSession) : onSession_(std::move(onSession)) {}
  ~PluginModule() { Unload(); }
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  // False with `error` set when the library does not load.
  bool Load(const std::string& path, std::string& error);
  void Unload();
  void* Symbol(const char* name) const;
  // The library unloaded last is still in the process: another reference
  // holds it (the library's own, given back once its code has left the
  // user-interface thread).
  bool UnloadedOneStays() const;
  // nullptr when the library offered none.
  ui::headless::Session* Session() const { return session_; }
  // The library offers its session.
  void Offer(ui::headless::Session& s) {
    session_ = &s;
    if (onSession_) onSession_(s);
  }

 private:
  SessionHandler onSession_;
  void* handle_ = nullptr;
  void* unloaded_ = nullptr;  // the last one unloaded
  ui::headless::Session* session_ = nullptr;
};

// Program set-up: arguments as UTF-8, standard output as it is written.
std::vector<std::string> Arguments(int argc, char** argv);
void PrepareOutput();
// Points the plug-ins' host folder at `dir` (PLUGIN_HOST_DIR).
void SetHostFolder(const std::string& dir);
// Ends the process with `code` the way the system's exit does, libraries
// loaded (on Windows from any thread, the others ended first); with
// kFaultStatus instead when the run saw an access violation.
[[noreturn]] void EndProcess(int code);

// What a host's own code may do to the system's loader meanwhile: ask it
// for a module (as much host code does), or hold its lock for `ms`
// milliseconds on a thread of its own (a load that takes long); returns
// once that thread holds it. False where the system has no such lock.
void AskTheLoader();
bool HoldLoaderLock(int ms);

// Access violations raised in the run in a plug-in's image or in memory
// that is not mapped (on Windows, where the system may swallow one raised
// inside a window procedure; elsewhere none are counted: the sanitizers
// see them). Each is reported on standard output as it happens; a run that
// saw one ends with kFaultStatus.
void WatchFaults();
int FaultsSeen();
inline constexpr int kFaultStatus = 4;
// The line and status a run ends with: `status`, or kFaultStatus.
int FinalStatus(int status);

}  // namespace plughost
