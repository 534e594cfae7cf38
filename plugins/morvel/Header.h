#pragma once
// The header dialog shown before each recording: the header lines kept in
// the settings file, their numbers parsed into LabHeader, and a data file
// name that does not exist yet. A settings file that cannot be made, read or
// saved, and an empty data file name, are put to the operator in a message;
// OK then chooses no name.
#include <cstddef>
#include <string>

#include "OwnedWindow.h"
#include "Records.h"
#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/ValueListEditor.h"

namespace morvel {

class TfrmHeader : public ui::Form {
 public:
  TfrmHeader();

  ui::ValueListEditor& vleHeader;
  ui::Button& btnOK;
  ui::Label& lblWarning;

  // OK set LabFileName and the header's fields during this showing.
  bool NameChosen() const { return nameChosen_; }

  // Reads the grid into LabHeader's numeric fields and the well number.
  void ParseHeader();
  // One numeric row into its field of LabHeader; false when the row did
  // not parse (the field's last good value is then written back).
  bool ParseHeaderNumber(const std::string& name, HeaderNumber field);

 private:
  void FormShow(ui::Component& Sender);
  void btnOKClick(ui::Component& Sender);
  void vleHeaderValidate(ui::Component& Sender, int ACol, int ARow, const std::string& KeyName,
                         const std::string& KeyValue);
  void vleHeaderSelectCell(ui::Component& Sender, int ACol, int ARow, bool& CanSelect);

  bool nameChosen_ = false;
};

extern OwnedWindow<TfrmHeader> frmHeader;

// The dialog as a recording start runs it: creates frmHeader when nil,
// shows it modally, then closes and frees it. True when its OK chose
// LabFileName (and filled Signature and the header fields) this time.
bool RunHeaderDialog();

}  // namespace morvel
