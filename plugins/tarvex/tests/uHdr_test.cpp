// The header dialog as each spStartRecording runs it: the settings file, the
// grid with its date, time and proposed data file, the header bytes beside
// the data file, and the data folder made at OK.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "TarvexUiHost.h"
#include "sys/AnsiText.h"
#include "ui/Button.h"
#include "ui/Memo.h"
#include "ui/ValueListEditor.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kDefaults = {
    "Месторождение=1", "Площадь=1",       "Куст=1",          "Скважина=1", "ТипПрибора=ВП",
    "НомерПрибора=1",  "ДатаКаротажа=1", "ВремяКаротажа=1", "Оператор=1", "Примечание=1",
};

std::string Crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

ui::ValueListEditor& Grid(ui::Form& f) { return *f.Find<ui::ValueListEditor>("ValueListEditor1"); }
void PressOk(ui::Form& f) { f.Find<ui::Button>("BitBtn1")->Click(); }

// The save-file value the dialog proposes, in plug-in notation.
std::string SaveName(const TarvexHost& host, const std::string& area, const std::string& well,
                     const std::string& ext) {
  return host.Host() + "\\Tarvex\\" + area + "\\" + well + "." + ext;
}

TEST(TarvexHeader, MissingSettingsFileGetsTheDefaultLinesDateTimeAndAFreeName) {
  TarvexHost host;
  std::string iniAtShow;
  std::vector<std::string> shown;
  host.driver.Modal = [&](ui::Form& f) {
    iniAtShow = ReadFile(host.Ini());
    shown = Grid(f).Strings();
    PressOk(f);
  };
  host.Start();
  host.Stop();
  EXPECT_EQ(iniAtShow, sys::ToAnsi(Crlf(kDefaults)));
  std::vector<std::string> expected = kDefaults;
  expected[6] = "ДатаКаротажа=05.03.2026";
  expected[7] = "ВремяКаротажа=7:08:09";
  expected.push_back("Файл сохранения=" + SaveName(host, "1", "1", "000"));
  EXPECT_EQ(shown, expected);
  // Saved as shown, and the same bytes beside the data file.
  const std::string ansi = sys::ToAnsi(Crlf(expected));
  EXPECT_EQ(ReadFile(host.Ini()), ansi);
  EXPECT_TRUE(fs::is_regular_file(host.DataFile("1", "1", "000")));
  EXPECT_EQ(ReadFile(host.DataFile("1", "1", "000") + ".txt"), ansi);
}

TEST(TarvexHeader, DialogAsDesigned) {
  TarvexHost host;
  host.driver.Modal = [](ui::Form& f) {
    EXPECT_EQ(f.Name(), "FormHdr");
    EXPECT_EQ(f.Caption(), "Шапка");
    EXPECT_EQ(f.BoundsRect(), (ui::Rect{270, 169, 640, 499}));
    EXPECT_TRUE(f.StayOnTop());
    EXPECT_TRUE(f.Modal());
    auto& grid = Grid(f);
    EXPECT_EQ(grid.TitleCaption(0), "Параметр");
    EXPECT_EQ(grid.TitleCaption(1), "Значение");
    EXPECT_EQ(grid.ColWidth(0), 142);
    EXPECT_EQ(grid.ColWidth(1), 214);
    EXPECT_EQ(grid.GetAlign(), ui::Align::Top);
    EXPECT_EQ(grid.Height(), 257);
    EXPECT_EQ(grid.KeyOptions(), unsigned{ui::keyEdit | ui::keyAdd | ui::keyDelete | ui::keyUnique});
    auto* ok = f.Find<ui::Button>("BitBtn1");
    EXPECT_EQ(ok->BoundsRect(), (ui::Rect{280, 264, 355, 289}));
    EXPECT_TRUE(ok->Default());
    EXPECT_EQ(ok->GetModalResult(), ui::mrOk);
    auto* memo = f.Find<ui::Memo>("Memo1");
    EXPECT_FALSE(memo->Visible());
    EXPECT_EQ(memo->Lines(), kDefaults);
    PressOk(f);
  };
  host.Start();
  EXPECT_EQ(ui::Screen::FindForm("FormHdr"), nullptr);
}

TEST(TarvexHeader, SettingsFileWithoutHeaderLinesGetsNoDefaults) {
  TarvexHost host;
  host.WriteIni("[work]\r\nF20=8192\r\n");
  std::vector<std::string> shown;
  host.driver.Modal = [&](ui::Form& f) {
    shown = Grid(f).Strings();
    PressOk(f);
  };
  host.Start();
  // Rows 2 and 4 name the folder and the file, whatever their keys.
  EXPECT_EQ(shown, (std::vector<std::string>{"[work]", "F20=8192",
                                             "Файл сохранения=" + SaveName(host, "8192", "", "000")}));
  // The data folder is taken from row 11, which such a list does not have.
  ASSERT_EQ(host.driver.Messages.size(), 1u);
  EXPECT_EQ(host.driver.Messages[0].Text, "Невозможно создать директорию");
}

TEST(TarvexHeader, ProposedNameIsTheFirstFreeNumberOfAtLeastThreeDigits) {
  struct Case {
    const char* what;
    int taken;  // extensions 0 .. taken-1 exist
    std::string ext;
  };
  const Case cases[] = {
      {"none taken", 0, "000"},
      {"three taken", 3, "003"},
      {"two digits", 57, "057"},
      {"all three-digit numbers taken", 1000, "1000"},
      {"every number taken", 10000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TarvexHost host;
    for (int n = 0; n < c.taken; ++n) {
      std::string ext = std::to_string(n);
      while (ext.size() < 3) ext.insert(0, "0");
      TarvexHost::Touch(host.DataFile("1", "1", ext));
    }
    std::string proposed = "unset";
    host.driver.Modal = [&](ui::Form& f) {
      proposed = Grid(f).Values("Файл сохранения");
      PressOk(f);
    };
    host.Start();
    host.Stop();
    if (c.ext.empty()) {
      EXPECT_EQ(proposed, "");
      // No folder can be made of an empty name.
      ASSERT_EQ(host.driver.Messages.size(), 1u);
      EXPECT_EQ(host.driver.Messages[0].Text, "Невозможно создать директорию");
    } else {
      EXPECT_EQ(proposed, SaveName(host, "1", "1", c.ext));
      EXPECT_TRUE(host.driver.Messages.empty());
      EXPECT_EQ(fs::file_size(host.DataFile("1", "1", c.ext)), 0u);
      EXPECT_TRUE(fs::exists(host.DataFile("1", "1", c.ext) + ".txt"));
    }
  }
}

TEST(TarvexHeader, CellSelection) {
  TarvexHost host;
  TarvexHost::Touch(host.DataFile("7", "1", "000"));
  host.driver.Modal = [&](ui::Form& f) {
    auto& g = Grid(f);
    // Key cells are refused.
    EXPECT_FALSE(g.Select(0, 3));
    EXPECT_EQ(g.Value(5), "ВП");
    // Any value cell puts the tool label into row 5, also over an edit.
    ASSERT_TRUE(g.Select(1, 9));
    EXPECT_EQ(g.Value(5), "Tarvex");
    ASSERT_TRUE(g.Select(1, 5));
    ASSERT_TRUE(g.EditCell("другой"));
    ASSERT_TRUE(g.Select(1, 1));
    EXPECT_EQ(g.Value(5), "Tarvex");

    // A new area: the next selection of row 11 proposes a name under it.
    ASSERT_TRUE(g.Select(1, 2));
    ASSERT_TRUE(g.EditCell("7"));
    ASSERT_TRUE(g.Select(1, 11));
    EXPECT_EQ(g.Value(11), SaveName(host, "7", "1", "001"));
    // A typed name survives later selections of row 11.
    ASSERT_TRUE(g.EditCell(host.Host() + "\\Tarvex\\7\\typed.5"));
    ASSERT_TRUE(g.Select(1, 3));
    ASSERT_TRUE(g.Select(1, 11));
    EXPECT_EQ(g.Value(11), host.Host() + "\\Tarvex\\7\\typed.5");
    // Until the well changes.
    ASSERT_TRUE(g.Select(1, 4));
    ASSERT_TRUE(g.EditCell("22"));
    ASSERT_TRUE(g.Select(1, 11));
    EXPECT_EQ(g.Value(11), SaveName(host, "7", "22", "000"));
    PressOk(f);
  };
  host.Start();
  host.Stop();
  EXPECT_TRUE(fs::is_regular_file(host.DataFile("7", "22", "000")));
}

TEST(TarvexHeader, HiddenRowsAndShortLists) {
  struct Case {
    const char* what;
    std::string ini;
    std::vector<int> hidden;  // rows of height 0
  };
  std::string full;
  for (int i = 1; i <= 17; ++i) full += "K" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  const Case cases[] = {
      {"seventeen lines", full, {12, 13, 14, 15, 16, 17}},
      {"two lines and the save row", "A=1\r\nB=2\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TarvexHost host;
    host.WriteIni(c.ini);
    host.driver.Modal = [&](ui::Form& f) {
      auto& g = Grid(f);
      for (int row = 1; row < g.RowCount(); ++row) {
        const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), row) != c.hidden.end();
        EXPECT_EQ(g.RowHeight(row) == 0, hidden) << row;
      }
      // A list shorter than the tool row gets no label and no new line.
      const int rows = g.RowCount();
      ASSERT_TRUE(g.Select(1, 1));
      EXPECT_EQ(g.RowCount(), rows);
      PressOk(f);
    };
    host.Start();
  }
}

TEST(TarvexHeader, OnlyASuccessfulOkChangesTheHeaderBytes) {
  TarvexHost host;
  // Ten lines, so that the save-file row is row 11.
  const std::string firstText = "A=1\r\nB=2\r\nC=3\r\nD=4\r\nE=5\r\nF=6\r\nG=7\r\nH=8\r\nI=9\r\nJ=10\r\n";
  host.WriteIni(firstText);
  std::function<void(ui::Form&)> step;
  host.driver.Modal = [&](ui::Form& f) { step(f); };

  // Closed without OK after loading: an empty header beside the data file
  // (whose folder only an OK makes).
  fs::create_directories(host.Host() + "/Tarvex/2");
  step = [](ui::Form&) {};
  host.Start();
  host.Stop();
  ASSERT_TRUE(fs::exists(host.DataFile("2", "4", "000") + ".txt"));
  EXPECT_EQ(ReadFile(host.DataFile("2", "4", "000") + ".txt"), "");
  EXPECT_EQ(ReadFile(host.Ini()), firstText);

  step = [](ui::Form& f) { PressOk(f); };
  host.Start();
  host.Stop();
  const std::string okText = firstText + "Файл сохранения=" + SaveName(host, "2", "4", "001") + "\r\n";
  EXPECT_EQ(ReadFile(host.DataFile("2", "4", "001") + ".txt"), sys::ToAnsi(okText));

  // A data folder two levels down cannot be made: the message, the list is
  // saved, the header bytes stay those of the last OK.
  step = [&](ui::Form& f) {
    Grid(f).SetValues("Файл сохранения", host.Host() + "\\Tarvex\\x\\y\\1.000");
    PressOk(f);
  };
  host.Start();
  host.Stop();
  ASSERT_EQ(host.driver.Messages.size(), 1u);
  EXPECT_EQ(host.driver.Messages[0].Text, "Невозможно создать директорию");
  EXPECT_FALSE(fs::exists(host.Host() + "/Tarvex/x"));
  EXPECT_NE(ReadFile(host.Ini()).find("x\\y\\1.000"), std::string::npos);

  step = [](ui::Form&) {};  // closed by the title bar
  host.Start();
  host.Stop();
  EXPECT_EQ(ReadFile(host.DataFile("2", "4", "002") + ".txt"), sys::ToAnsi(okText));
}

TEST(TarvexHeader, OkMakesTheDataFolderOneLevelBelowTarvex) {
  struct Case {
    const char* what;
    bool tarvexExists;
    bool areaExists;
  };
  const Case cases[] = {
      {"nothing exists", false, false},
      {"Tarvex exists", true, false},
      {"both exist", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TarvexHost host;
    if (c.tarvexExists) fs::create_directory(host.Host() + "/Tarvex");
    if (c.areaExists) fs::create_directory(host.Host() + "/Tarvex/1");
    host.driver.Modal = [](ui::Form& f) { PressOk(f); };
    host.Start();
    host.Stop();
    EXPECT_TRUE(host.driver.Messages.empty());
    EXPECT_TRUE(fs::is_regular_file(host.DataFile("1", "1", "000")));
  }
}

TEST(TarvexHeader, UnreadableSettingsFileShowsTheDefaultsAndStillRecords) {
  TarvexHost host;
  fs::create_directory(host.Ini());
  std::vector<std::string> shown;
  host.driver.Modal = [&](ui::Form& f) {
    shown = Grid(f).Strings();
    PressOk(f);
  };
  EXPECT_EQ(host.Start(), -1);
  host.Stop();
  ASSERT_EQ(shown.size(), kDefaults.size() + 1);
  EXPECT_EQ(shown[6], "ДатаКаротажа=05.03.2026");
  EXPECT_EQ(shown[10], "Файл сохранения=" + SaveName(host, "1", "1", "000"));
  EXPECT_TRUE(fs::is_directory(host.Ini()));
  // The header is built although the list could not be saved.
  EXPECT_EQ(ReadFile(host.DataFile("1", "1", "000") + ".txt").substr(0, 4), sys::ToAnsi("Мест"));
}

}  // namespace
