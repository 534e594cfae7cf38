/*
 * Runs the header dialog shown at each start of recording. On show, the dialog loads its lines
 * from Tarvex.ini; if the file is missing it is first created from the hidden memo's default
 * lines. It then fills in today's date and time and proposes the first free data file under the
 * area and well rows. While the user picks value cells, the tool row is labelled and the proposed
 * name is recomputed after the area or well row is selected. OK saves the list, makes the data
 * folder, and only when the folder exists rebuilds HeaderBytes.
 */
#include "uHdr.h"

#include "sys/AnsiText.h"
#include "sys/Clock.h"
#include "sys/Files.h"
#include "sys/HostFolder.h"
#include "ui/Dialogs.h"

OwnedWindow<TFormHdr> FormHdr;
std::vector<unsigned char> HeaderBytes;
bool SaveNameStale = false;

namespace {

const char* const kDefaultLines[] = {
    "Месторождение=1", "Площадь=1",       "Куст=1",          "Скважина=1", "ТипПрибора=ВП",
    "НомерПрибора=1",  "ДатаКаротажа=1", "ВремяКаротажа=1", "Оператор=1", "Примечание=1",
};

const char* const kSaveFileKey = "Файл сохранения";
// Rows are counted from 1 under the title row. They are found by position, whatever their keys
// say.
constexpr int kAreaRow = 2;
constexpr int kWellRow = 4;
constexpr int kToolRow = 5;
constexpr int kSaveFileRow = 11;
// The section "work" the window keeps in the same file.
constexpr int kFirstHiddenRow = 12;
constexpr int kLastHiddenRow = 17;
constexpr int kLastFileNumber = 9999;

std::string SettingsPath() { return sys::HostFolder() + "Tarvex.ini"; }
std::string DataRoot() { return sys::HostFolder() + "Tarvex\\"; }

void SetValueIfPresent(ui::ValueListEditor& grid, const std::string& key, const std::string& value) {
  int row;
  if (grid.FindRow(key, row)) grid.SetValueAt(row, value);
}

// The name is set by key rather than by row, so a list that lacks the key still receives it.
void ProposeSaveFile(ui::ValueListEditor& grid) {
  const std::string base = DataRoot() + grid.Value(kAreaRow) + "\\" + grid.Value(kWellRow);
  grid.SetValues(kSaveFileKey, FirstFreeFileName(base));
}

}  // namespace

std::string FirstFreeFileName(const std::string& Base) {
  for (int n = 0; n <= kLastFileNumber; ++n) {
    std::string number = std::to_string(n);
    while (number.size() < 3) number.insert(0, "0");
    std::string candidate = Base + "." + number;
    if (!sys::FileExists(candidate)) return candidate;
  }
  return {};
}

TFormHdr::TFormHdr()
    : ui::Form("FormHdr"),
      ValueListEditor1(Make<ui::ValueListEditor>("ValueListEditor1")),
      BitBtn1(Make<ui::Button>("BitBtn1", "OK")),
      Memo1(Make<ui::Memo>("Memo1")) {
  SetCaption("Шапка");
  SetBounds(270, 169, 370, 330);
  SetFormStyle(ui::FormStyle::StayOnTop);

  ValueListEditor1.SetAlign(ui::Align::Top);
  ValueListEditor1.SetHeight(257);
  ValueListEditor1.SetTitleCaptions("Параметр", "Значение");
  ValueListEditor1.SetColWidth(0, 142);
  ValueListEditor1.SetColWidth(1, 214);
  ValueListEditor1.SetKeyOptions(ui::keyEdit | ui::keyAdd | ui::keyDelete | ui::keyUnique);
  ValueListEditor1.OnSelectCell = [this](ui::Component& s, int c, int r, bool& can) {
    ValueListEditor1SelectCell(s, c, r, can);
  };

  BitBtn1.SetBounds(280, 264, 75, 25);
  BitBtn1.SetDefault(true);
  BitBtn1.SetModalResult(ui::mrOk);
  BitBtn1.OnClick = [this](ui::Component& s) { BitBtn1Click(s); };

  Memo1.SetVisible(false);
  for (const char* line : kDefaultLines) Memo1.Add(line);

  OnShow = [this](ui::Component& s) { FormShow(s); };
}

void TFormHdr::FormShow(ui::Component&) {
  const std::string path = SettingsPath();
  if (!sys::FileExists(path)) sys::SaveAnsiText(path, Memo1.Text());
  std::string text;
  // A settings file that cannot be read still leaves a usable header: the
  // default lines.
  if (sys::FileExists(path) && sys::LoadAnsiText(path, text))
    ValueListEditor1.SetText(text);
  else
    ValueListEditor1.SetStrings(Memo1.Lines());
  const sys::DateTime now = sys::Now();
  SetValueIfPresent(ValueListEditor1, "ДатаКаротажа", sys::DateToStr(now));
  SetValueIfPresent(ValueListEditor1, "ВремяКаротажа", sys::TimeToStr(now));
  ProposeSaveFile(ValueListEditor1);
  // Marks the name as stale right after proposing it, so the first selection of row 11 proposes
  // the name again.
  SaveNameStale = true;
  for (int row = kFirstHiddenRow; row <= kLastHiddenRow; ++row) ValueListEditor1.SetRowHeight(row, 0);
}

void TFormHdr::ValueListEditor1SelectCell(ui::Component&, int ACol, int ARow, bool& CanSelect) {
  if (ACol != 1) {
    CanSelect = false;
    return;
  }
  // Merely selecting the area or well row marks the name stale, even without an edit. A name typed
  // into row 11 is kept until then.
  if (ARow == kAreaRow || ARow == kWellRow) SaveNameStale = true;
  if (SaveNameStale && ARow == kSaveFileRow) {
    ProposeSaveFile(ValueListEditor1);
    SaveNameStale = false;
  }
  // A list shorter than the tool row gets no label.
  ValueListEditor1.SetValueAt(kToolRow, "Tarvex");
  CanSelect = true;
}

void TFormHdr::BitBtn1Click(ui::Component&) {
  // A settings file that cannot be written does not keep the header from
  // the recording.
  sys::SaveAnsiText(SettingsPath(), ValueListEditor1.Text());
  const std::string text = ValueListEditor1.Text();
  std::string folder = ValueListEditor1.Value(kSaveFileRow);
  while (!folder.empty() && folder.back() != '\\') folder.pop_back();
  if (folder.empty() || !sys::DirectoryExists(folder)) {
    // Tarvex is made first, then the data folder inside it. A path two levels below Tarvex, such
    // as x\y\, fails, shows the message and leaves HeaderBytes as they were after the last OK.
    sys::CreateDir(DataRoot());
    if (folder.empty() || !sys::CreateDir(folder)) {
      ui::ShowMessage("Невозможно создать директорию");
      return;
    }
  }
  const std::string ansi = sys::ToAnsi(text);
  HeaderBytes.assign(ansi.begin(), ansi.end());
}
