// A stop is a stop: what the host's stop (or a close, which ends the
// recording or what is taken for it) changes of the recording is done
// before its call returns, whatever loop of the plug-in's is up (a
// question, a header dialog) and whichever thread it comes from. The data
// calls made after it are not recorded: the host folder ends as the same
// calls leave it with no loop up, and the file in progress is finished
// while the loop is still up.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "PluginHost.h"
#include "RecordingPlugins.h"
#include "WorkerThread.h"
#include "ui/Form.h"
#include "ui/Screen.h"
#include "ui/headless/Session.h"

namespace {

const RecordingPlugin kTarvex = RecordingPlugin::Tarvex(TARVEX_PATH);
const RecordingPlugin kMorvel = RecordingPlugin::Morvel(MORVEL_PATH);
const RecordingPlugin kOmbrix = RecordingPlugin::Ombrix(OMBRIX_PATH);

// The loop the stop meets, and how the host gets the plug-in there while a
// recording runs.
enum class Loop {
  EmissionQuestion,  // the operator chose "Работа с излучением"
  HeaderAtStart,     // the host starts a second recording
  HeaderAtOpen,      // the host opens the window again
};
enum class From { UiThread, Worker };
enum class Ends { Stop, Close };

struct Loops {
  const char* name;
  const RecordingPlugin* plugin;
  Loop loop;
};
using Case = std::tuple<Loops, From, Ends>;

std::string Name(const testing::TestParamInfo<Case>& info) {
  const auto& [loops, from, ends] = info.param;
  return std::string(loops.name) + (from == From::Worker ? "Worker" : "UiThread") +
         (ends == Ends::Close ? "Close" : "Stop");
}

struct Outcome {
  Folder whileUp;  // the recording in progress, as the stop left it
  Folder atEnd;    // the data files at the end
};

class StopInsideLoops : public testing::TestWithParam<Case> {
 protected:
  // The recording: opened, started, one data call recorded; then the loop,
  // and the host's stop with two data calls after it, made inside the loop
  // or, with no loop, after it was answered; one more data call after the
  // loop (a start whose dialog the stop met records nothing either).
  Outcome Play(bool insideLoop) {
    const auto& [c, from, ends] = GetParam();
    PluginHost host;
    c.plugin->prepare(host.Dir());
    PluginLibrary lib(c.plugin->path);
    Outcome out;
    Folder before;
    auto recorded = [&] { return c.plugin->Recorded(host.Dir()); };
    auto stopAndFeed = [&] {
      lib.Call(ends == Ends::Close ? spClose : spStopRecording);
      c.plugin->data(lib, 2);
      c.plugin->data(lib, 3);
      for (const auto& [path, bytes] : recorded())
        if (before.count(path) != 0) out.whileUp[path] = bytes;
    };
    auto inside = [&] {
      if (!insideLoop) return;
      if (from == From::Worker)
        OnWorker(stopAndFeed);
      else
        stopAndFeed();
    };
    bool looping = false;  // only the loop under test plays the calls
    host.driver.Modal = [&](ui::Form& dialog) {
      if (looping) inside();
      ui::headless::AcceptModal(dialog);
    };
    host.driver.Answer = [&](const ui::MessageRequest&) {
      if (looping) inside();
      return ui::mrNo;
    };

    OpenAndPump(lib);
    lib.Call(spStartRecording);
    ui::headless::ProcessPending();
    c.plugin->data(lib, 1);
    before = Snapshot(host.Dir());

    looping = true;
    EnterLoop(lib);
    looping = false;
    ui::headless::ProcessPending();
    if (!insideLoop) stopAndFeed();
    c.plugin->data(lib, 4);

    lib.Call(spClose);
    ui::headless::ProcessPending();
    out.atEnd = recorded();
    EXPECT_TRUE(lib.Unload());
    return out;
  }

  void EnterLoop(PluginLibrary& lib) {
    const Loops& c = std::get<Loops>(GetParam());
    switch (c.loop) {
      case Loop::EmissionQuestion: {
        ui::Form* form = ui::Screen::FindForm(c.plugin->window);
        ASSERT_NE(form, nullptr);
        auto& session = ui::headless::ModuleSession();
        ASSERT_EQ(session.Click(*form->FindComponent("N4")), ui::headless::Session::Input::Done);
        ASSERT_EQ(session.Click(*form->FindComponent("N5")), ui::headless::Session::Input::Done);
        break;
      }
      case Loop::HeaderAtStart: lib.Call(spStartRecording); break;
      case Loop::HeaderAtOpen: OpenAndPump(lib); break;
    }
  }
};

TEST_P(StopInsideLoops, NothingIsRecordedAfterTheStopReturns) {
  const Outcome expected = Play(false);
  ASSERT_FALSE(expected.whileUp.empty());
  const Outcome inside = Play(true);
  EXPECT_EQ(inside.whileUp, expected.whileUp) << "the file in progress when the stop returned";
  EXPECT_EQ(inside.atEnd, expected.atEnd) << "the data files at the end";
}

const Loops kLoops[] = {
    {"TarvexQuestion", &kTarvex, Loop::EmissionQuestion},
    {"TarvexHeaderAtStart", &kTarvex, Loop::HeaderAtStart},
    {"MorvelHeaderAtStart", &kMorvel, Loop::HeaderAtStart},
    {"OmbrixHeaderAtOpen", &kOmbrix, Loop::HeaderAtOpen},
};

INSTANTIATE_TEST_SUITE_P(Plugins, StopInsideLoops,
                         testing::Combine(testing::ValuesIn(kLoops), testing::Values(From::UiThread, From::Worker),
                                          testing::Values(Ends::Stop, Ends::Close)),
                         Name);

}  // namespace
