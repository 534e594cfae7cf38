// The host calling in from inside a plug-in's own message loop (a question
// the plug-in asks, its header dialog): the host's timers and its worker go
// on meanwhile. A window action that comes then waits until the loop and
// the handler around it have returned, and runs after it in order; the
// plug-in never goes on with a window freed under it (AddressSanitizer
// watches the ASan build of this test).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PluginHost.h"
#include "WorkerThread.h"
#include "ui/Form.h"
#include "ui/Screen.h"
#include "ui/headless/Session.h"

namespace {

void* QZ_HOSTCALL NoHostFunction(const char*) { return nullptr; }

// The loop the plug-in runs, and how a host gets it there.
enum class Loop { EmissionQuestion, HeaderAtOpen, HeaderAtStart };
// What arrives while it runs.
enum class Arrives { CloseOnUiThread, SameCallAgain, CloseFromWorker };

struct Case {
  const char* name;
  const char* plugin;
  const char* window;  // the plug-in's main form
  Loop loop;
  Arrives arrives;
};

std::string Name(const testing::TestParamInfo<Case>& info) { return info.param.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class NestedCalls : public PluginHostTest, public testing::WithParamInterface<Case> {
 protected:
  void SetUp() override { lib_ = std::make_unique<PluginLibrary>(GetParam().plugin); }
  void TearDown() override {
    driver.Modal = nullptr;
    driver.Answer = nullptr;
    lib_->Call(spClose);
    ui::headless::ProcessPending();
    EXPECT_TRUE(lib_->Unload());
  }

  int32_t Call(int32_t action) {
    TShowParamRecord rec{};
    rec.Action = action;
    rec.Resolver = &NoHostFunction;
    return lib_->ShowParam(nullptr, nullptr, 0, 0, &rec);
  }

  // The call that brings the plug-in into its loop; for the question, the
  // call that opened the window the question is asked in.
  int32_t Entry() const { return GetParam().loop == Loop::HeaderAtStart ? spStartRecording : spOpen; }

  void EnterLoop() {
    const Case& c = GetParam();
    if (c.loop != Loop::EmissionQuestion) {
      Call(Entry());
      return;
    }
    Call(spOpen);
    ui::Form* form = ui::Screen::FindForm(c.window);
    ASSERT_NE(form, nullptr);
    auto& session = ui::headless::ModuleSession();
    ASSERT_EQ(session.Click(*form->FindComponent("N4")), ui::headless::Session::Input::Done);
    ASSERT_EQ(session.Click(*form->FindComponent("N5")), ui::headless::Session::Input::Done);
  }

  // Inside the loop: the host's call, then the user's answer.
  void Arrive() {
    switch (GetParam().arrives) {
      case Arrives::CloseOnUiThread: Call(spClose); break;
      case Arrives::SameCallAgain: Call(Entry()); break;
      case Arrives::CloseFromWorker:
        OnWorker([&] { Call(spClose); });
        break;
    }
    // The loop's own pumping: what came is not to run inside it.
    ui::headless::ProcessPending();
    events.push_back("answered");
  }

  std::unique_ptr<PluginLibrary> lib_;
  std::vector<std::string> events;
};

TEST_P(NestedCalls, WindowActionsWaitForTheLoopAndRunAfterItInOrder) {
  const Case& c = GetParam();
  if (c.loop == Loop::HeaderAtStart) Call(spOpen);
  int loops = 0;
  auto inside = [&] {
    const bool first = loops++ == 0;
    events.push_back(first ? "loop" : "loop again");
    if (first) Arrive();
  };
  const bool question = c.loop == Loop::EmissionQuestion;
  // Only the question is the loop here; a header dialog's messages (a
  // folder that cannot be made) are answered and pass.
  driver.Answer = [&](const ui::MessageRequest&) {
    if (question) inside();
    return question ? ui::mrNo : ui::mrOk;
  };
  driver.Modal = [&](ui::Form& dialog) {
    inside();
    ui::headless::AcceptModal(dialog);
  };
  EnterLoop();
  ui::headless::ProcessPending();

  const bool again = c.arrives == Arrives::SameCallAgain;
  std::vector<std::string> expected{"loop", "answered"};
  if (again && !question) expected.push_back("loop again");
  EXPECT_EQ(events, expected);
  ui::Form* window = ui::Screen::FindForm(c.window);
  if (again) {
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Visible());
  } else {
    EXPECT_EQ(window, nullptr);
  }
}

// clang-format off
const Case kCases[] = {
    {"TarvexQuestionCloseOnUiThread", TARVEX_PATH, "FormPim", Loop::EmissionQuestion, Arrives::CloseOnUiThread},
    {"TarvexQuestionOpenAgain", TARVEX_PATH, "FormPim", Loop::EmissionQuestion, Arrives::SameCallAgain},
    {"TarvexQuestionCloseFromWorker", TARVEX_PATH, "FormPim", Loop::EmissionQuestion, Arrives::CloseFromWorker},
    {"TarvexHeaderAtStartCloseOnUiThread", TARVEX_PATH, "FormPim", Loop::HeaderAtStart, Arrives::CloseOnUiThread},
    {"TarvexHeaderAtStartStartAgain", TARVEX_PATH, "FormPim", Loop::HeaderAtStart, Arrives::SameCallAgain},
    {"TarvexHeaderAtStartCloseFromWorker", TARVEX_PATH, "FormPim", Loop::HeaderAtStart, Arrives::CloseFromWorker},
    {"MorvelHeaderAtStartCloseOnUiThread", MORVEL_PATH, "frmDecay", Loop::HeaderAtStart, Arrives::CloseOnUiThread},
    {"MorvelHeaderAtStartStartAgain", MORVEL_PATH, "frmDecay", Loop::HeaderAtStart, Arrives::SameCallAgain},
    {"MorvelHeaderAtStartCloseFromWorker", MORVEL_PATH, "frmDecay", Loop::HeaderAtStart, Arrives::CloseFromWorker},
    {"OmbrixHeaderAtOpenCloseOnUiThread", OMBRIX_PATH, "Spectr_frm", Loop::HeaderAtOpen, Arrives::CloseOnUiThread},
    {"OmbrixHeaderAtOpenOpenAgain", OMBRIX_PATH, "Spectr_frm", Loop::HeaderAtOpen, Arrives::SameCallAgain},
    {"OmbrixHeaderAtOpenCloseFromWorker", OMBRIX_PATH, "Spectr_frm", Loop::HeaderAtOpen, Arrives::CloseFromWorker},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Plugins, NestedCalls, testing::ValuesIn(kCases), Name);

}  // namespace
