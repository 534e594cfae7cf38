/*
 * Tests loading, opening and closing of the Morvel plugin library through a host harness. Each
 * test loads the library with a chosen host folder and drives it with action codes through Call.
 * It then checks the folder on disk, the messages the headless driver collected and the forms on
 * the screen. The fixture holds one library per test; TearDown sends spClose before expecting
 * Unload to succeed, so a test that leaves the window open still ends with it freed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "PluginHost.h"
#include "ui/Form.h"
#include "ui/Screen.h"
#include "ui/headless/Driver.h"

namespace fs = std::filesystem;

namespace {

class MorvelLibrary : public PluginHostTest {
 protected:
  void TearDown() override {
    if (lib) {
      lib->Call(spClose);
      EXPECT_TRUE(lib->Unload()) << "library stayed loaded";
    }
  }
  void Load(const std::string& hostDir) {
    // The override is scoped to this call, so whatever the library reads of the host folder while
    // it is constructed comes from hostDir.
    HostFolderOverride folder(hostDir);
    lib = std::make_unique<PluginLibrary>(PLUGIN_PATH);
  }

  std::unique_ptr<PluginLibrary> lib;
};

TEST_F(MorvelLibrary, LoadCreatesTheDataFolderSilently) {
  Load(host.Dir());
  EXPECT_TRUE(fs::is_directory(host.Dir() + "/DATA/Morvel"));
  EXPECT_TRUE(driver.Messages.empty());
}

TEST_F(MorvelLibrary, LoadWithTheDataFolderPresentTouchesNothing) {
  fs::create_directories(host.Dir() + "/DATA/Morvel");
  // DATA gets the zero time stamp, so an unchanged stamp afterwards shows no entry was added to or
  // removed from DATA during load.
  fs::last_write_time(host.Dir() + "/DATA", fs::file_time_type{});
  Load(host.Dir());
  EXPECT_EQ(fs::last_write_time(host.Dir() + "/DATA"), fs::file_time_type{});
  EXPECT_TRUE(driver.Messages.empty());
}

TEST_F(MorvelLibrary, AFolderThatCannotBeMadeIsReportedAndTheLibraryStillWorks) {
  const std::string gone = host.Dir() + "/gone/host";  // its parent does not exist
  Load(gone);
  ASSERT_EQ(driver.Messages.size(), 1u);
  EXPECT_EQ(driver.Messages[0].Text, "Невозможно создать директорию " + gone + "\\\\DATA\\Morvel\\");
  // The missing data folder does not stop the window: open still answers -1 and builds frmDecay.
  EXPECT_EQ(lib->Call(spOpen), -1);
  EXPECT_NE(ui::Screen::FindForm("frmDecay"), nullptr);
}

TEST_F(MorvelLibrary, NilControlRecordGivesZeroAndOtherCodesMinusOne) {
  Load(host.Dir());
  HostBlock block;
  THostState state{};
  // A null control record makes ShowParam answer 0, while each listed action code answers -1 and
  // creates no form.
  EXPECT_EQ(lib->ShowParam(&state, block.data(), 0, 0, nullptr), 0);
  for (int32_t code : std::initializer_list<int32_t>{7, 8, 10, -1, spPacket, spCompute, spComputeAlt, spStartRecording, spStopRecording, spClose})
    EXPECT_EQ(lib->Call(code, 0, &state, block.data()), -1) << code;
  EXPECT_TRUE(ui::Screen::Forms().empty());
}

TEST_F(MorvelLibrary, OpenShowsTheDecayWindowOnceAndCloseFreesIt) {
  Load(host.Dir());
  EXPECT_EQ(lib->Call(spOpen), -1);
  ui::Form* f = ui::Screen::FindForm("frmDecay");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(f->Caption(), "Спады по зондам");
  EXPECT_TRUE(f->StayOnTop());
  EXPECT_FALSE(f->HasCloseBox());
  EXPECT_EQ(f->ClientWidth(), 533);
  EXPECT_EQ(f->ClientHeight(), 429);
  EXPECT_EQ(f->Left(), (1280 - f->Width()) / 2);  // centred on the 1280 x 1024 desktop
  EXPECT_EQ(f->Top(), (1024 - f->Height()) / 2);

  // A second open neither makes a window nor shows the one there.
  f->Hide();
  EXPECT_EQ(lib->Call(spOpen), -1);
  EXPECT_EQ(ui::Screen::Forms().size(), 1u);
  EXPECT_FALSE(f->Visible());

  EXPECT_EQ(lib->Call(spClose), -1);
  EXPECT_TRUE(ui::Screen::Forms().empty());
  // A second close with no window left still answers -1.
  EXPECT_EQ(lib->Call(spClose), -1);
}

TEST_F(MorvelLibrary, TheWindowRefusesToCloseByItself) {
  Load(host.Dir());
  lib->Call(spOpen);
  ui::Form* f = ui::Screen::FindForm("frmDecay");
  ASSERT_NE(f, nullptr);
  // Close answers false and the form stays visible.
  EXPECT_FALSE(f->Close());
  EXPECT_TRUE(f->Visible());
}

TEST_F(MorvelLibrary, UnloadingWithTheWindowOpenTakesTheWindowAlong) {
  Load(host.Dir());
  lib->Call(spOpen);
  ASSERT_EQ(ui::Screen::Forms().size(), 1u);
  EXPECT_TRUE(lib->Unload());
  lib.reset();
  // The window is checked after the library object is gone, so it cannot outlive the unload.
  EXPECT_TRUE(ui::Screen::Forms().empty());
}

TEST_F(MorvelLibrary, DataActionsWithoutBlockOrStateDoNothing) {
  Load(host.Dir());
  HostBlock block;
  THostState state{};
  lib->Call(spOpen);
  // A missing state or block gives -1 for these data actions, with nothing to read from or write
  // into.
  EXPECT_EQ(lib->Call(spDataCycle, 0, nullptr, block.data()), -1);
  EXPECT_EQ(lib->Call(spDataCycle, 0, &state, nullptr), -1);
  EXPECT_EQ(lib->Call(spCompute, 0, &state, nullptr), -1);
}

}  // namespace
