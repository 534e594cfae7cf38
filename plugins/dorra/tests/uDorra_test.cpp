// The current monitor as the host sees it: calls through the exported
// SHOWPARAM of the built library, results read off the window's labels.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "PluginHost.h"
#include "sys/FormatSettings.h"
#include "ui/Color.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

const ui::Rgb kRed{255, 0, 0};
const ui::Rgb kBlue{0, 0, 255};

// The words the formula reads; every other word holds a distinct decoy so
// that reading a wrong word changes the value.
struct Words {
  std::int32_t w0;
  int k;
  std::int32_t wk;
  std::int32_t n;
};

std::array<std::int32_t, 64> MakeBlock(const Words& w) {
  std::array<std::int32_t, 64> b{};
  for (int i = 0; i < 64; ++i) b[i] = 100000 + 977 * i;
  b[0] = w.w0;
  b[w.k] = w.wk;
  b[61] = w.n;
  return b;
}

enum Op {
  Open,        // spOpen with Param = arg
  Close,       // spClose
  Compute,     // spCompute with the row's block
  ComputeAlt,  // spComputeAlt with the row's block
  ComputeNil,  // spCompute without a block
  Other,       // action code arg, with an all-zero block (N = 0 if read)
  NoRecord,    // no control record, with the row's block
};

struct Step {
  Op op;
  std::int32_t arg = 0;
};

struct Case {
  const char* what;
  Words words;
  std::vector<Step> steps;
  char sep;
  // The window after the steps; no caption means no window.
  const char* caption;
  const char* text;
  ui::Rgb colour;
};

const Words kBlue040{103, 29, 100, 20};  // type 0: D = 3, N = 20, v = 0.4

// Every test in a host of its own: the decimal separator a case sets goes
// back at the end.
using Dorra = PluginHostTest;

const std::vector<Case> kCases = {
    {"N = 0 gives -9999 in red", {5, 29, 1, 0}, {{Open, 0}, {Compute}}, ',', "R4C-518M", "-9999", kRed},
    {"N = 0 with type 6", {5, 36, 1, 0}, {{Open, 6}, {Compute}}, ',', "R4C-518-M", "-9999", kRed},
    {"word 0 = word k gives 0.70 in red", {1234, 29, 1234, 20}, {{Open, 0}, {Compute}}, ',', "R4C-518M", "0,70", kRed},
    {"D = 3, N = 20 gives 0.40 in blue", {103, 32, 100, 20}, {{Open, 3}, {Compute}}, ',', "R8C-518", "0,40", kBlue},
    {"D = 3, N = -20 gives 1.00 in red", {103, 32, 100, -20}, {{Open, 3}, {Compute}}, ',', "R8C-518", "1,00", kRed},
    {"the single nearest 0.39 is below it: red", {31, 29, 0, 200}, {{Open, 0}, {Compute}}, ',', "R4C-518M", "0,39", kRed},
    {"the single nearest 0.419 is blue", {281, 29, 0, 2000}, {{Open, 0}, {Compute}}, ',', "R4C-518M", "0,42", kBlue},
    // In double this block lands on the single just inside 0.419.
    {"extended precision decides the colour", {94287949, 29, 0, 671088640}, {{Open, 0}, {Compute}}, ',', "R4C-518M",
     "0,42", kRed},
    {"0.125 rounds half to even", {23, 29, 0, 80}, {{Open, 0}, {Compute}}, ',', "R4C-518M", "0,12", kRed},
    {"0.375 rounds half to even", {13, 29, 0, 80}, {{Open, 0}, {Compute}}, ',', "R4C-518M", "0,38", kRed},
    {"-0.001 shows no sign", {701, 29, 0, 2000}, {{Open, 0}, {Compute}}, ',', "R4C-518M", "0,00", kRed},
    {"the user's decimal separator", {103, 32, 100, 20}, {{Open, 3}, {Compute}}, '.', "R8C-518", "0.40", kBlue},
    {"type 1 reads word 16", {103, 16, 100, 20}, {{Open, 1}, {Compute}}, ',', "R6C-518", "0,40", kBlue},
    {"type 5 reads word 16 too", {103, 16, 100, 20}, {{Open, 5}, {Compute}}, ',', "R9C-518", "0,40", kBlue},
    {"type 2 reads word 7", {103, 7, 100, -20}, {{Open, 2}, {Compute}}, ',', "ЛЖ-29Н", "1,00", kRed},
    {"type 4 reads word 35", {103, 35, 100, 20}, {{Open, 4}, {Compute}}, ',', "R4C-518-ТОЧ", "0,40", kBlue},
    {"type 6 keeps a new window's caption, reads word 36", {103, 36, 100, 20}, {{Open, 6}, {Compute}}, ',',
     "R4C-518-M", "0,40", kBlue},
    {"type 6 keeps a reused window's caption", {103, 36, 100, 20}, {{Open, 1}, {Open, 6}, {Compute}}, ',', "R6C-518",
     "0,40", kBlue},
    {"spComputeAlt acts as spCompute", {103, 32, 100, 20}, {{Open, 3}, {ComputeAlt}}, ',', "R8C-518", "0,40", kBlue},
    {"type 7 has no value: -9999 in red", kBlue040, {{Open, 7}, {Compute}}, ',', "R4C-518-M", "-9999", kRed},
    {"a negative type has no value either", kBlue040, {{Open, -1}, {Compute}}, ',', "R4C-518-M", "-9999", kRed},
    {"a type above 5 on a shown model: caption stays, value emptied, colour kept", {103, 32, 100, 20},
     {{Open, 3}, {Compute}, {Open, 7}}, ',', "R8C-518", "", kBlue},
    {"spOpen empties the value", kBlue040, {{Open, 0}, {Compute}, {Open, 0}}, ',', "R4C-518M", "", kBlue},
    {"spCompute before the first spOpen does nothing", kBlue040, {{Compute}}, ',', nullptr, nullptr, kRed},
    {"... and leaves nothing for the window", kBlue040, {{Compute}, {Open, 0}}, ',', "R4C-518M", "", kRed},
    {"spCompute after spClose does nothing", kBlue040, {{Open, 0}, {Compute}, {Close}, {Compute}}, ',', nullptr,
     nullptr, kRed},
    {"the type outlives spClose until the next spOpen", {103, 36, 100, 20}, {{Open, 3}, {Close}, {Open, 6}, {Compute}},
     ',', "R4C-518-M", "0,40", kBlue},
    {"a missing block changes nothing", kBlue040, {{Open, 0}, {Compute}, {ComputeNil}}, ',', "R4C-518M", "0,40", kBlue},
    {"other actions change nothing", kBlue040,
     {{Open, 0}, {Compute}, {Other, 3}, {Other, 4}, {Other, 5}, {Other, 6}, {Other, 7}, {Other, 8}, {Other, 10},
      {Other, -1}},
     ',', "R4C-518M", "0,40", kBlue},
    {"a call without a control record does nothing", kBlue040, {{Open, 0}, {NoRecord}}, ',', "R4C-518M", "", kRed},
};

TEST_F(Dorra, WindowShowsTheValueOfEachCase) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    sys::Formats().DecimalSeparator = c.sep;
    auto block = MakeBlock(c.words);
    std::array<std::int32_t, 64> zeros{};
    {
      // A fresh load per case: the module state starts as after the host's load.
      PluginLibrary lib(PLUGIN_PATH);
      for (const Step& s : c.steps) {
        TShowParamRecord rec{};
        void* data = block.data();
        switch (s.op) {
          case Open: rec.Action = spOpen, rec.Param = s.arg; break;
          case Close: rec.Action = spClose; break;
          case Compute: rec.Action = spCompute; break;
          case ComputeAlt: rec.Action = spComputeAlt; break;
          case ComputeNil: rec.Action = spCompute, data = nullptr; break;
          case Other: rec.Action = s.arg, data = zeros.data(); break;
          case NoRecord: break;
        }
        const int32_t result = lib.ShowParam(nullptr, data, 0, 0, s.op == NoRecord ? nullptr : &rec);
        EXPECT_EQ(result, s.op == NoRecord ? 0 : -1);
      }

      ui::Form* form = ui::Screen::FindForm("FormDorra");
      if (c.caption == nullptr) {
        EXPECT_EQ(form, nullptr);
      } else if (form == nullptr) {
        ADD_FAILURE() << "no window";
      } else {
        auto* value = form->Find<ui::Label>("Label2");
        ASSERT_NE(value, nullptr);
        EXPECT_TRUE(form->Showing());
        EXPECT_EQ(form->Caption(), c.caption);
        EXPECT_EQ(value->Caption(), c.text);
        EXPECT_EQ(ui::ToRgb(value->Font().Color()), c.colour);
      }
      lib.Call(spClose);
      EXPECT_TRUE(ui::Screen::Forms().empty());
      EXPECT_TRUE(lib.Unload());
    }
  }
}

TEST_F(Dorra, WindowAsDesigned) {
  PluginLibrary lib(PLUGIN_PATH);
  lib.Call(spOpen, 2);
  ui::Form* form = ui::Screen::FindForm("FormDorra");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->GetBorderStyle(), ui::BorderStyle::ToolWindow);
  EXPECT_FALSE(form->HasCloseBox());
  EXPECT_EQ(form->BorderIcons(), 0u);
  EXPECT_TRUE(form->StayOnTop());
  EXPECT_EQ(form->GetDefaultMonitor(), ui::DefaultMonitor::Desktop);
  EXPECT_EQ(form->Left(), 2);
  EXPECT_EQ(form->Top(), 177);
  EXPECT_EQ(form->ClientWidth(), 104);
  EXPECT_EQ(form->ClientHeight(), 30);

  struct LabelRow {
    const char* name;
    const char* caption;
    int left, top;
    ui::TColor colour;
  };
  const LabelRow labels[] = {{"Label1", "Ток", 2, 1, ui::clWindowText}, {"Label2", "", 49, 1, ui::clRed}};
  for (const auto& l : labels) {
    SCOPED_TRACE(l.name);
    auto* label = form->Find<ui::Label>(l.name);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(), l.caption);
    EXPECT_EQ(label->Left(), l.left);
    EXPECT_EQ(label->Top(), l.top);
    EXPECT_EQ(label->Font().Name(), "MS Sans Serif");
    EXPECT_EQ(label->Font().Height(), 19);
    EXPECT_TRUE(label->Font().Bold());
    EXPECT_EQ(label->Font().Color(), l.colour);
  }

  // A second spOpen reuses the window and brings it forward; spClose frees it.
  const int z = form->ZOrder();
  ui::Form other("Other");
  other.Show();
  lib.Call(spOpen, 2);
  EXPECT_EQ(ui::Screen::FindForm("FormDorra"), form);
  EXPECT_GT(form->ZOrder(), z);
  EXPECT_GT(form->ZOrder(), other.ZOrder());
  lib.Call(spClose);
  EXPECT_EQ(ui::Screen::FindForm("FormDorra"), nullptr);
}

}  // namespace

// A host may unload the library with the window up: the window goes with
// it, and a reload starts without one.
TEST_F(Dorra, UnloadWithTheWindowOpenFreesIt) {
  {
    PluginLibrary lib(PLUGIN_PATH);
    lib.Call(spOpen, 0);
    ASSERT_EQ(ui::Screen::Forms().size(), 1u);
    EXPECT_TRUE(lib.Unload());
  }
  EXPECT_TRUE(ui::Screen::Forms().empty());
  PluginLibrary lib(PLUGIN_PATH);
  lib.Call(spOpen, 1);
  ASSERT_EQ(ui::Screen::Forms().size(), 1u);
  EXPECT_EQ(ui::Screen::Forms()[0]->Caption(), "R6C-518");
  lib.Call(spClose);
  EXPECT_TRUE(ui::Screen::Forms().empty());
}
