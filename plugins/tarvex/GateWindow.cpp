// Opening and closing the gate-curve window, and its side of the view the
// data path and the recording show through. The host's opening and closing
// as the data path sees them run on the host's thread; the window itself
// comes and goes on the user-interface thread.
#include <mutex>
#include <string>
#include <utility>

#include "GeneratorState.h"
#include "HxFunc.h"
#include "text/ini_file.h"
#include "uFMorvel.h"

namespace {

constexpr int kWindowLeft = 550;
constexpr int kWindowTop = 258;
constexpr int kDefaultCommandWord = 8192;

// What is shown goes to the user-interface thread, and finds no window when
// it was closed since. A status panel or a test column shows its latest
// value only: one still waiting there gives way to the next. Locking and
// unlocking the test view change what the window is (charts shown, "Тест"
// disabled or enabled): they keep their place among the rest.
int StatusView(size_t panel) { return static_cast<int>(panel); }
int ColumnView(int index) { return 16 + index; }  // after the panels

class WindowView : public GateView {
 public:
  void ShowStatus(size_t panel, std::string text) override {
    TarvexUi.Show(StatusView(panel), [panel, text = std::move(text)] {
      if (FormPim != nullptr) FormPim->StatusBar1.SetPanelText(panel, text);
    });
  }
  void ShowTestColumn(int index, const std::array<uint32_t, 9>& words) override {
    TarvexUi.Show(ColumnView(index), [index, words] {
      if (FormPim != nullptr) FormPim->ShowTestColumn(index, words);
    });
  }
  void LockTestView() override {
    TarvexUi.Show([] {
      if (FormPim == nullptr) return;
      FormPim->ShowCharts();
      FormPim->N6.SetEnabled(false);
    });
  }
  void UnlockTestView() override {
    TarvexUi.Show([] {
      if (FormPim != nullptr) FormPim->N6.SetEnabled(true);
    });
  }
};

WindowView TheWindowView;

}  // namespace

// The emission mode never survives an opening: it is cleared here and
// written back so.
void StartTakingBlocks() {
  plat::IniFile ini(sys::NativePath(SettingsPath()));
  const int stored = ini.ReadInteger("work", "F20", kDefaultCommandWord);
  const auto word = static_cast<uint16_t>(static_cast<unsigned>(stored) & 0xFF00);
  {
    const std::lock_guard<std::mutex> lock(TarvexLock);
    if (Gate != nullptr) return;  // open already
    DataReady = false;
    TestViewOn = false;
    F20 = word;
    Gate = &TheWindowView;
  }
  // A settings file that cannot be written leaves the window working with
  // the word just read.
  (void)SaveCommandWord(word);
}

// Emission off at once, the recording ended, the word saved. The word
// leaves through the host function for the thread the host closes on.
void FormClose() {
  CommandSend send;
  uint16_t word;
  {
    const std::lock_guard<std::mutex> lock(TarvexLock);
    if (Gate == nullptr) return;  // closed already
    F20 = static_cast<uint16_t>((F20 & 0xFF00) | 0xA8);
    word = F20;
    send = CallerThreadSend();
    StopRawRecording();
    Gate = nullptr;
  }
  send.Send();
  // A settings file that cannot be written must not keep the window from
  // closing; the next opening then starts from the old word.
  SaveCommandWord(word);
}

void OpenGateWindow(const HostActions::Mark& opening) {
  FormPim.Ensure();
  FormPim->Opening = opening;
  FormPim->SetLeft(kWindowLeft);
  FormPim->SetTop(kWindowTop);
  BuildCharts(2);
  for (int c = 0; c < 2; ++c) {
    ui::LineSeries* series = GateSeries[static_cast<size_t>(c)];
    if (series == nullptr) continue;
    series->Clear();
    for (int i = 0; i < kGatePoints; ++i) series->AddXY(i, 0);
  }
  FormPim->Show();
  FormPim->Repaint();
}

void CloseGateWindow() {
  if (FormPim == nullptr) return;
  FreeCharts();
  // The window is freed whatever happens in its closing.
  const auto freeWindow = FormPim.FreeAtScopeEnd();
  FormPim->Close();
}
