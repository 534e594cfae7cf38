// A start that the host's end of the recording overtook: its window step
// (the header dialog, the data file) still waited for the user-interface
// thread when a stop, a close that ends the recording or another start
// came. It shows no dialog and makes no file: the host folder ends as if
// the start had never come, the next start's file taking the first number.
// A close that leaves the recording running (Morvel's) overtakes nothing:
// its start ends as one whose dialog was answered before the close.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "PluginHost.h"
#include "RecordingPlugins.h"
#include "WorkerThread.h"
#include "ui/Busy.h"
#include "ui/Form.h"

namespace {

struct Recorder {
  const char* name;
  RecordingPlugin plugin;
  bool closeEndsRecording;
};

const Recorder kRecorders[] = {
    {"Tarvex", RecordingPlugin::Tarvex(TARVEX_PATH), true},
    {"Morvel", RecordingPlugin::Morvel(MORVEL_PATH), false},
    {"Ombrix", RecordingPlugin::Ombrix(OMBRIX_PATH), true},
};

void PrintTo(const Recorder& r, std::ostream* os) { *os << r.name; }

// Where the start's window step waits when the end comes.
enum class Waits {
  // Started on the user-interface thread inside a handler (a host timer in
  // one of the plug-in's loops); ended on that thread once it returned.
  BehindTheUiThread,
  // Started and ended from the host's worker before that thread pumps.
  ForThePump,
};
enum class Ends { Stop, Close, Start };
using Case = std::tuple<Recorder, Waits, Ends>;

std::string Name(const testing::TestParamInfo<Case>& info) {
  const auto& [recorder, waits, ends] = info.param;
  const char* end = ends == Ends::Stop ? "Stop" : ends == Ends::Close ? "Close" : "Start";
  return std::string(recorder.name) + (waits == Waits::ForThePump ? "Worker" : "UiThread") + end;
}

// The first start, made as the row says, and what it is played against.
enum class FirstStart { Overtaken, AnsweredBeforeTheEnd, None };

struct Outcome {
  int dialogs = 0;  // header dialogs from the first start to the end's pump
  Folder afterEnd;  // the data files then
  Folder atEnd;     // and after the next recording
};

class OvertakenStart : public testing::TestWithParam<Case> {
 protected:
  bool Overtaken() const {
    const auto& [recorder, waits, ends] = GetParam();
    return ends != Ends::Close || recorder.closeEndsRecording;
  }

  // Opened; the first start and the end; the user-interface thread pumps.
  // Then the next recording: opened again after a close, started unless
  // the end was a start, two data calls, stopped, closed.
  Outcome Play(FirstStart first) {
    const auto& [recorder, waits, ends] = GetParam();
    const RecordingPlugin& plugin = recorder.plugin;
    PluginHost host;
    plugin.prepare(host.Dir());
    PluginLibrary lib(plugin.path);
    int dialogs = 0;
    host.driver.Modal = [&](ui::Form& dialog) {
      ++dialogs;
      ui::headless::AcceptModal(dialog);
    };
    OpenAndPump(lib);
    dialogs = 0;  // Ombrix's header dialog at the opening

    const int32_t end = ends == Ends::Stop ? spStopRecording : ends == Ends::Close ? spClose : spStartRecording;
    auto start = [&] {
      if (first == FirstStart::None) return;
      if (waits == Waits::ForThePump) {
        OnWorker([&] { lib.Call(spStartRecording); });
        return;
      }
      const ui::BusyScope handler;
      lib.Call(spStartRecording);
    };
    auto finish = [&] {
      if (waits == Waits::ForThePump)
        OnWorker([&] { lib.Call(end); });
      else
        lib.Call(end);
    };
    start();
    if (first == FirstStart::AnsweredBeforeTheEnd) ui::headless::ProcessPending();
    finish();
    ui::headless::ProcessPending();
    Outcome out{dialogs, plugin.Recorded(host.Dir()), {}};

    if (ends == Ends::Close) OpenAndPump(lib);
    if (ends != Ends::Start) lib.Call(spStartRecording);
    ui::headless::ProcessPending();
    plugin.data(lib, 1);
    plugin.data(lib, 2);
    lib.Call(spStopRecording);
    lib.Call(spClose);
    ui::headless::ProcessPending();
    out.atEnd = plugin.Recorded(host.Dir());
    EXPECT_TRUE(lib.Unload());
    return out;
  }
};

TEST_P(OvertakenStart, ShowsNoDialogAndMakesNoFile) {
  const Outcome expected = Play(Overtaken() ? FirstStart::None : FirstStart::AnsweredBeforeTheEnd);
  ASSERT_FALSE(expected.atEnd.empty());
  const Outcome out = Play(FirstStart::Overtaken);
  EXPECT_EQ(out.dialogs, expected.dialogs) << "header dialogs shown by the end's pump";
  EXPECT_EQ(out.afterEnd, expected.afterEnd) << "the data files once the end was made";
  EXPECT_EQ(out.atEnd, expected.atEnd) << "the data files after the next recording";
}

INSTANTIATE_TEST_SUITE_P(Plugins, OvertakenStart,
                         testing::Combine(testing::ValuesIn(kRecorders),
                                          testing::Values(Waits::BehindTheUiThread, Waits::ForThePump),
                                          testing::Values(Ends::Stop, Ends::Close, Ends::Start)),
                         Name);

}  // namespace
