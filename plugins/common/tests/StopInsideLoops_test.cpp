// A stop is a stop: what the host's stop (or a close, which ends the
// recording or what is taken for it) changes of the recording is done
// before its call returns, whatever loop of the plug-in's is up (a
// question, a header dialog) and whichever thread it comes from. The data
// calls made after it are not recorded: the host folder ends as the same
// calls leave it with no loop up, and the file in progress is finished
// while the loop is still up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "PluginHost.h"
#include "WorkerThread.h"
#include "sys/AnsiText.h"
#include "ui/Form.h"
#include "ui/Screen.h"
#include "ui/headless/Session.h"

namespace {

namespace fs = std::filesystem;

void* QZ_HOSTCALL NoHostFunction(const char*) { return nullptr; }

// What a host folder holds: each file's path under it and its bytes, the
// folder's own path (settings name it) written as "HOST".
using Folder = std::map<std::string, std::string>;

Folder Snapshot(const std::string& dir) {
  Folder files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::string bytes = ReadFile(e.path().string());
    for (size_t at = bytes.find(dir); at != std::string::npos; at = bytes.find(dir, at)) bytes.replace(at, dir.size(), "HOST");
    files[fs::relative(e.path(), dir).string()] = bytes;
  }
  return files;
}

// A plug-in as the host drives it here; `data(n)` is the n-th data call,
// one that is recorded while a recording runs. `recorded` leaves out of a
// file what it takes from the moment it is made rather than from what was
// recorded.
struct Plugin {
  const char* path;
  const char* window;
  std::function<void(const std::string& dir)> prepare;
  std::function<void(PluginLibrary&, int n)> data;
  std::function<std::string(const std::string& path, std::string bytes)> recorded;
};

void NothingToPrepare(const std::string&) {}
std::string AsRecorded(const std::string&, std::string bytes) { return bytes; }

// The ten header lines and the save-file row: a recording has a name.
void TarvexIni(const std::string& dir) {
  std::ofstream(dir + "/Tarvex.ini", std::ios::binary)
      << sys::ToAnsi("F=1\r\nA=1\r\nP=1\r\nW=1\r\nT=1\r\nN=1\r\nD=1\r\nM=1\r\nO=1\r\nR=1\r\nФайл сохранения=\r\n");
}

void TarvexBlock(PluginLibrary& lib, int n) {
  HostBlock block;
  for (uint32_t k = 0; k < 8; ++k) block.words[9 * k] = k << 12;
  block.words[1] = static_cast<uint32_t>(n);
  block.words[127] = static_cast<uint32_t>(n);
  THostState state{};
  state.Depth = 100 * n;
  lib.Call(spDataCycle, 0, &state, block.data());
}

// A .lab header's depths are where the tool was when the file was made: a
// start whose dialog was up across data calls makes it further on.
std::string MorvelRecorded(const std::string& path, std::string bytes) {
  if (path.ends_with(".lab") && bytes.size() >= 111) bytes.replace(103, 8, 8, '\0');
  return bytes;
}

// Each frame 10 cm above the one before closes an interval: one record.
void MorvelFrame(PluginLibrary& lib, int n) {
  HostBlock block;
  block.words[1] = static_cast<uint32_t>(n);
  block.words[255] = static_cast<uint32_t>(n);
  THostState state{};
  state.Depth = 5000 - 10 * n;
  lib.Call(spDataCycle, 0, &state, block.data());
}

void OmbrixPacket(PluginLibrary& lib, int n) {
  HostBlock block(1030);
  block.words[0] = static_cast<uint32_t>(n);
  TShowParamRecord rec{};
  rec.Action = spPacket;
  rec.Flag = 1;
  rec.Value = n;
  lib.ShowParam(nullptr, block.data(), 0, 0, &rec);
}

const Plugin kTarvex{TARVEX_PATH, "FormPim", TarvexIni, TarvexBlock, AsRecorded};
const Plugin kMorvel{MORVEL_PATH, "frmDecay", NothingToPrepare, MorvelFrame, MorvelRecorded};
const Plugin kOmbrix{OMBRIX_PATH, "Spectr_frm", NothingToPrepare, OmbrixPacket, AsRecorded};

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
  const Plugin* plugin;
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
    // Settings files are not the recording: a header dialog that was up
    // across the stop writes its list back as it read it.
    auto recorded = [&] {
      Folder files;
      for (auto& [path, bytes] : Snapshot(host.Dir()))
        if (!path.ends_with(".ini")) files[path] = c.plugin->recorded(path, std::move(bytes));
      return files;
    };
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

    Open(lib);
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

  static void Open(PluginLibrary& lib) {
    TShowParamRecord rec{};
    rec.Action = spOpen;
    rec.Resolver = &NoHostFunction;
    lib.ShowParam(nullptr, nullptr, 0, 0, &rec);
    ui::headless::ProcessPending();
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
      case Loop::HeaderAtOpen: Open(lib); break;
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
