// A plug-in's views fed by the host's worker thread faster than the
// user-interface thread takes what it shows: while a view's update waits,
// a newer one takes its place. However many calls came, the view changes
// once, with the last value, and the memory stays as it was; a value that
// came after a closing and an opening shows in the new window, the one
// before them in the old.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HeapInUse.h"
#include "PluginHost.h"
#include "WidgetChanges.h"
#include "WorkerThread.h"
#include "ui/Form.h"
#include "ui/Screen.h"
#include "ui/StatusBar.h"
#include "ui/StringGrid.h"
#include "ui/headless/Session.h"

namespace {

constexpr int kCalls = 2000;

struct Feed {
  PluginLibrary* lib = nullptr;
  HostBlock block;
  THostState state{};
};

struct Case {
  const char* name;
  const char* plugin;
  const char* form;
  int32_t openParam;
  const char* menuItem;                // chosen once the window is open, or nullptr
  void (*call)(Feed&, int n);          // a data call that shows n
  std::string (*watch)(ui::Control&);  // what the view's control shows; "" for the others
  std::string (*shown)(int n);         // ... once it shows n
};

std::string Hex4(unsigned v) {
  char s[16];
  std::snprintf(s, sizeof s, "%04X", v);
  return s;
}

std::string Caption(ui::Control& c, const char* name) { return c.Name() == name ? c.Caption() : ""; }

// A tool packet with receipt n.
void OmbrixPacket(Feed& f, int n) {
  f.block.words[0] = static_cast<uint32_t>(n);
  f.lib->Call(spPacket, 0, nullptr, f.block.data());
}
std::string OmbrixReceipt(ui::Control& c) { return Caption(c, "Label4"); }
std::string OmbrixReceiptShown(int n) { return "Квитанция: " + Hex4(static_cast<unsigned>(n)); }

// Eight records, record k's header carrying index k in bits 12-14; record
// 3's low bits the supply code 2 (n % 450) + 10, shown as "Vп = <n % 450>,0 В".
uint32_t TarvexHeader3(int n) { return 0x3000 | static_cast<uint32_t>(2 * (n % 450) + 10); }
void TarvexBlock(Feed& f, int n) {
  for (uint32_t k = 0; k < 8; ++k) f.block.words[9 * k] = k << 12;
  f.block.words[27] = TarvexHeader3(n);
  f.block.words[127] = static_cast<uint32_t>(n);  // a new block
  f.lib->Call(spDataCycle, 0, &f.state, f.block.data());
}
std::string TarvexSupply(ui::Control& c) {
  auto* bar = dynamic_cast<ui::StatusBar*>(&c);
  return bar != nullptr && bar->PanelCount() > 1 ? bar->Panel(1).Text : "";
}
std::string TarvexSupplyShown(int n) { return "Vп = " + std::to_string(n % 450) + ",0 В"; }
std::string TarvexColumn3(ui::Control& c) {
  auto* grid = dynamic_cast<ui::StringGrid*>(&c);
  return grid != nullptr ? grid->Cell(3, 0) : "";
}
std::string TarvexColumn3Shown(int n) { return Hex4(TarvexHeader3(n)); }

// Type 2 reads word 7 against word 0 over word 61: 0.7 - n / 50.
void DorraCompute(Feed& f, int n) {
  f.block.words[0] = 1000;
  f.block.words[7] = static_cast<uint32_t>(1000 - n);
  f.block.words[61] = 100;
  f.lib->Call(spCompute, 0, nullptr, f.block.data());
}
std::string DorraValue(ui::Control& c) { return Caption(c, "Label2"); }
std::string DorraValueShown(int n) {
  const int hundredths = 70 - 2 * n;
  char s[32];
  const int a = std::abs(hundredths);
  std::snprintf(s, sizeof s, "%s%d,%02d", hundredths < 0 ? "-" : "", a / 100, a % 100);
  return s;
}

std::string Name(const testing::TestParamInfo<Case>& info) { return info.param.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LatestValues : public PluginHostTest, public testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    lib_ = std::make_unique<PluginLibrary>(GetParam().plugin);
    feed_.lib = lib_.get();
  }
  void TearDown() override {
    lib_->Call(spClose);
    ui::headless::ProcessPending();
    EXPECT_TRUE(lib_->Unload());
  }

  void Open() {
    lib_->Call(spOpen, GetParam().openParam);
    if (const char* item = GetParam().menuItem) {
      ui::Form* form = ui::Screen::FindForm(GetParam().form);
      ASSERT_NE(form, nullptr);
      ASSERT_EQ(ui::headless::ModuleSession().Click(*form->FindComponent(item)), ui::headless::Session::Input::Done);
    }
    ui::headless::ProcessPending();
  }
  // Data calls for first to last, where the worker makes them.
  void Calls(int first, int last) {
    for (int n = first; n <= last; ++n) GetParam().call(feed_, n);
  }

  std::unique_ptr<PluginLibrary> lib_;
  Feed feed_;
};

TEST_P(LatestValues, CallsWhileTheUiThreadIsBusyChangeTheViewOnceWithTheLast) {
  const Case& c = GetParam();
  Open();
  WidgetChanges changes(c.form, c.watch);
  OnWorker([&] { Calls(1, kCalls / 10); });
  const size_t heap = HeapInUse();
  OnWorker([&] { Calls(kCalls / 10 + 1, kCalls); });
  const auto grown = static_cast<long long>(HeapInUse()) - static_cast<long long>(heap);
  ui::headless::ProcessPending();
  EXPECT_EQ(changes.Log(), std::vector<std::string>{c.shown(kCalls)});
  EXPECT_LT(grown, 32 * 1024) << "bytes more held after " << kCalls - kCalls / 10 << " more calls";
}

// A view that needs a menu choice (the test view) starts without it in the
// new window: the values after the opening have nowhere to show there.
TEST_P(LatestValues, AValueAfterAClosingAndAnOpeningShowsInTheNewWindow) {
  const Case& c = GetParam();
  Open();
  WidgetChanges changes(c.form, c.watch);
  OnWorker([&] {
    Calls(1, kCalls);
    lib_->Call(spClose);
    lib_->Call(spOpen, c.openParam);
    Calls(kCalls + 1, 2 * kCalls);
  });
  ui::headless::ProcessPending();
  std::vector<std::string> expected{c.shown(kCalls), "closed"};
  if (c.menuItem == nullptr) expected.push_back(c.shown(2 * kCalls));
  EXPECT_EQ(changes.Log(), expected);
}

// clang-format off
const Case kCases[] = {
    {"OmbrixPacket", OMBRIX_PATH, "Spectr_frm", 0, nullptr, OmbrixPacket, OmbrixReceipt, OmbrixReceiptShown},
    {"TarvexStatusPanel", TARVEX_PATH, "FormPim", 0, nullptr, TarvexBlock, TarvexSupply, TarvexSupplyShown},
    {"TarvexTestColumn", TARVEX_PATH, "FormPim", 0, "N6", TarvexBlock, TarvexColumn3, TarvexColumn3Shown},
    {"DorraValue", DORRA_PATH, "FormDorra", 2, nullptr, DorraCompute, DorraValue, DorraValueShown},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Plugins, LatestValues, testing::ValuesIn(kCases), Name);

}  // namespace
