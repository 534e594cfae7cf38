/*
 * Gives each test fixed process-wide settings and restores them afterwards; ProcessSettings puts
 * back the saved regional settings.
 */
#include "PluginHost.h"

#include "sys/Clock.h"

ProcessSettings::ProcessSettings() : formats_(sys::Formats()) {}

ProcessSettings::~ProcessSettings() {
  sys::Formats() = formats_;
  sys::SetClock({});
  ui::headless::SetDialogDriver(nullptr);
}

// saved_ is built before this body runs, so it holds the settings being replaced.
PluginHost::PluginHost() : folder_(dir_.path()) {
  sys::Formats() = sys::FormatSettings{};
  sys::SetClock([] { return sys::DateTime{2026, 3, 5, 7, 8, 9}; });
  ui::headless::SetDialogDriver(&driver);
}
