#pragma once
// The host stand-in: one loaded plug-in, the host's state record and data
// block, and a scenario played line by line.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Module.h"
#include "ShowParam.h"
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
  int32_t Call(int32_t action, const std::vector<std::string>& args);
  bool Click(const std::string& target);
  bool UserInput(const std::string& cmd, const std::vector<std::string>& args);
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
  std::deque<int> answers_;
  // How the coming modal runs end: "ok", "cancel", or lines to play inside.
  struct ModalPlan {
    std::string kind;
    std::vector<std::string> lines;
  };
  std::deque<ModalPlan> modalPlans_;
  ModalPlan* collecting_ = nullptr;
};

}  // namespace plughost
