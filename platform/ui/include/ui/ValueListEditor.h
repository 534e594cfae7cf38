#pragma once
// Two-column name=value editor. Row 0 holds the column titles, row n shows
// the n-th line; column 0 is the key, column 1 the value. Keys are looked up
// without regard to letter case, the first match winning.
//
// User input: Select() moves to a cell (after OnValidate for a cell whose
// text was edited, then OnSelectCell, which may refuse), EditCell() types
// into the current cell, AddRowByUser()/DeleteRowByUser() follow KeyOptions.
#include <string>
#include <vector>

#include "ui/Control.h"
#include "ui/StringGrid.h"

namespace ui {

enum KeyOption : unsigned { keyEdit = 1, keyAdd = 2, keyDelete = 4, keyUnique = 8 };

using ValidateEvent =
    std::function<void(Component& Sender, int ACol, int ARow, const std::string& KeyName, const std::string& KeyValue)>;

class ValueListEditor : public Control {
 public:
  ValueListEditor(Component* owner, std::string name);

  // The list, one "key=value" text per line (a line without '=' is a key
  // with an empty value).
  const std::vector<std::string>& Strings() const { return lines_; }
  void SetStrings(std::vector<std::string> lines);
  std::string Text() const;  // every line followed by CR LF
  void SetText(const std::string& text);

  int RowCount() const { return static_cast<int>(lines_.size()) + 1; }
  std::string Key(int row) const;    // "" outside the list
  std::string Value(int row) const;  // "" outside the list
  std::string Cell(int col, int row) const;
  // Program writes (no events); false outside the list.
  bool SetKey(int row, const std::string& key);
  bool SetValueAt(int row, const std::string& value);

  // By key: "" when absent.
  std::string Values(const std::string& key) const;
  // Sets the first row with the key, or appends a row for it.
  void SetValues(const std::string& key, const std::string& value);
  bool FindRow(const std::string& key, int& row) const;
  // Returns the new row's number.
  int InsertRow(const std::string& key, const std::string& value, bool append);
  bool DeleteRow(int row);

  const std::string& TitleCaption(int col) const { return titles_[col == 0 ? 0 : 1]; }
  void SetTitleCaptions(const std::string& key, const std::string& value);
  int ColWidth(int col) const { return colWidths_[col == 0 ? 0 : 1]; }
  void SetColWidth(int col, int w);
  int DefaultRowHeight() const { return defaultRowHeight_; }
  int RowHeight(int row) const;       // 0 outside the grid
  bool SetRowHeight(int row, int h);  // false (skipped) outside the grid
  unsigned KeyOptions() const { return keyOptions_; }
  void SetKeyOptions(unsigned o) { Update(keyOptions_, o); }

  int Col() const { return col_; }
  int Row() const { return row_; }
  SelectCellEvent OnSelectCell;
  ValidateEvent OnValidate;

  bool Select(int col, int row);
  // Replaces the current cell's text as typing would; false when that cell
  // cannot be edited (a key without keyEdit, a duplicate key under
  // keyUnique, the title row).
  bool EditCell(const std::string& text);
  int AddRowByUser();  // -1 without keyAdd
  bool DeleteRowByUser();

 private:
  void SyncRowHeights();
  std::vector<std::string> lines_;
  std::vector<int> rowHeights_;  // title row included
  std::string titles_[2] = {"Key", "Value"};
  int colWidths_[2] = {150, 150};
  int defaultRowHeight_ = 18;
  unsigned keyOptions_ = 0;
  int col_ = 1, row_ = 1;
  bool modified_ = false;
};

}  // namespace ui
