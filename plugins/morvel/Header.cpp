/*
 * Runs the modal header dialog: a two-column grid of named parameters, kept in the tool's .ini
 * file under HostDir, whose numbers and well number go into LabHeader. FormShow loads or first
 * creates that file, every edit reparses the numbers and restores a bad one, and OK saves the grid
 * and picks an unused .lab name under DataDir. RunHeaderDialog shows the dialog, frees it on
 * return and reports whether OK chose a name.
 */
#include "Header.h"

#include <cstdint>
#include <utility>

#include "Common.h"
#include "sys/AnsiText.h"
#include "sys/Files.h"
#include "text/ini_file.h"
#include "ui/Dialogs.h"

namespace morvel {

OwnedWindow<TfrmHeader> frmHeader;

namespace {

// A warning has just been put up; the next cell selection leaves it once.
bool KeepWarning = false;

// Values and SetValues look rows up by these keys, which must match the lines given to SetStrings.
constexpr const char* kRegUnitRow = "Номер блока регистрации";
constexpr const char* kBtRow = "Номер БТ";
constexpr const char* kBpuRow = "Номер БПУ";
constexpr const char* kWellRow = "Номер скважины";
constexpr const char* kFolderRow = "Папка";
constexpr const char* kFileNameRow = "Наименование файла данных";
constexpr const char* kFullNameRow = "Полное имя файла данных";

// As the class library's StrToInt: leading blanks, a sign, decimal or hex.
bool ParseInt32(const std::string& text, int32_t& value) {
  // An empty or all-blank text fails before parsing.
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  int v = 0;
  if (!plat::ParseIniInteger(std::string_view(text).substr(i), v)) return false;
  value = v;
  return true;
}

std::string SettingsFile() { return HostDir + ToolName + ".ini"; }

}  // namespace

TfrmHeader::TfrmHeader()
    : ui::Form("frmHeader"),
      vleHeader(Make<ui::ValueListEditor>("vleHeader")),
      btnOK(Make<ui::Button>("btnOK", "OK")),
      lblWarning(Make<ui::Label>("lblWarning")) {
  SetCaption("Morvel");
  SetFormStyle(ui::FormStyle::StayOnTop);
  SetPosition(ui::Position::DesktopCenter);
  SetClientSize(316, 193);

  vleHeader.SetBounds(0, 0, 315, 155);
  vleHeader.SetTitleCaptions("Параметр", "Значение");
  vleHeader.SetColWidth(0, 163);
  vleHeader.SetColWidth(1, 146);
  // Default lines; the full-name row is derived from the folder and file-name rows and cannot be
  // selected for editing.
  vleHeader.SetStrings({
      std::string(kRegUnitRow) + "=0",
      std::string(kBtRow) + "=0",
      std::string(kBpuRow) + "=0",
      std::string(kWellRow) + "=0",
      std::string(kFolderRow) + "=Измерения1",
      std::string(kFileNameRow) + "=Data1",
      std::string(kFullNameRow) + "=Измерения1\\Data1.lab",
  });
  vleHeader.SetTabOrder(0);
  vleHeader.OnValidate = [this](ui::Component& s, int c, int r, const std::string& k, const std::string& v) {
    vleHeaderValidate(s, c, r, k, v);
  };
  vleHeader.OnSelectCell = [this](ui::Component& s, int c, int r, bool& can) { vleHeaderSelectCell(s, c, r, can); };

  btnOK.SetBounds(0, 160, 32, 18);
  btnOK.SetModalResult(ui::mrOk);
  btnOK.SetTabOrder(1);
  btnOK.OnClick = [this](ui::Component& s) { btnOKClick(s); };

  lblWarning.SetLeft(56);
  lblWarning.SetTop(160);

  OnShow = [this](ui::Component& s) { FormShow(s); };
}

// A settings file that cannot be made or read leaves the default lines in
// the grid, and the operator is told which file it is.
void TfrmHeader::FormShow(ui::Component&) {
  const std::string settings = SettingsFile();
  std::string text;
  // When the file is missing the defaults are written first and then read back; only a failed
  // write or read keeps the grid as it is, and ParseHeader runs in every case.
  if (!sys::FileExists(settings) && !sys::SaveAnsiText(settings, vleHeader.Text()))
    ui::ShowMessage("Невозможно создать файл настроек " + settings);
  else if (!sys::LoadAnsiText(settings, text))
    ui::ShowMessage("Невозможно прочитать файл настроек " + settings);
  else
    vleHeader.SetText(text);
  ParseHeader();
}

// A text that does not parse leaves LabHeader's number unchanged, writes that number back into the
// row, and sets KeepWarning so the warning ParseHeader then shows survives the next cell
// selection.
bool TfrmHeader::ParseHeaderNumber(const std::string& name, HeaderNumber field) {
  int32_t value = 0;
  if (ParseInt32(vleHeader.Values(name), value)) {
    LabHeader.SetNumber(field, value);
    return true;
  }
  KeepWarning = true;
  vleHeader.SetValues(name, std::to_string(LabHeader.Number(field)));
  return false;
}

void TfrmHeader::ParseHeader() {
  std::string bad;
  // All three rows are parsed even after a failure; bad keeps the last failing name, so with both
  // the BT and BPU rows invalid the warning names the BPU row.
  for (auto [name, field] : {std::pair{kRegUnitRow, HeaderNumber::RegUnit}, std::pair{kBtRow, HeaderNumber::Bt},
                             std::pair{kBpuRow, HeaderNumber::Bpu}})
    if (!ParseHeaderNumber(name, field)) bad = name;
  if (!bad.empty())
    lblWarning.SetCaption("Введено неверное значение для \n\r" + bad + " - восстановлено");
  else
    lblWarning.SetCaption("");

  LabHeader.SetWellNumber(sys::ToAnsi(vleHeader.Values(kWellRow)));
}

void TfrmHeader::btnOKClick(ui::Component&) {
  // Each check returns before nameChosen_ is set, so a failed OK leaves the dialog reporting no
  // name.
  if (!sys::DirectoryExists(DataDir)) {
    ui::ShowMessage("Отсутствует директорий " + DataDir);
    return;
  }
  if (!sys::SaveAnsiText(SettingsFile(), vleHeader.Text())) {
    ui::ShowMessage("Невозможно сохранить файл настроек " + SettingsFile());
    return;
  }
  if (vleHeader.Values(kFileNameRow).empty()) {
    ui::ShowMessage("Не задано наименование файла данных");
    return;
  }

  const std::string folder = DataDir + vleHeader.Values(kFolderRow) + "\\";
  if (!sys::DirectoryExists(folder) && !sys::CreateDir(folder)) {
    ui::ShowMessage("Невозможно создать директорию " + folder);
    return;
  }

  const std::string base = folder + vleHeader.Values(kFileNameRow);
  std::string name = base + ".lab";
  // If Data1.lab exists the next tries are Data1_1.lab, Data1_2.lab and so on, so an existing file
  // is not reused.
  for (int n = 1; sys::FileExists(name); ++n) name = base + "_" + std::to_string(n) + ".lab";
  LabFileName = name;

  LabHeader.SetSignature(0xAAAA, 0x5555);
  // Reparsed after the signature so LabHeader holds the grid's final numbers and well number.
  ParseHeader();
  nameChosen_ = true;
}

void TfrmHeader::vleHeaderValidate(ui::Component&, int ACol, int, const std::string& KeyName,
                                   const std::string& KeyValue) {
  // Only edits in the value column matter; a new folder or file name rebuilds the full-name row as
  // folder\name.
  if (ACol != 1) return;
  if (KeyName == kFolderRow)
    vleHeader.SetValues(kFullNameRow, KeyValue + "\\" + vleHeader.Values(kFileNameRow));
  else if (KeyName == kFileNameRow)
    vleHeader.SetValues(kFullNameRow, vleHeader.Values(kFolderRow) + "\\" + KeyValue);
  ParseHeader();
}

void TfrmHeader::vleHeaderSelectCell(ui::Component&, int ACol, int ARow, bool& CanSelect) {
  if (KeepWarning)
    KeepWarning = false;
  else
    lblWarning.SetCaption("");
  // The key column and the derived full-name row cannot be selected.
  if (ACol != 1 || vleHeader.Key(ARow) == kFullNameRow) CanSelect = false;
}

bool RunHeaderDialog() {
  TfrmHeader& dialog = frmHeader.Ensure();
  const auto freeDialog = frmHeader.FreeAtScopeEnd();
  dialog.ShowModal();
  // Read before Close; the guard frees the dialog when the function returns.
  const bool chosen = dialog.NameChosen();
  dialog.Close();
  return chosen;
}

}  // namespace morvel
