#pragma once
// Grid of text cells. Select() is a user's click on a cell: OnSelectCell may
// refuse it.
#include <string>
#include <vector>

#include "ui/Control.h"

namespace ui {

enum GridOption : unsigned {
  goFixedVertLine = 1,
  goFixedHorzLine = 2,
  goVertLine = 4,
  goHorzLine = 8,
  goRowSelect = 16,
  goEditing = 32,
};
enum class ScrollStyle { None, Horizontal, Vertical, Both };

using SelectCellEvent = std::function<void(Component& Sender, int ACol, int ARow, bool& CanSelect)>;

class StringGrid : public Control {
 public:
  StringGrid(Component* owner, std::string name);

  int ColCount() const { return static_cast<int>(colWidths_.size()); }
  int RowCount() const { return static_cast<int>(rowHeights_.size()); }
  void SetColCount(int n);  // cells outside the new size are dropped
  void SetRowCount(int n);
  int FixedCols() const { return fixedCols_; }
  int FixedRows() const { return fixedRows_; }
  void SetFixedCols(int n) { Update(fixedCols_, n); }
  void SetFixedRows(int n) { Update(fixedRows_, n); }
  int DefaultColWidth() const { return defaultColWidth_; }
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultColWidth(int w);   // every column
  void SetDefaultRowHeight(int h);  // every row
  int ColWidth(int col) const;
  int RowHeight(int row) const;
  bool SetColWidth(int col, int w);   // false outside the grid
  bool SetRowHeight(int row, int h);  // false outside the grid
  unsigned Options() const { return options_; }
  void SetOptions(unsigned o) { Update(options_, o); }
  ScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(ScrollStyle s) { Update(scrollBars_, s); }

  // "" outside the grid; writes outside it are ignored.
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, const std::string& text);

  int Col() const { return col_; }
  int Row() const { return row_; }
  SelectCellEvent OnSelectCell;
  // A user's selection of a cell; false when outside the grid, not reachable,
  // or refused by OnSelectCell.
  bool Select(int col, int row);

 private:
  int fixedCols_ = 1, fixedRows_ = 1;
  int defaultColWidth_ = 64, defaultRowHeight_ = 24;
  unsigned options_ = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
  ScrollStyle scrollBars_ = ScrollStyle::Both;
  std::vector<int> colWidths_, rowHeights_;
  std::vector<std::vector<std::string>> cells_;  // [row][col]
  int col_ = 1, row_ = 1;
};

}  // namespace ui
