/*
 * Grid of string cells stored row by row, with a width per column and a height per row. Reads out
 * of range give an empty string or 0, and writes out of range are ignored. Select refuses fixed
 * rows and columns, a hidden or disabled grid, and vetoes from OnSelectCell.
 */
#include "ui/StringGrid.h"

namespace ui {

namespace {
// Returned by reference for cells out of range, so it must outlive every caller.
const std::string kEmpty;
}

StringGrid::StringGrid(Component* owner, std::string name) : Control(owner, std::move(name)) {
  SetBounds(0, 0, 320, 120);
  SetColCount(5);
  SetRowCount(5);
}

void StringGrid::SetColCount(int n) {
  if (n < 0) n = 0;
  colWidths_.resize(static_cast<size_t>(n), defaultColWidth_);
  // Each existing row is resized so every row keeps ColCount cells, and new columns take the
  // default width.
  for (auto& row : cells_) row.resize(static_cast<size_t>(n));
  Changed();
}

void StringGrid::SetRowCount(int n) {
  if (n < 0) n = 0;
  rowHeights_.resize(static_cast<size_t>(n), defaultRowHeight_);
  // New rows get as many empty cells as there are columns.
  cells_.resize(static_cast<size_t>(n), std::vector<std::string>(colWidths_.size()));
  Changed();
}

void StringGrid::SetDefaultColWidth(int w) {
  // Resets every existing column, not only new ones.
  defaultColWidth_ = w;
  for (int& c : colWidths_) c = w;
  Changed();
}

void StringGrid::SetDefaultRowHeight(int h) {
  defaultRowHeight_ = h;
  for (int& r : rowHeights_) r = h;
  Changed();
}

int StringGrid::ColWidth(int col) const {
  return col >= 0 && col < ColCount() ? colWidths_[static_cast<size_t>(col)] : 0;
}

int StringGrid::RowHeight(int row) const {
  return row >= 0 && row < RowCount() ? rowHeights_[static_cast<size_t>(row)] : 0;
}

bool StringGrid::SetColWidth(int col, int w) {
  if (col < 0 || col >= ColCount()) return false;
  colWidths_[static_cast<size_t>(col)] = w;
  Changed();
  return true;
}

bool StringGrid::SetRowHeight(int row, int h) {
  if (row < 0 || row >= RowCount()) return false;
  rowHeights_[static_cast<size_t>(row)] = h;
  Changed();
  return true;
}

const std::string& StringGrid::Cell(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return kEmpty;
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void StringGrid::SetCell(int col, int row, const std::string& text) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return;
  auto& cell = cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
  if (cell == text) return;
  cell = text;
  Changed();
}

bool StringGrid::Select(int col, int row) {
  // Fixed columns and rows are the lowest indexes, so with one fixed row, row 0 cannot be
  // selected.
  if (col < fixedCols_ || row < fixedRows_ || col >= ColCount() || row >= RowCount()) return false;
  if (!Showing() || !EnabledInTree()) return false;
  bool can = true;
  if (OnSelectCell) OnSelectCell(*this, col, row, can);
  if (!can) return false;
  col_ = col;
  row_ = row;
  Changed();
  return true;
}

}  // namespace ui
