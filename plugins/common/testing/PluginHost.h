#pragma once
// The host side every plug-in test runs in. The system and widget layers
// keep process-wide settings (the user's regional settings, the clock, the
// dialog driver, the host folder); what one test changes of them must not
// reach the next.
#include <gtest/gtest.h>

#include <string>

#include "PluginLibrary.h"
#include "sys/FormatSettings.h"
#include "ui/headless/Driver.h"

// A snapshot of the regional settings, put back at its end. The clock and
// the dialog driver cannot be read back: they return to the system clock
// and no driver, which is how every test finds them.
class ProcessSettings {
 public:
  ProcessSettings();
  ~ProcessSettings();
  ProcessSettings(const ProcessSettings&) = delete;
  ProcessSettings& operator=(const ProcessSettings&) = delete;

 private:
  sys::FormatSettings formats_;
};

// A fresh temporary host folder that the plug-ins see, a dialog driver that
// keeps the messages it was shown, the default regional settings and a
// fixed clock (5 March 2026, 07:08:09). Everything is as before at its end,
// the host folder included.
class PluginHost {
 public:
  PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  const std::string& Dir() const { return dir_.path(); }

  ui::headless::FunctionDriver driver;

 private:
  ProcessSettings saved_;
  TempDir dir_;
  HostFolderOverride folder_;
};

// The same for a gtest fixture.
class PluginHostTest : public ::testing::Test {
 protected:
  PluginHost host;
  ui::headless::FunctionDriver& driver = host.driver;
};
