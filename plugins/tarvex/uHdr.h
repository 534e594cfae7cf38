#pragma once
// The header dialog run at every start of recording: the header lines kept
// in Tarvex.ini, the logging date and time, the next free data file name,
// and the header bytes written beside the data file.
#include <string>
#include <vector>

#include "OwnedWindow.h"
#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Memo.h"
#include "ui/ValueListEditor.h"

class TFormHdr : public ui::Form {
 public:
  TFormHdr();

  ui::ValueListEditor& ValueListEditor1;
  ui::Button& BitBtn1;
  ui::Memo& Memo1;

  void FormShow(ui::Component& Sender);
  void ValueListEditor1SelectCell(ui::Component& Sender, int ACol, int ARow, bool& CanSelect);
  void BitBtn1Click(ui::Component& Sender);
};

extern OwnedWindow<TFormHdr> FormHdr;
// The list's text in code page 1251, every line ended by CR LF; empty until
// the first OK, rebuilt at each OK whose data folder exists.
extern std::vector<unsigned char> HeaderBytes;
// The save-file name is to be recomputed when its row is next selected.
extern bool SaveNameStale;

// Base + "." + the first number (at least three digits, 0 to 9999) without
// a file of that name; "" when all are taken.
std::string FirstFreeFileName(const std::string& Base);
