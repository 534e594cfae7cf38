#pragma once
// The header dialog: the header lines kept in Ombrix.ini, and the header
// bytes every new data file begins with.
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
  void BitBtn1Click(ui::Component& Sender);
};

extern OwnedWindow<TFormHdr> FormHdr;
// The header text in code page 1251, its last line feed replaced by 0x1E,
// then a zero byte; empty until the first OK.
extern std::vector<unsigned char> HeaderBytes;

// Runs the dialog modally and frees it; its result is not looked at.
void RunHeaderDialog();
