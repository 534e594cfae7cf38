// What the scenario files cannot show: a plug-in that does not load.
#include <gtest/gtest.h>

#include "PluginLibrary.h"

namespace {

TEST(Plughost, APluginThatDoesNotLoadEndsTheRun) {
  TempDir tmp;
  int status = -1;
  std::string out = RunPlughost(PLUGHOST_PATH, tmp.path() + "/none.so", tmp.path(), "open\n", &status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.find("load failed"), std::string::npos);
}

}  // namespace
