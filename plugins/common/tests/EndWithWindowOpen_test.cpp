// A recording host closed with a plug-in's window up must end cleanly:
// the window is freed during the process exit, after the host's main.
#include <gtest/gtest.h>

#include "PluginLibrary.h"

TEST(HostExit, EndingWithTheWindowOpenExitsWithCodeZero) {
  for (const char* plugin : {MORVEL_PATH, TARVEX_PATH, OMBRIX_PATH, DORRA_PATH}) {
    SCOPED_TRACE(plugin);
    TempDir host;
    int status = -1;
    const std::string out =
        RunProgram(std::string("'") + END_WITH_WINDOW_OPEN + "' '" + plugin + "' '" + host.path() + "'", &status);
    EXPECT_EQ(status, 0) << out;
  }
}
