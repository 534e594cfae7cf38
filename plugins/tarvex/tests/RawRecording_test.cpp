// Recording as the host drives it: the numbered data file of 293-byte
// records, its ".txt" companion, restarts, stops and the window's close.
#include <gtest/gtest.h>

#include <filesystem>

#include "TarvexUiHost.h"
#include "sys/AnsiText.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/Menu.h"
#include "ui/StringGrid.h"
#include "ui/ValueListEditor.h"

namespace {

namespace fs = std::filesystem;

void PressOk(ui::Form& f) { f.Find<ui::Button>("BitBtn1")->Click(); }
ui::MenuItem& Item(const char* name) { return *TarvexHost::Window()->Find<ui::MenuItem>(name); }

std::string Record(int32_t depth, const GateBlock& b) {
  return Le32(depth) + b.Raw() + static_cast<char>(static_cast<uint32_t>(depth) & 0xFF);
}

// Ten header lines whose rows 2 and 4 (area and well) are both 1, then the
// save-file row as row 11, before the section the window adds.
std::string Ini() {
  return sys::ToAnsi("F=1\r\nA=1\r\nP=1\r\nW=1\r\nT=1\r\nN=1\r\nD=1\r\nM=1\r\nO=1\r\nR=1\r\nФайл сохранения=\r\n");
}

class TarvexRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    host.WriteIni(Ini());
    host.driver.Modal = [](ui::Form& f) { PressOk(f); };
  }
  std::string File(const std::string& ext) { return host.DataFile("1", "1", ext); }
  TarvexHost host;
};

TEST_F(TarvexRecording, OneRecordOfDepthBlockAndDepthLowBytePerBlock) {
  host.Open();
  host.Start();
  const int32_t depths[] = {1000, -1, 0x12345678, 0, -200};
  std::string expected;
  for (size_t i = 0; i < std::size(depths); ++i) {
    GateBlock b;
    b.Gate(3, 5, 0x11220000u + static_cast<uint32_t>(i));
    host.Feed(b, depths[i]);
    expected += Record(depths[i], b);
  }
  host.Stop();
  const std::string data = ReadFile(File("000"));
  ASSERT_EQ(data.size(), 293u * std::size(depths));
  EXPECT_EQ(data, expected);
  // Depth 1000: E8 03 00 00 first, E8 last.
  EXPECT_EQ(data.substr(0, 4), std::string("\xE8\x03\x00\x00", 4));
  EXPECT_EQ(data[292], '\xE8');
}

TEST_F(TarvexRecording, BlocksAreRecordedOnlyWhileOnAndWhenTaken) {
  host.Open();
  GateBlock b;
  host.Feed(b, 1);  // before the start
  host.Start();
  host.Feed(b, 2);
  // The same sequence word again is not taken, so not recorded.
  THostState s{};
  s.Depth = 3;
  host.Call(spDataCycle, &s, b.data());
  host.Feed(b, 4);
  host.Stop();
  host.Feed(b, 5);
  EXPECT_EQ(ReadFile(File("000")), Record(2, b) + Record(4, b));
}

TEST_F(TarvexRecording, EmissionOffStillRecordsTheGateWordsAsReceived) {
  host.Open();
  Item("N4").Click();  // gate words count as 0 in the sums
  host.Start();
  GateBlock b;
  host.Feed(b, 7);
  host.Stop();
  EXPECT_EQ(ReadFile(File("000")), Record(7, b));
}

TEST_F(TarvexRecording, HeaderTextBesideTheDataFile) {
  host.Open();  // adds the section "work"
  host.Start();
  host.Stop();
  // A data file ending in 1.000 gets 1.000.txt: the whole list, hidden rows
  // included (the blank line the section brought too), in code page 1251.
  ASSERT_TRUE(fs::is_regular_file(File("000")));
  EXPECT_EQ(ReadFile(File("000") + ".txt"),
            sys::ToAnsi("F=1\r\nA=1\r\nP=1\r\nW=1\r\nT=1\r\nN=1\r\nD=1\r\nM=1\r\nO=1\r\nR=1\r\n"
                        "Файл сохранения=" + host.Host() + "\\Tarvex\\1\\1.000\r\n\r\n[work]\r\nF20=8192\r\n"));
}

TEST_F(TarvexRecording, StartWhileRecordingClosesTheFirstFileAndTakesTheNextNumber) {
  host.Open();
  host.Start();
  GateBlock b;
  host.Feed(b, 10);
  host.Start();
  host.Feed(b, 20);
  host.Feed(b, 30);
  host.Stop();
  EXPECT_EQ(ReadFile(File("000")), Record(10, b));
  EXPECT_EQ(ReadFile(File("001")), Record(20, b) + Record(30, b));
  EXPECT_TRUE(fs::exists(File("001") + ".txt"));
}

TEST_F(TarvexRecording, TypedNameOfAnExistingFileReplacesIt) {
  TarvexHost::Touch(File("005"));
  host.driver.Modal = [&](ui::Form& f) {
    f.Find<ui::ValueListEditor>("ValueListEditor1")
        ->SetValues("Файл сохранения", host.Host() + "\\Tarvex\\1\\1.005");
    PressOk(f);
  };
  host.Open();
  host.Start();
  GateBlock b;
  host.Feed(b, 1);
  host.Stop();
  EXPECT_EQ(ReadFile(File("005")), Record(1, b));
}

TEST_F(TarvexRecording, DataFileThatCannotBeCreatedLeavesRecordingOffSilently) {
  // A folder in the way of the data file's name.
  host.driver.Modal = [&](ui::Form& f) {
    fs::create_directories(File("000"));
    PressOk(f);
  };
  host.Open();
  host.Start();
  GateBlock b;
  host.Feed(b, 1);
  host.Stop();
  EXPECT_TRUE(host.driver.Messages.empty());
  EXPECT_TRUE(fs::is_directory(File("000")));
  EXPECT_FALSE(fs::exists(File("000") + ".txt"));
}

TEST_F(TarvexRecording, TestViewIsSwitchedOffAndLockedWhileRecording) {
  host.Open();
  ui::Form* w = TarvexHost::Window();
  auto* grid = w->Find<ui::StringGrid>("StringGrid1");
  auto* chart0 = w->Find<ui::Chart>("GateChart0");
  ASSERT_NE(chart0, nullptr);

  // Off at the start: "Тест" stays usable.
  host.Start();
  EXPECT_TRUE(Item("N6").Enabled());
  host.Stop();

  ASSERT_TRUE(Item("N6").Click());
  EXPECT_TRUE(grid->Visible());
  host.Start();
  EXPECT_FALSE(Item("N6").Checked());
  EXPECT_FALSE(Item("N6").Enabled());
  EXPECT_FALSE(grid->Visible());
  EXPECT_TRUE(chart0->Visible());
  EXPECT_FALSE(Item("N6").Click());
  host.Stop();
  EXPECT_TRUE(Item("N6").Enabled());
  // A stop without a recording only enables it.
  host.Stop();
  EXPECT_TRUE(Item("N6").Enabled());
  EXPECT_FALSE(fs::exists(File("002")));
}

TEST_F(TarvexRecording, WithoutAWindowTheFileStaysOpenWithoutRecords) {
  host.Start();
  GateBlock b;
  host.Feed(b, 1);
  host.Open();
  host.Feed(b, 2);
  host.Close();
  EXPECT_EQ(ReadFile(File("000")), Record(2, b));
}

TEST(TarvexRecordingCases, CloseDuringRecordingSendsEmissionOffClosesTheFileAndSavesTheWord) {
  struct Case {
    const char* what;
    const char* rateItem;
    uint16_t saved;
  };
  const Case cases[] = {
      {"20 Hz", "N201", 8360},
      {"10 Hz", "N101", 0x10A8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TarvexHost h;
    h.WriteIni(Ini());
    h.driver.Modal = [](ui::Form& f) { PressOk(f); };
    h.Open();
    Item(c.rateItem).Click();
    h.Start();
    GateBlock b;
    h.Feed(b, 1);
    SentWords().clear();
    h.Close();
    EXPECT_EQ(TarvexHost::Window(), nullptr);
    EXPECT_EQ(SentWords(), (std::vector<Sent>{Word(false, c.saved)}));
    EXPECT_EQ(ReadFile(h.DataFile("1", "1", "000")), Record(1, b));
    EXPECT_NE(ReadFile(h.Ini()).find("F20=" + std::to_string(c.saved)), std::string::npos);
  }
}

TEST_F(TarvexRecording, CloseWithAnUnwritableSettingsFileStillEndsEverything) {
  host.Open();
  host.Start();
  GateBlock b;
  host.Feed(b, 1);
  // The settings file turns into a folder: the word cannot be saved.
  fs::remove(host.Ini());
  fs::create_directory(host.Ini());
  SentWords().clear();
  EXPECT_EQ(host.Close(), -1);
  EXPECT_EQ(TarvexHost::Window(), nullptr);
  EXPECT_EQ(SentWords(), (std::vector<Sent>{Word(false, 0x20A8)}));
  EXPECT_EQ(ReadFile(File("000")), Record(1, b));
  EXPECT_TRUE(fs::is_directory(host.Ini()));
  // A new window starts from the default word.
  host.Open();
  ASSERT_NE(TarvexHost::Window(), nullptr);
}

}  // namespace
