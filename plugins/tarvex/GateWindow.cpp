// Opening and closing the gate-curve window.
#include "GeneratorState.h"
#include "text/ini_file.h"
#include "uFMorvel.h"

namespace {

constexpr int kWindowLeft = 550;
constexpr int kWindowTop = 258;
constexpr int kDefaultCommandWord = 8192;

// The emission mode never survives an opening: it is cleared here and
// written back so.
void LoadCommandWord() {
  plat::IniFile ini(sys::NativePath(SettingsPath()));
  const int stored = ini.ReadInteger("work", "F20", kDefaultCommandWord);
  F20 = static_cast<uint16_t>(static_cast<unsigned>(stored) & 0xFF00);
  // A settings file that cannot be written leaves the window working with
  // the word just read.
  (void)SaveCommandWord();
}

}  // namespace

void OpenGateWindow() {
  FormPim.Ensure();
  FormPim->SetLeft(kWindowLeft);
  FormPim->SetTop(kWindowTop);
  BuildCharts(2);
  DataReady = false;
  for (int c = 0; c < 2; ++c) {
    ui::LineSeries* series = GateSeries[static_cast<size_t>(c)];
    if (series == nullptr) continue;
    series->Clear();
    for (int i = 0; i < kGatePoints; ++i) series->AddXY(i, 0);
  }
  LoadCommandWord();
  FormPim->Show();
  FormPim->Repaint();
}

void CloseGateWindow() {
  if (FormPim == nullptr) return;
  FreeCharts();
  // Close runs FormClose: emission off, recording ended, F20 saved. The
  // window is freed whatever happens there.
  const auto freeWindow = FormPim.FreeAtScopeEnd();
  FormPim->Close();
}
