// The header dialog as a recording start shows it: spStartRecording through
// SHOWPARAM, the dialog played by the test's driver, the outcome read from
// the settings file and the data file's header.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PluginHost.h"
#include "sys/AnsiText.h"
#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/ValueListEditor.h"
#include "ui/headless/Driver.h"

namespace fs = std::filesystem;

namespace {

// The seven lines of a new settings file, in this order; the grid shows them when no settings file
// was there at the show.
const std::vector<std::string> kDefaultLines = {
    "Номер блока регистрации=0", "Номер БТ=0", "Номер БПУ=0", "Номер скважины=0",
    "Папка=Измерения1", "Наименование файла данных=Data1", "Полное имя файла данных=Измерения1\\Data1.lab",
};

// Each line ends in CR LF, and the whole text is then converted by sys::ToAnsi, so the result
// compares byte for byte with the file as read.
std::string AnsiLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return sys::ToAnsi(text);
}

// Bytes given in ANSI are decoded with sys::FromAnsi and then saved by SaveAnsiText; a failed save
// fails the test.
void WriteBytes(const std::string& path, const std::string& bytes) {
  ASSERT_TRUE(sys::SaveAnsiText(path, sys::FromAnsi(bytes)));
}

// The user's side of the dialog.
struct User {
  ui::Form& form;
  ui::ValueListEditor& vle;

  // f is the modal form the driver hands over; vle is its grid, found by name.
  explicit User(ui::Form& f) : form(f), vle(*f.Find<ui::ValueListEditor>("vleHeader")) {}
  // Gives -1 for a row name the grid does not have, and the EXPECT records the failure along with
  // the name.
  int Row(const std::string& name) {
    int row = -1;
    EXPECT_TRUE(vle.FindRow(name, row)) << name;
    return row;
  }
  // Column 1 holds the values and column 0 the names; the result is whether the grid let the cell
  // be selected.
  bool Select(const std::string& name, int col = 1) { return vle.Select(col, Row(name)); }
  // Types into a row's value and leaves it for another row.
  void Edit(const std::string& name, const std::string& value, const std::string& next = "Номер скважины") {
    ASSERT_TRUE(Select(name));
    ASSERT_TRUE(vle.EditCell(value));
    // Validation runs when the row is left, so the edit is validated here; when next is the edited
    // row itself, Папка is selected instead so that the row is still left.
    ASSERT_TRUE(Select(next == name ? "Папка" : next));
  }
  std::string Warning() { return form.Find<ui::Label>("lblWarning")->Caption(); }
  void Ok() { ASSERT_TRUE(form.Find<ui::Button>("btnOK")->Click()); }
};

class HeaderDialog : public PluginHostTest {
 protected:
  // Loading runs the library's initialisation, which makes DATA\Morvel under the host folder when
  // it is missing; Data() and LabFiles rely on that folder.
  void SetUp() override {
    lib = std::make_unique<PluginLibrary>(PLUGIN_PATH);
  }
  void TearDown() override {
    // StopRecording returns at once when no file is open, so this stop is harmless after a test
    // that recorded nothing.
    lib->Call(spStopRecording);
    EXPECT_TRUE(lib->Unload());
  }

  // One recording start and stop, the user doing `play` in the dialog
  // (nothing given: OK at once).
  void Record(std::function<void(User&)> play = {}) {
    // Runs when the plug-in shows the dialog modally; with no play, the user presses OK at once.
    driver.Modal = [play](ui::Form& f) {
      User u(f);
      if (play)
        play(u);
      else
        u.Ok();
    };
    // The start shows the dialog and makes the data file when OK chose a name. The stop writes the
    // header again and closes the file, so the file read afterwards is complete.
    lib->Call(spStartRecording);
    lib->Call(spStopRecording);
  }

  // Written with a forward slash; the plug-in's messages name this file with a backslash.
  std::string Settings() const { return host.Dir() + "/Morvel.ini"; }
  std::string Data() const { return host.Dir() + "/DATA/Morvel/"; }
  // How the plug-in names its data folder in messages.
  std::string DataDirText() const { return host.Dir() + "\\\\DATA\\Morvel\\"; }
  // Takes every regular file under the data folder as a path relative to it, sorted so the
  // comparison does not depend on directory order. The iterator throws when the folder is gone.
  std::vector<std::string> LabFiles() const {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(Data()))
      if (e.is_regular_file()) found.push_back(fs::relative(e.path(), Data()).string());
    std::sort(found.begin(), found.end());
    return found;
  }
  // The dialog's part of a data file's header.
  struct Fields {
    int32_t regUnit, bt, bpu;
    std::string well;  // the six bytes
    bool operator==(const Fields&) const = default;
  };
  // The little-endian int32 fields at 150, 154 and 158 are RegUnit, Bt and Bpu (150 + 4 × n in
  // HeaderNumber order), then the six well-number bytes from 162. For example, bytes 0C 00 00 00
  // at 150 give 12; at() throws on a file shorter than that.
  static Fields HeaderFields(const std::string& bytes) {
    auto i32 = [&](size_t at) {
      uint32_t u = 0;
      for (size_t k = 0; k < 4; ++k) u |= uint32_t(uint8_t(bytes.at(at + k))) << (8 * k);
      return static_cast<int32_t>(u);
    };
    return {i32(150), i32(154), i32(158), bytes.substr(162, 6)};
  }

  std::unique_ptr<PluginLibrary> lib;
};

TEST_F(HeaderDialog, FirstStartWritesTheDefaultLinesAndRecordsIntoTheirFolder) {
  ASSERT_FALSE(fs::exists(Settings()));
  Record([](User& u) {
    EXPECT_EQ(u.form.Caption(), "Morvel");
    EXPECT_TRUE(u.form.StayOnTop());
    EXPECT_TRUE(u.form.HasCloseBox());
    EXPECT_EQ(u.form.ClientWidth(), 316);
    EXPECT_EQ(u.form.ClientHeight(), 193);
    EXPECT_EQ(u.vle.Cell(0, 0), "Параметр");
    EXPECT_EQ(u.vle.Cell(1, 0), "Значение");
    EXPECT_EQ(u.vle.Strings(), kDefaultLines);
    u.Ok();
  });
  EXPECT_EQ(ReadFile(Settings()), AnsiLines(kDefaultLines));
  EXPECT_EQ(LabFiles(), std::vector<std::string>{"Измерения1/Data1.lab"});
  const std::string lab = ReadFile(Data() + "Измерения1/Data1.lab");
  // With no frames fed, the file is the 256-byte header alone.
  ASSERT_EQ(lab.size(), 256u);
  EXPECT_EQ(lab.substr(0, 4), std::string("\xAA\xAA\x55\x55"));
  // The well number "0" is its one byte, and SetWellNumber pads it with five zeros.
  EXPECT_EQ(HeaderFields(lab), (Fields{0, 0, 0, std::string("0\0\0\0\0\0", 6)}));
  EXPECT_TRUE(driver.Messages.empty());
}

TEST_F(HeaderDialog, TheSettingsFileIsReadAndEditsAreSavedInCodePage1251) {
  // An unknown line such as Оператор is shown in the grid and saved again in its place, after the
  // known rows.
  WriteBytes(Settings(), AnsiLines({"Номер блока регистрации=12", "Номер БТ=-7", "Номер БПУ=$10", "Номер скважины=Ж-15",
                                    "Папка=Замер", "Наименование файла данных=Скв", "Полное имя файла данных=Замер\\Скв",
                                    "Оператор=Иванов"}));
  Record([](User& u) {
    EXPECT_EQ(u.vle.Values("Оператор"), "Иванов");
    u.Edit("Номер БПУ", "305");
    u.Edit("Наименование файла данных", "Ёлка");
    // The full name is rebuilt as folder, backslash, name whenever either of them changes.
    EXPECT_EQ(u.vle.Values("Полное имя файла данных"), "Замер\\Ёлка");
    u.Ok();
  });
  EXPECT_EQ(ReadFile(Settings()),
            AnsiLines({"Номер блока регистрации=12", "Номер БТ=-7", "Номер БПУ=305", "Номер скважины=Ж-15", "Папка=Замер",
                       "Наименование файла данных=Ёлка", "Полное имя файла данных=Замер\\Ёлка", "Оператор=Иванов"}));
  // The data file is folder/name.lab under the data folder.
  ASSERT_EQ(LabFiles(), std::vector<std::string>{"Замер/Ёлка.lab"});
  // The well number goes in as 1251 bytes: four characters, four bytes.
  EXPECT_EQ(HeaderFields(ReadFile(Data() + "Замер/Ёлка.lab")),
            (Fields{12, -7, 305, sys::ToAnsi("Ж-15") + std::string(2, '\0')}));
}

// The candidates are name, then name_1, name_2 and so on, and the first one not on disk wins. With
// Data1 and Data1_2 present, Data1_1 is taken; with only Data1_1 present, Data1 itself is.
TEST_F(HeaderDialog, OkTakesTheFirstFreeName) {
  struct Case {
    std::vector<std::string> present;
    std::string chosen;
  };
  const Case cases[] = {
      {{}, "Data1.lab"},
      {{"Data1.lab"}, "Data1_1.lab"},
      {{"Data1.lab", "Data1_1.lab"}, "Data1_2.lab"},
      {{"Data1.lab", "Data1_2.lab"}, "Data1_1.lab"},
      {{"Data1_1.lab"}, "Data1.lab"},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty folder; the files placed there beforehand must keep their
    // "old" content.
    fs::remove_all(Data() + "Измерения1");
    fs::create_directories(Data() + "Измерения1");
    for (const std::string& p : c.present) WriteBytes(Data() + "Измерения1/" + p, "old");
    Record();
    std::vector<std::string> want;
    for (const std::string& p : c.present) want.push_back("Измерения1/" + p);
    want.push_back("Измерения1/" + c.chosen);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(LabFiles(), want) << c.chosen;
    for (const std::string& p : c.present) EXPECT_EQ(ReadFile(Data() + "Измерения1/" + p), "old");
  }
}

// OK that cannot use its folder shows exactly one message and makes no data file, yet the dialog
// still closes with mrOk.
TEST_F(HeaderDialog, OkThatCannotChooseANameReportsItAndRecordsNothing) {
  struct Case {
    const char* what;
    bool dataGone;
    std::string folder;
    std::string message, messageEnd;  // around the data folder's text
    bool saved;                       // the settings reached the file before the stop
  };
  // In the first case the data folder is removed after load and the settings are not saved. In the
  // second, A\B needs two new levels below the data folder: the message names the data folder
  // followed by A\B\, and the settings are saved with the new folder.
  const Case cases[] = {
      {"the data folder has gone", true, "Z1", "Отсутствует директорий ", "", false},
      {"two new folder levels", false, "A\\B", "Невозможно создать директорию ", "A\\B\\", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(Data());
    fs::remove(Settings());
    // This runs after the library has loaded, so the folder its load made is really gone.
    if (c.dataGone) fs::remove_all(Data());
    driver.Messages.clear();
    Record([&](User& u) {
      u.Edit("Папка", c.folder);
      u.Ok();
      EXPECT_EQ(u.form.GetModalResult(), ui::mrOk) << "the dialog closes all the same";
    });
    ASSERT_EQ(driver.Messages.size(), 1u);
    EXPECT_EQ(driver.Messages[0].Text, c.message + DataDirText() + c.messageEnd);
    // This guard is needed because LabFiles would throw when the data folder is missing.
    if (fs::exists(Data())) {
      EXPECT_TRUE(LabFiles().empty());
    }
    // Finding Папка=folder in the settings bytes shows whether the settings were saved.
    EXPECT_EQ(ReadFile(Settings()).find(sys::ToAnsi("Папка=" + c.folder)) != std::string::npos, c.saved);
  }
}

// A settings file that cannot be made, read or saved is reported; the
// grid keeps the default lines, and no data file is made, least of all
// one without a name.
TEST_F(HeaderDialog, SettingsFailuresAndAnEmptyNameAreReportedAndRecordNothing) {
  // The settings path as the plug-in's messages write it, with a backslash.
  const std::string settingsText = host.Dir() + "\\Morvel.ini";
  const std::string created = "Невозможно создать файл настроек " + settingsText;
  const std::string saved = "Невозможно сохранить файл настроек " + settingsText;
  const std::string noName = "Не задано наименование файла данных";
  // A folder at the settings path means the file can be neither made, read nor saved.
  const auto turnIntoFolder = [this] {
    fs::remove(Settings());
    fs::create_directory(Settings());
  };
  struct Case {
    const char* what;
    std::function<void()> before;     // ahead of the recording start
    std::function<void(User&)> play;  // in the dialog, before OK
    std::vector<std::string> messages;
  };
  // A folder present from the start gives two messages, for the make and then the save. A folder
  // made while the dialog is up fails only the save. An empty data file name, whether from the
  // file or from the grid, gives one message.
  const Case cases[] = {
      {"the settings path is a folder", turnIntoFolder, {}, {created, saved}},
      {"the settings file becomes a folder while the dialog is up", {}, [&](User&) { turnIntoFolder(); }, {saved}},
      {"no data file name in the settings file",
       [this] { WriteBytes(Settings(), AnsiLines({"Папка=P", "Наименование файла данных="})); }, {}, {noName}},
      {"the data file name emptied in the grid", {}, [](User& u) { u.Edit("Наименование файла данных", ""); },
       {noName}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all is used because the case before may have left a folder at this path.
    fs::remove_all(Settings());
    driver.Messages.clear();
    if (c.before) c.before();
    std::vector<std::string> shown;
    Record([&](User& u) {
      shown = u.vle.Strings();
      if (c.play) c.play(u);
      u.Ok();
    });
    std::vector<std::string> messages;
    for (const auto& m : driver.Messages) messages.push_back(m.Text);
    EXPECT_EQ(messages, c.messages);
    // Cases that prepared nothing had no settings file, so the grid showed the default lines.
    if (!c.before) {
      EXPECT_EQ(shown, kDefaultLines);
    }
    EXPECT_TRUE(LabFiles().empty());
  }
}

TEST_F(HeaderDialog, ClosingWithoutOkRecordsNothingButTheDefaultsAreWritten) {
  // Only an edit is made here, with no OK. The settings file still holds the defaults written at
  // the show, without the 99.
  Record([](User& u) { u.Edit("Номер БТ", "99"); });
  EXPECT_EQ(ReadFile(Settings()), AnsiLines(kDefaultLines));
  EXPECT_TRUE(LabFiles().empty());
}

TEST_F(HeaderDialog, ABadNumberIsRestoredAndNamedOnTheLabel) {
  // The text holds "\n\r" between the message and the row name, in that order.
  const std::string kBtWarning = "Введено неверное значение для \n\rНомер БТ - восстановлено";
  Record([&](User& u) {
    u.Edit("Номер БТ", "41");
    EXPECT_EQ(u.Warning(), "");
    u.Edit("Номер БТ", "12a");
    EXPECT_EQ(u.vle.Values("Номер БТ"), "41");
    // The warning is cleared only by the next selection after the one whose validation set it.
    EXPECT_EQ(u.Warning(), kBtWarning) << "survives the selection that found it";
    ASSERT_TRUE(u.Select("Папка"));
    EXPECT_EQ(u.Warning(), "");
    u.Ok();
  });
  // The header holds the restored 41, not "12a".
  EXPECT_EQ(HeaderFields(ReadFile(Data() + "Измерения1/Data1.lab")).bt, 41);
}

// The cases share one loaded library, so a bad row takes the value from the case before. "x" for
// RegUnit falls back to 5, and 2147483648, beyond int32, falls back to 7.
TEST_F(HeaderDialog, RowsThatDoNotParseKeepTheirLastGoodValueSinceLoad) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // the settings file at the start
    Fields want;
    std::string warning;  // "" for none
    std::vector<std::string> rows;   // the grid after the show
  };
  // " 7" parses as 7 and keeps its text, and AB12345 is cut to six bytes. A missing row is added
  // with its last good value; when two rows are restored, the warning names the later one.
  const Case cases[] = {
      {"good values",
       {"Номер блока регистрации=5", "Номер БТ=6", "Номер БПУ= 7", "Номер скважины=AB12345"},
       {5, 6, 7, "AB1234"},
       "",
       {"Номер блока регистрации=5", "Номер БТ=6", "Номер БПУ= 7", "Номер скважины=AB12345"}},
      {"two bad rows: both restored, the later named",
       {"Номер блока регистрации=x", "Номер БТ=8", "Номер БПУ=2147483648", "Номер скважины=7"},
       {5, 8, 7, std::string("7\0\0\0\0\0", 6)},
       "Введено неверное значение для \n\rНомер БПУ - восстановлено",
       {"Номер блока регистрации=5", "Номер БТ=8", "Номер БПУ=7", "Номер скважины=7"}},
      {"missing rows are added at the end",
       {"Номер скважины=", "Номер БТ=-2147483648"},
       {5, INT32_MIN, 7, std::string(6, '\0')},
       "Введено неверное значение для \n\rНомер БПУ - восстановлено",
       {"Номер скважины=", "Номер БТ=-2147483648", "Номер блока регистрации=5", "Номер БПУ=7"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> file = c.lines;
    // A folder per case (P0, P1, P2) keeps D.lab free, so each case reads its own file.
    file.push_back("Папка=P" + std::to_string(n++));
    file.push_back("Наименование файла данных=D");
    WriteBytes(Settings(), AnsiLines(file));
    std::vector<std::string> shown;
    std::string warning;
    Record([&](User& u) {
      shown.assign(u.vle.Strings().begin(), u.vle.Strings().end());
      warning = u.Warning();
      u.Ok();
    });
    std::vector<std::string> rows = c.rows;
    // The folder and name lines stay right after the case's own lines, ahead of any rows added at
    // the end.
    rows.insert(rows.begin() + static_cast<long>(c.lines.size()), file.end() - 2, file.end());
    EXPECT_EQ(shown, rows);
    EXPECT_EQ(warning, c.warning);
    EXPECT_EQ(HeaderFields(ReadFile(Data() + "P" + std::to_string(n - 1) + "/D.lab")), c.want);
  }
}

TEST_F(HeaderDialog, TheFullNameFollowsFolderAndNameAndCannotBeSelected) {
  Record([](User& u) {
    u.Edit("Папка", "W5");
    EXPECT_EQ(u.vle.Values("Полное имя файла данных"), "W5\\Data1");
    u.Edit("Наименование файла данных", "X");
    EXPECT_EQ(u.vle.Values("Полное имя файла данных"), "W5\\X");
    // The full-name row cannot be selected, being rebuilt from folder and name, and neither can
    // column 0.
    EXPECT_FALSE(u.Select("Полное имя файла данных"));
    EXPECT_FALSE(u.Select("Папка", 0)) << "names are not selectable";
    EXPECT_TRUE(u.Select("Номер БТ"));
    u.Ok();
  });
  EXPECT_EQ(LabFiles(), std::vector<std::string>{"W5/X.lab"});
}

}  // namespace
