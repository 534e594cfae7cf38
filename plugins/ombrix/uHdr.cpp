/*
 * Runs the header dialog. On show it fills the grid from Ombrix.ini in the host folder. A missing
 * file is first written with the hidden memo's default lines, and an unreadable one is replaced in
 * the grid by those lines. The date and time rows then get the current values. OK saves the grid
 * text and rebuilds the global HeaderBytes from it; closing the dialog any other way leaves both
 * as they were. RunHeaderDialog makes a fresh form for each run, so FormShow runs every time.
 */
#include "uHdr.h"

#include <string>

#include "sys/AnsiText.h"
#include "sys/Clock.h"
#include "sys/Files.h"
#include "sys/HostFolder.h"

OwnedWindow<TFormHdr> FormHdr;
std::vector<unsigned char> HeaderBytes;

namespace {

const char* const kDefaultLines[] = {
    "Месторождение=1", "Площадь=1",       "Куст=1",          "Скважина=1", "ТипПрибора=ВП",
    "НомерПрибора=1",  "ДатаКаротажа=1", "ВремяКаротажа=1", "Оператор=1", "Примечание=1",
};

std::string SettingsPath() { return sys::HostFolder() + "Ombrix.ini"; }

void SetValueIfPresent(ui::ValueListEditor& grid, const std::string& key, const std::string& value) {
  int row;
  if (grid.FindRow(key, row)) grid.SetValueAt(row, value);
}

}  // namespace

TFormHdr::TFormHdr()
    : ui::Form("FormHdr"),
      ValueListEditor1(Make<ui::ValueListEditor>("ValueListEditor1")),
      BitBtn1(Make<ui::Button>("BitBtn1", "OK")),
      Memo1(Make<ui::Memo>("Memo1")) {
  SetCaption("Шапка");
  // Width and height, not right and bottom: the form spans 270..640 across and 169..499 down.
  SetBounds(270, 169, 370, 330);

  ValueListEditor1.SetAlign(ui::Align::Top);
  ValueListEditor1.SetHeight(257);
  ValueListEditor1.SetTitleCaptions("Параметр", "Значение");
  ValueListEditor1.SetColWidth(0, 142);
  ValueListEditor1.SetColWidth(1, 214);
  ValueListEditor1.SetKeyOptions(ui::keyEdit | ui::keyAdd | ui::keyDelete | ui::keyUnique);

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
  // Writing the defaults first lets a missing file take the same load path as an existing one.
  if (!sys::FileExists(path)) sys::SaveAnsiText(path, Memo1.Text());
  std::string text;
  // A settings file that cannot be read still leaves a usable header: the
  // default lines.
  if (sys::FileExists(path) && sys::LoadAnsiText(path, text))
    ValueListEditor1.SetText(text);
  else
    ValueListEditor1.SetStrings(Memo1.Lines());
  const sys::DateTime now = sys::Now();
  // FindRow matches the key in any letter case, and an absent row is not added.
  SetValueIfPresent(ValueListEditor1, "ДатаКаротажа", sys::DateToStr(now));
  SetValueIfPresent(ValueListEditor1, "ВремяКаротажа", sys::TimeToStr(now));
}

void TFormHdr::BitBtn1Click(ui::Component&) {
  const std::string text = ValueListEditor1.Text();
  // A settings file that cannot be written does not keep the header from
  // the data files.
  sys::SaveAnsiText(SettingsPath(), text);
  const std::string ansi = sys::ToAnsi(text);
  HeaderBytes.assign(ansi.begin(), ansi.end());
  // The text ends in a line break, so its final '\n' becomes 0x1E. "A=1\r\nB=2\r\n" gives
  // "A=1\r\nB=2\r" 0x1E 0x00, and empty text gives a single zero byte.
  if (!HeaderBytes.empty()) HeaderBytes.back() = 0x1E;
  HeaderBytes.push_back(0x00);
}

void RunHeaderDialog() {
  TFormHdr& dialog = FormHdr.Ensure();
  // This is set up before ShowModal, so the form is freed however this scope is left, and no form
  // of that name remains afterwards.
  const auto freeDialog = FormHdr.FreeAtScopeEnd();
  dialog.ShowModal();
}
