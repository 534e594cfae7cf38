/*
 * Two-column key=value editor: each line is stored as "key=value" text, row 0 is the title row,
 * and data row r is line r-1, so rowHeights_ holds one more entry than lines_. FindRow matches
 * keys case-insensitively, and the first match wins. User edits go through Select, EditCell,
 * AddRowByUser and DeleteRowByUser, which follow the keyOptions_ flags, and an edited cell is
 * passed to OnValidate when another cell is selected.
 */
#include "ui/ValueListEditor.h"

#include "text/case_fold.h"
#include "ui/Memo.h"

namespace ui {

namespace {

// Without '=' the whole line is the key and the value is empty: "abc" gives key "abc" and value
// "", while "a=b=c" gives key "a" and value "b=c".
std::string KeyOf(const std::string& line) { return line.substr(0, line.find('=')); }

std::string ValueOf(const std::string& line) {
  auto eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

}  // namespace

ValueListEditor::ValueListEditor(Component* owner, std::string name) : Control(owner, std::move(name)) {
  SetBounds(0, 0, 306, 300);
  SyncRowHeights();
}

// Keeps one height per line plus the title row and pulls the current row back into
// 1..RowCount()-1; when RowCount() is 1 or less, row_ ends at 1.
void ValueListEditor::SyncRowHeights() {
  rowHeights_.resize(lines_.size() + 1, defaultRowHeight_);
  if (row_ >= RowCount()) row_ = RowCount() - 1;
  if (row_ < 1) row_ = 1;
}

void ValueListEditor::SetStrings(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  // Assigned rather than resized, so custom heights are reset to the default.
  rowHeights_.assign(lines_.size() + 1, defaultRowHeight_);
  // Loading strings counts as unedited, so no OnValidate fires for the old cell.
  modified_ = false;
  SyncRowHeights();
  Changed();
}

std::string ValueListEditor::Text() const { return JoinLines(lines_); }

void ValueListEditor::SetText(const std::string& text) { SetStrings(SplitLines(text)); }

std::string ValueListEditor::Key(int row) const {
  return row >= 1 && row < RowCount() ? KeyOf(lines_[static_cast<size_t>(row - 1)]) : std::string();
}

std::string ValueListEditor::Value(int row) const {
  return row >= 1 && row < RowCount() ? ValueOf(lines_[static_cast<size_t>(row - 1)]) : std::string();
}

std::string ValueListEditor::Cell(int col, int row) const {
  if (row == 0) return TitleCaption(col);
  return col == 0 ? Key(row) : Value(row);
}

bool ValueListEditor::SetKey(int row, const std::string& key) {
  if (row < 1 || row >= RowCount()) return false;
  lines_[static_cast<size_t>(row - 1)] = key + "=" + Value(row);
  Changed();
  return true;
}

bool ValueListEditor::SetValueAt(int row, const std::string& value) {
  if (row < 1 || row >= RowCount()) return false;
  lines_[static_cast<size_t>(row - 1)] = Key(row) + "=" + value;
  Changed();
  return true;
}

bool ValueListEditor::FindRow(const std::string& key, int& row) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (plat::SameText(KeyOf(lines_[i]), key)) {
      row = static_cast<int>(i) + 1;
      return true;
    }
  }
  return false;
}

std::string ValueListEditor::Values(const std::string& key) const {
  int row;
  return FindRow(key, row) ? Value(row) : std::string();
}

void ValueListEditor::SetValues(const std::string& key, const std::string& value) {
  int row;
  if (FindRow(key, row))
    SetValueAt(row, value);
  else
    InsertRow(key, value, true);
}

int ValueListEditor::InsertRow(const std::string& key, const std::string& value, bool append) {
  size_t at = append ? lines_.size() : static_cast<size_t>(row_ - 1 < 0 ? 0 : row_ - 1);
  if (at > lines_.size()) at = lines_.size();
  lines_.insert(lines_.begin() + static_cast<long>(at), key + "=" + value);
  // The height entry goes at at+1 because index 0 belongs to the title row.
  rowHeights_.insert(rowHeights_.begin() + static_cast<long>(at) + 1, defaultRowHeight_);
  Changed();
  return static_cast<int>(at) + 1;
}

bool ValueListEditor::DeleteRow(int row) {
  if (row < 1 || row >= RowCount()) return false;
  lines_.erase(lines_.begin() + (row - 1));
  // Same offset: row r's height is at index r and its line at r-1.
  rowHeights_.erase(rowHeights_.begin() + row);
  SyncRowHeights();
  Changed();
  return true;
}

void ValueListEditor::SetTitleCaptions(const std::string& key, const std::string& value) {
  titles_[0] = key;
  titles_[1] = value;
  Changed();
}

void ValueListEditor::SetColWidth(int col, int w) {
  colWidths_[col == 0 ? 0 : 1] = w;
  Changed();
}

int ValueListEditor::RowHeight(int row) const {
  return row >= 0 && row < RowCount() ? rowHeights_[static_cast<size_t>(row)] : 0;
}

bool ValueListEditor::SetRowHeight(int row, int h) {
  if (row < 0 || row >= RowCount()) return false;
  rowHeights_[static_cast<size_t>(row)] = h;
  Changed();
  return true;
}

bool ValueListEditor::Select(int col, int row) {
  if (col < 0 || col > 1 || row < 1 || row >= RowCount()) return false;
  if (!Showing() || !EnabledInTree()) return false;
  if (modified_) {
    // Leaving an edited cell validates it before the new cell is asked for.
    modified_ = false;
    // Runs before OnSelectCell, so the cell being left is validated even if the move is then
    // vetoed.
    if (OnValidate) OnValidate(*this, col_, row_, Key(row_), Value(row_));
  }
  bool can = true;
  if (OnSelectCell) OnSelectCell(*this, col, row, can);
  if (!can) return false;
  col_ = col;
  row_ = row;
  Changed();
  return true;
}

bool ValueListEditor::EditCell(const std::string& text) {
  if (row_ < 1 || row_ >= RowCount() || !Showing() || !EnabledInTree()) return false;
  if (col_ == 0) {
    if ((keyOptions_ & keyEdit) == 0) return false;
    int other;
    // With keyUnique, a key already used by another row (compared case-insensitively) is refused,
    // while re-entering the row's own key is allowed.
    if ((keyOptions_ & keyUnique) != 0 && FindRow(text, other) && other != row_) return false;
    SetKey(row_, text);
  } else {
    SetValueAt(row_, text);
  }
  modified_ = true;
  return true;
}

int ValueListEditor::AddRowByUser() {
  if ((keyOptions_ & keyAdd) == 0) return -1;
  int row = InsertRow("", "", true);
  // The new row becomes current without going through Select or OnSelectCell.
  row_ = row;
  return row;
}

bool ValueListEditor::DeleteRowByUser() {
  if ((keyOptions_ & keyDelete) == 0) return false;
  // A pending edit on the deleted row is dropped without validation.
  modified_ = false;
  return DeleteRow(row_);
}

}  // namespace ui
