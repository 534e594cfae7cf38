#pragma once
// The host stand-in: one loaded plug-in, the host's state record and data
// block, and a scenario played line by line.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Module.h"
#include "ShowParam.h"
#include "WindowDriver.h"
#include "Worker.h"
#include "sys/Clock.h"
#include "ui/headless/Driver.h"

namespace plughost {

class Host {
 public:
  Host(std::string pluginPath, std::FILE* out);
  ~Host();

  bool Load();
  void Unload();
  // One scenario line; false (with a message) when it cannot be played.
  bool Run(const std::string& line);

 private:
  // What the call printed on the worker, to be printed at the line's end.
  std::string Call(int32_t action, const std::vector<std::string>& args);
  // A call made on the worker thread while this thread waits: with its
  // message loop running, or, when busy, without. What it printed there.
  std::string OnWorker(const std::function<void()>& call);
  void StartOnWorker(std::function<void()> call);
  std::string AwaitWorker();
  // The host's own work in its Calvor callback, as the scenario planned it.
  bool PlanCalvor(const std::vector<std::string>& args);
  void InCalvor();
  bool Click(const std::string& target);
  bool UserInput(const std::string& cmd, const std::vector<std::string>& args);
  // A line for the headless session (or, natively, one it cannot play).
  bool SessionLine(const std::string& cmd, std::vector<std::string>& args);
  bool Play(const std::string& line);
  // The plug-in's widgets, dialogs, settings and clock.
  ui::headless::Session& Widgets() { return *module_.Session(); }
  void Attach(ui::headless::Session& s);

  std::string path_;
  std::FILE* out_;
  PluginModule module_;
  decltype(&SHOWPARAM) showParam_ = nullptr;
  // Set by the scenario, and again in every library loaded after.
  std::optional<char> decimal_;
  std::optional<sys::DateTime> clock_;
  THostState state_{};
  std::vector<uint32_t> block_;
  ui::headless::FunctionDriver driver_;
  Plans plans_;
  std::vector<std::string>* collecting_ = nullptr;  // the lines of a "do" plan being read
  // The real windows of a plug-in without a headless session.
  std::unique_ptr<WindowDriver> native_;
  // The host's calls go to the worker while there is one.
  std::unique_ptr<Worker> worker_;
  bool busy_ = false;  // this thread runs no message loop meanwhile
  std::string workerPrinted_;  // by the call on the worker, taken once it ended
  // The next SendParam of Calvor: the host's worker starts unloading the
  // library as it comes, it asks the loader `loaderAtMs` in, and it returns
  // `slowMs` after it came.
  struct CalvorPlan {
    bool unload = false;
    int loaderAtMs = -1;
    int slowMs = 0;
  };
  std::optional<CalvorPlan> calvor_;
  bool workerUnloads_ = false;  // started from the callback, awaited at the line's end
  const std::thread::id uiThread_ = std::this_thread::get_id();
};

}  // namespace plughost
