// The plug-in tests' host puts back every process-wide setting a test
// changed, so no test sees what an earlier one left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PluginHost.h"
#include "sys/Clock.h"
#include "ui/Dialogs.h"

namespace {

std::string HostFolderVariable() {
  const char* v = std::getenv("PLUGIN_HOST_DIR");
  return v != nullptr ? v : "<unset>";
}

TEST(PluginHost, SetsUpAHostAndPutsEverythingBack) {
  sys::FormatSettings outside;
  outside.DecimalSeparator = '#';
  outside.ShortDateFormat = "yyyy/M/d";
  outside.LongTimeFormat = "hh.nn";
  sys::Formats() = outside;
  setenv("PLUGIN_HOST_DIR", "/outside", 1);
  {
    PluginHost host;
    EXPECT_EQ(sys::Formats().DecimalSeparator, ',');
    EXPECT_EQ(sys::Formats().ShortDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(sys::DateToStr(sys::Now()), "05.03.2026");
    EXPECT_EQ(HostFolderVariable(), host.Dir());
    ui::ShowMessage("kept");
    ASSERT_EQ(host.driver.Messages.size(), 1u);

    // What a test may change.
    sys::Formats().DecimalSeparator = '.';
    sys::Formats().ShortDateFormat = "M/d/yy";
    sys::SetClock([] { return sys::DateTime{1999, 1, 2, 3, 4, 5}; });
    setenv("PLUGIN_HOST_DIR", "/elsewhere", 1);
  }
  EXPECT_EQ(sys::Formats().DecimalSeparator, outside.DecimalSeparator);
  EXPECT_EQ(sys::Formats().ShortDateFormat, outside.ShortDateFormat);
  EXPECT_EQ(sys::Formats().LongTimeFormat, outside.LongTimeFormat);
  EXPECT_NE(sys::Now().Year, 1999) << "the system clock again";
  EXPECT_EQ(HostFolderVariable(), "/outside");
  // No driver: the message goes to standard error and takes its first button.
  EXPECT_EQ(ui::ShowMessageBox("after", "", {ui::mrCancel, ui::mrOk}), ui::mrCancel);

  sys::Formats() = sys::FormatSettings{};
  unsetenv("PLUGIN_HOST_DIR");
}

TEST(ProcessSettings, PutsTheRegionalSettingsBack) {
  {
    ProcessSettings saved;
    sys::Formats().DecimalSeparator = '.';
    sys::Formats().LongTimeFormat = "HH:mm";
  }
  EXPECT_EQ(sys::Formats().DecimalSeparator, sys::FormatSettings{}.DecimalSeparator);
  EXPECT_EQ(sys::Formats().LongTimeFormat, sys::FormatSettings{}.LongTimeFormat);
}

}  // namespace
