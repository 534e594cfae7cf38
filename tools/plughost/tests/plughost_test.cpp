#include <gtest/gtest.h>

#include "PluginLibrary.h"

namespace {

std::string Play(const std::string& script, int* status = nullptr) {
  TempDir tmp;
  return RunPlughost(PLUGHOST_PATH, PROBE_PATH, tmp.path(), script, status);
}

void ExpectInOrder(const std::string& out, std::initializer_list<const char*> parts) {
  size_t at = 0;
  for (const char* p : parts) {
    size_t found = out.find(p, at);
    ASSERT_NE(found, std::string::npos) << "missing after " << at << ": " << p << "\n" << out;
    at = found + std::string(p).size();
  }
}

TEST(Plughost, CallsReturnValuesAndResultWords) {
  int status = -1;
  std::string out = Play(
      "depth 1234\n"
      "cycle\n"
      "show word 3\n"
      "call 0 norec\n"
      "call -1\n"
      "cycle nostate\n",
      &status);
  EXPECT_EQ(status, 0) << out;
  ExpectInOrder(out, {"loaded\n", "SHOWPARAM 5 -> -1\n", "word 3 = 1234\n", "SHOWPARAM 0 -> 0\n",
                      "SHOWPARAM -1 -> -1\n", "SHOWPARAM 5 -> -1\n"});
}

TEST(Plughost, HostFunctionsWindowsAndTimers) {
  std::string out = Play(
      "open 0x20A8\n"
      "click frmProbe.btnSend\n"
      "tick 2500\n"
      "show form frmProbe\n"
      "close\n"
      "show forms\n");
  ExpectInOrder(out, {"resolve Hx_SendModuleBData -> found\n", "resolve Nothing_Such -> nil\n",
                      "Hx_SendModuleBData B2 A8 20\n", "tick 2500: 2 fired\n", "form frmProbe \"Проба\"",
                      "lblTicks \"ticks=2\"", "forms: 0\n"});
}

TEST(Plughost, ModalRunsAndMessageBoxesFollowTheScenario) {
  std::string out = Play(
      "start\n"
      "show word 0\n"
      "modal cancel\n"
      "start\n"
      "show word 0\n"
      "modal do\n"
      "  select dlgProbe.vle 1 2\n"
      "  edit dlgProbe.vle 12345\n"
      "  click dlgProbe.btnOK\n"
      "end\n"
      "start\n"
      "show word 0\n"
      "compute\n"
      "answer no\n"
      "compute\n"
      "show word 2\n");
  ExpectInOrder(out, {"modal dlgProbe \"Шапка\" ok\n", "word 0 = 101\n", "modal dlgProbe \"Шапка\" cancel\n",
                      "word 0 = 201\n", "modal dlgProbe \"Шапка\" do\n", "select dlgProbe.vle\n",
                      "edit dlgProbe.vle\n", "click dlgProbe.btnOK\n", "word 0 = 105\n",
                      "message \"Дальше?\" -> 6\n", "message \"Дальше?\" -> 7\n", "word 2 = 7\n"});
}

TEST(Plughost, LinesThatCannotBePlayedAreReported) {
  int status = -1;
  std::string out = Play("frobnicate\nclick nowhere.btn\nword 60000 1\n", &status);
  EXPECT_EQ(status, 1);
  ExpectInOrder(out, {"cannot play: frobnicate\n", "cannot play: click nowhere.btn\n", "cannot play: word 60000 1\n"});
}

TEST(Plughost, APluginThatDoesNotLoadEndsTheRun) {
  TempDir tmp;
  int status = -1;
  std::string out = RunPlughost(PLUGHOST_PATH, tmp.path() + "/none.so", tmp.path(), "open\n", &status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.find("load failed"), std::string::npos);
}

}  // namespace
