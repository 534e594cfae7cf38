// The header dialog as each spOpen runs it: the settings file, the grid and
// the header bytes that start the next data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "OmbrixHost.h"
#include "sys/AnsiText.h"
#include "ui/Button.h"
#include "ui/Memo.h"
#include "ui/ValueListEditor.h"

namespace {

namespace fs = std::filesystem;

// These are the same ten lines the dialog's hidden memo holds. Every expectation built from them
// relies on the two lists matching entry for entry.
const std::vector<std::string> kDefaults = {
    "Месторождение=1", "Площадь=1",       "Куст=1",          "Скважина=1", "ТипПрибора=ВП",
    "НомерПрибора=1",  "ДатаКаротажа=1", "ВремяКаротажа=1", "Оператор=1", "Примечание=1",
};

// Puts CRLF after each line, so a non-empty result always ends in a line break: {"A=1","B=2"}
// gives "A=1\r\nB=2\r\n", and an empty list gives an empty string.
std::string Crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

ui::ValueListEditor& Grid(ui::Form& f) { return *f.Find<ui::ValueListEditor>("ValueListEditor1"); }
void PressOk(ui::Form& f) { f.Find<ui::Button>("BitBtn1")->Click(); }

// The header the next data file starts with (its two separator bytes cut).
std::string NextFileHeader(OmbrixHost& host, int n) {
  // Starting a recording and stopping it at once writes data file n. What precedes its last two
  // bytes is the header.
  host.Call(spStartRecording);
  host.Call(spStopRecording);
  std::string data = ReadFile(host.DataFile(n));
  EXPECT_GE(data.size(), 2u);
  EXPECT_EQ(data.substr(data.size() - 2), std::string(2, '\0'));
  return data.substr(0, data.size() - 2);
}

TEST(OmbrixHeader, MissingSettingsFileGetsTheDefaultLinesWithDateAndTime) {
  OmbrixHost host;
  std::string iniAtShow;
  std::vector<std::string> shown;
  // The hook stands in for the user: it sees the settings file as FormShow left it, reads the
  // grid, then presses OK.
  host.driver.Modal = [&](ui::Form& f) {
    iniAtShow = ReadFile(host.Ini());
    shown = Grid(f).Strings();
    PressOk(f);
  };
  host.Open();
  // The missing file is written with the undated defaults before the grid loads it.
  EXPECT_EQ(iniAtShow, sys::ToAnsi(Crlf(kDefaults)));
  std::vector<std::string> expected = kDefaults;
  // Rows 6 and 7 are the date and time rows. FormShow overwrites their values from the host clock,
  // which the test expects to give these fixed values.
  expected[6] = "ДатаКаротажа=05.03.2026";
  expected[7] = "ВремяКаротажа=7:08:09";
  EXPECT_EQ(shown, expected);
  const std::string ansi = sys::ToAnsi(Crlf(expected));
  EXPECT_EQ(ReadFile(host.Ini()), ansi);
  // The header is the saved ANSI text with its final '\n' replaced by 0x1E and a zero byte
  // appended.
  EXPECT_EQ(NextFileHeader(host, 0), ansi.substr(0, ansi.size() - 1) + '\x1E' + '\0');
}

TEST(OmbrixHeader, DialogAsDesigned) {
  OmbrixHost host;
  host.driver.Modal = [](ui::Form& f) {
    EXPECT_EQ(f.Name(), "FormHdr");
    EXPECT_EQ(f.Caption(), "Шапка");
    // Rect holds right and bottom, so SetBounds(270, 169, 370, 330) shows as 270 + 370 = 640 and
    // 169 + 330 = 499.
    EXPECT_EQ(f.BoundsRect(), (ui::Rect{270, 169, 640, 499}));
    EXPECT_FALSE(f.StayOnTop());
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
    // The same holds for the button: 280 + 75 = 355 and 264 + 25 = 289.
    EXPECT_EQ(ok->BoundsRect(), (ui::Rect{280, 264, 355, 289}));
    EXPECT_TRUE(ok->Default());
    EXPECT_EQ(ok->GetModalResult(), ui::mrOk);
    auto* memo = f.Find<ui::Memo>("Memo1");
    EXPECT_FALSE(memo->Visible());
    EXPECT_EQ(memo->Lines(), kDefaults);
    PressOk(f);
  };
  host.Open();
  EXPECT_EQ(ui::Screen::FindForm("FormHdr"), nullptr);
}

TEST(OmbrixHeader, HeaderBytesFromTheList) {
  struct Case {
    const char* what;
    std::string ini;  // settings file bytes
    std::function<void(ui::ValueListEditor&)> edit;
    std::string header;  // bytes of the next data file before its separator
  };
  // Each case starts a fresh host from its own settings bytes and may edit the grid before OK. It
  // then gives the exact header the next data file must begin with.
  const Case cases[] = {
      {"two lines", "A=1\r\nB=2\r\n", nullptr, std::string("A=1\r\nB=2\r\x1E") + '\0'},
      {"Cyrillic goes out in 1251", "\xD1\xEA\xE2=7\r\n", nullptr, std::string("\xD1\xEA\xE2=7\r\x1E") + '\0'},
      {"an empty settings file", "", nullptr, std::string(1, '\0')},
      {"date and time rows are not added", "X=\r\n", nullptr, std::string("X=\r\x1E") + '\0'},
      {"the date row is found in any letter case", sys::ToAnsi("датакаротажа=0\r\n"), nullptr,
       sys::ToAnsi("датакаротажа=05.03.2026\r") + "\x1E" + '\0'},
      {"all rows deleted", "A=1\r\nB=2\r\n",
       [](ui::ValueListEditor& g) {
         // DeleteRowByUser returns true while a row is left, so the loop empties the grid and the
         // header shrinks to the lone zero byte.
         while (g.DeleteRowByUser()) {
         }
       },
       std::string(1, '\0')},
      {"a key cell is edited and a row added", "A=1\r\nB=2\r\n",
       [](ui::ValueListEditor& g) {
         const auto before = g.Strings();
         // Judging by the expected header, (0, 2) is B's key cell, with row 0 holding the titles.
         // Putting C on A's key afterwards fails under keyUnique, and the added empty row saves as
         // "=".
         ASSERT_TRUE(g.Select(0, 2));
         EXPECT_EQ(g.Strings(), before);  // selecting changes no row
         ASSERT_TRUE(g.EditCell("C"));
         EXPECT_FALSE(g.Select(0, 1) && g.EditCell("C"));  // keys stay unique
         ASSERT_GT(g.AddRowByUser(), 0);
       },
       std::string("A=1\r\nC=2\r\n=\r\x1E") + '\0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OmbrixHost host;
    host.WriteIni(c.ini);
    host.driver.Modal = [&](ui::Form& f) {
      if (c.edit) c.edit(Grid(f));
      PressOk(f);
    };
    host.Open();
    EXPECT_EQ(NextFileHeader(host, 0), c.header);
    // The list is saved as shown.
    const std::string& h = c.header;
    // A one-byte header means the text was empty. Otherwise, dropping 0x1E and the zero and adding
    // back "\n" gives the saved file, e.g. "A=1\r\nB=2\r\n".
    if (h.size() > 1) {
      EXPECT_EQ(ReadFile(host.Ini()), h.substr(0, h.size() - 2) + "\n");
    }
  }
}

TEST(OmbrixHeader, RunsAtEverySpOpenAndOnlyOkChangesTheHeader) {
  OmbrixHost host;
  host.WriteIni("A=1\r\nB=2\r\nC=3\r\n");
  int runs = 0;
  bool ok = true;
  host.driver.Modal = [&](ui::Form& f) {
    ++runs;
    // Row 3 is C because row 0 is the title row.
    if (runs == 2) Grid(f).DeleteRow(3);  // a shorter list
    if (runs == 3) Grid(f).SetValueAt(1, "closed");
    if (ok) PressOk(f);
  };
  host.Open();
  ui::Form* window = OmbrixHost::Window();
  EXPECT_EQ(NextFileHeader(host, 0), std::string("A=1\r\nB=2\r\nC=3\r\x1E") + '\0');

  host.Open();
  // The window survives a second spOpen; only the dialog is made anew.
  EXPECT_EQ(OmbrixHost::Window(), window);
  EXPECT_EQ(NextFileHeader(host, 1), std::string("A=1\r\nB=2\r\x1E") + '\0');

  ok = false;  // closed by the title bar
  host.Open();
  // Each of the three opens ran the dialog, whether or not OK was pressed.
  EXPECT_EQ(runs, 3);
  // Without OK the third run's edit reaches neither the file nor the header, which keeps the
  // second run's bytes.
  EXPECT_EQ(ReadFile(host.Ini()), "A=1\r\nB=2\r\n");
  EXPECT_EQ(NextFileHeader(host, 2), std::string("A=1\r\nB=2\r\x1E") + '\0');

  // spClose empties it; a dialog left without OK then leaves no header.
  host.Call(spClose);
  // With ok still false, HeaderBytes stays empty after the dialog, so the data file holds only the
  // two zero bytes.
  host.Open();
  EXPECT_EQ(NextFileHeader(host, 3), "");
}

TEST(OmbrixHeader, UnreadableSettingsFileShowsTheDefaults) {
  OmbrixHost host;
  // A directory at the settings path can be neither read nor written as a file, so FormShow falls
  // back to the memo's lines.
  fs::create_directory(host.Ini());
  std::vector<std::string> shown;
  host.driver.Modal = [&](ui::Form& f) {
    shown = Grid(f).Strings();
    PressOk(f);
  };
  // Open returns -1 here, yet the window is still made and the dialog runs.
  EXPECT_EQ(host.Open(), -1);
  ASSERT_EQ(shown.size(), kDefaults.size());
  EXPECT_EQ(shown[0], kDefaults[0]);
  EXPECT_EQ(shown[6], "ДатаКаротажа=05.03.2026");
  ASSERT_NE(OmbrixHost::Window(), nullptr);
  // The failed save on OK leaves the directory in place, and the header is built all the same.
  EXPECT_TRUE(fs::is_directory(host.Ini()));
  const std::string header = NextFileHeader(host, 0);
  EXPECT_EQ(header.substr(header.size() - 2), std::string("\x1E") + '\0');
}

}  // namespace
