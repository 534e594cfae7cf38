/*
 * Runs the native window that shows a StringGrid or a ValueListEditor. GridModel hides which
 * widget is behind it, and MakeLayout places the shown rows and columns from GridState's topRow.
 * Painting, hit testing, scrolling and the in-place editor all work from that layout. User actions
 * go to the widget, which may refuse them or free the grid. So after each such call the record is
 * fetched again with GridOf, and nothing is touched if it is gone. An EDIT child edits a cell and
 * closes on Enter, Escape, Up, Down or focus leaving it. Introspection messages report cell text,
 * cell rectangles, the current cell and the size.
 */
#include "Grid.h"

#include <algorithm>
#include <string>
#include <vector>

#include "text/utf16.h"
#include "ui/StringGrid.h"
#include "ui/ValueListEditor.h"
#include "ui/win32/WindowQuery.h"

namespace ui::win32 {

namespace {

// Posted, not sent, when the editor loses focus. By the time the grid handles it the focus has
// settled, and the edit is committed only if focus did not return to the editor.
constexpr UINT kCloseEditorMessage = WM_APP + 2;
// The editor's own procedure (the system's edit control's), kept on the
// editor's window: it gets every message to the last, whatever became of
// the grid.
constexpr COLORREF kFixedLine = RGB(0, 0, 0);
constexpr COLORREF kCellLine = RGB(192, 192, 192);

// The two widgets behind one grid: what is shown and the user's operations.
class GridModel {
 public:
  // Each accessor uses sg_ when the cast to StringGrid succeeded and vle_ otherwise.
  explicit GridModel(Control& c) : sg_(dynamic_cast<StringGrid*>(&c)), vle_(dynamic_cast<ValueListEditor*>(&c)) {}

  // A value list editor always has two columns, one fixed header row and no fixed column.
  int Cols() const { return sg_ != nullptr ? sg_->ColCount() : 2; }
  int Rows() const { return sg_ != nullptr ? sg_->RowCount() : vle_->RowCount(); }
  int FixedCols() const { return sg_ != nullptr ? sg_->FixedCols() : 0; }
  int FixedRows() const { return sg_ != nullptr ? sg_->FixedRows() : 1; }
  int ColWidth(int c) const { return sg_ != nullptr ? sg_->ColWidth(c) : vle_->ColWidth(c); }
  int RowHeight(int r) const { return sg_ != nullptr ? sg_->RowHeight(r) : vle_->RowHeight(r); }
  std::string Cell(int c, int r) const { return sg_ != nullptr ? sg_->Cell(c, r) : vle_->Cell(c, r); }
  int Col() const { return sg_ != nullptr ? sg_->Col() : vle_->Col(); }
  int Row() const { return sg_ != nullptr ? sg_->Row() : vle_->Row(); }
  // Row select and grid lines are StringGrid options; a value list editor never row-selects but
  // always draws lines and may scroll.
  bool RowSelect() const { return sg_ != nullptr && (sg_->Options() & goRowSelect) != 0; }
  bool Lines() const {
    return sg_ == nullptr || (sg_->Options() & (goVertLine | goHorzLine | goFixedVertLine | goFixedHorzLine)) != 0;
  }
  bool Scrolls() const {
    return sg_ == nullptr || sg_->ScrollBars() == ScrollStyle::Vertical || sg_->ScrollBars() == ScrollStyle::Both;
  }
  bool Editable() const {
    // In a value list editor only rows below the header are editable, and column 0 only when
    // keyEdit is set.
    if (vle_ != nullptr) return Row() >= 1 && (Col() == 1 || (vle_->KeyOptions() & keyEdit) != 0);
    return (sg_->Options() & goEditing) != 0;
  }
  bool CanAdd() const { return vle_ != nullptr && (vle_->KeyOptions() & keyAdd) != 0; }

  bool Select(int c, int r) { return sg_ != nullptr ? sg_->Select(c, r) : vle_->Select(c, r); }
  // A StringGrid's text is written straight into the current cell; the value list editor gets
  // EditCell, which may refuse it.
  void Edit(const std::string& text) {
    if (vle_ != nullptr)
      vle_->EditCell(text);
    else
      sg_->SetCell(Col(), Row(), text);
  }
  // Adding and deleting rows apply only to a value list editor; for a StringGrid they do nothing.
  void AddRow() {
    if (vle_ != nullptr) vle_->AddRowByUser();
  }
  void DeleteRow() {
    if (vle_ != nullptr) vle_->DeleteRowByUser();
  }

 private:
  StringGrid* sg_;
  ValueListEditor* vle_;
};

// Where each shown row and column lies in the client area.
struct Layout {
  std::vector<int> colX;            // left edge of each column
  std::vector<std::pair<int, int>> rows;  // row number, top edge; shown rows only
  // 1 when grid lines are drawn and 0 otherwise; every column and row advances by its size plus
  // this.
  int line = 1;
  int bottom = 0;  // below the last shown row
};

// Fixed rows are laid out first, then scrolling rows from topRow on; rows of zero height are
// skipped. For example, with lines on, a 20-pixel header, 18-pixel rows and topRow 5, this gives
// (0,0), (5,21), (6,40) and so on.
Layout MakeLayout(const GridModel& m, const GridState& s, int clientHeight) {
  Layout l;
  l.line = m.Lines() ? 1 : 0;
  int x = 0;
  for (int c = 0; c < m.Cols(); ++c) {
    l.colX.push_back(x);
    x += m.ColWidth(c) + l.line;
  }
  int y = 0;
  auto add = [&](int r) {
    if (m.RowHeight(r) <= 0) return;
    l.rows.emplace_back(r, y);
    y += m.RowHeight(r) + l.line;
  };
  for (int r = 0; r < std::min(m.FixedRows(), m.Rows()); ++r) add(r);
  // The test happens before each row is added, so the last row may start inside the client area
  // and extend past it.
  for (int r = std::max(s.topRow, m.FixedRows()); r < m.Rows() && y < clientHeight; ++r) add(r);
  l.bottom = y;
  return l;
}

int ClientHeight(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return rc.bottom;
}

// Only rows in the layout have a rectangle, so a scrolled-off or hidden row gives false.
bool CellRect(const GridModel& m, const Layout& l, int c, int r, RECT& out) {
  if (c < 0 || c >= m.Cols()) return false;
  for (auto [row, top] : l.rows)
    if (row == r) {
      out = {l.colX[static_cast<size_t>(c)], top, l.colX[static_cast<size_t>(c)] + m.ColWidth(c), top + m.RowHeight(r)};
      return true;
    }
  return false;
}

// A cell's hit area includes the line to its right and below it, so a click on a grid line belongs
// to the cell before the line.
bool HitCell(const GridModel& m, const Layout& l, int x, int y, int& c, int& r) {
  c = r = -1;
  for (int k = 0; k < m.Cols(); ++k)
    if (x >= l.colX[static_cast<size_t>(k)] && x < l.colX[static_cast<size_t>(k)] + m.ColWidth(k) + l.line) c = k;
  for (auto [row, top] : l.rows)
    if (y >= top && y < top + m.RowHeight(row) + l.line) r = row;
  return c >= 0 && r >= 0;
}

// The number of scrolling rows that fit below the fixed ones from topRow on.
int RowsThatFit(const GridModel& m, const GridState& s, int clientHeight) {
  const Layout l = MakeLayout(m, s, clientHeight);
  int n = 0;
  for (auto [row, top] : l.rows)
    if (row >= m.FixedRows() && top + m.RowHeight(row) <= clientHeight) ++n;
  // At least 1, so a page scroll always moves and the scroll bar's page is never zero.
  return std::max(n, 1);
}

void UpdateScrollBar(Native& n, const GridModel& m) {
  GridState& s = *n.grid;
  const int height = ClientHeight(n.hwnd);
  // The count of rows that scroll, giving the scroll range 0 to scrolling-1.
  const int scrolling = std::max(0, m.Rows() - m.FixedRows());
  // Keeps topRow among the scrolling rows even after rows were removed; with no scrolling rows it
  // sits at FixedRows.
  s.topRow = std::clamp(s.topRow, m.FixedRows(), std::max(m.FixedRows(), m.Rows() - 1));
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
  // The rows and the lines between them: the line under the last row may
  // fall outside, as where the rows fill the client area exactly.
  int totalHeight = 0, shownRows = 0;
  for (int r = 0; r < m.Rows(); ++r)
    if (m.RowHeight(r) > 0) {
      totalHeight += m.RowHeight(r);
      ++shownRows;
    }
  totalHeight += (m.Lines() ? 1 : 0) * std::max(0, shownRows - 1);
  // The bar is wanted only when the widget allows vertical scrolling, the shown rows are taller
  // than the client area, and at least one row scrolls.
  const bool needed = m.Scrolls() && totalHeight > height && scrolling > 0;
  // A cell's change mostly leaves the scroll bar as the window has it.
  if (needed != ((GetWindowLongPtrW(n.hwnd, GWL_STYLE) & WS_VSCROLL) != 0))
    ShowScrollBar(n.hwnd, SB_VERT, needed ? TRUE : FALSE);
  if (!needed) {
    // Everything fits, so the view returns to the first scrolling row.
    s.topRow = m.FixedRows();
    return;
  }
  si.nMax = scrolling - 1;
  si.nPage = static_cast<UINT>(RowsThatFit(m, s, height));
  // Positions count scrolling rows from 0, so topRow equal to FixedRows is position 0.
  si.nPos = s.topRow - m.FixedRows();
  SCROLLINFO shown{sizeof shown, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  // Identical info is not set again, so a repeated sync does not redraw the bar.
  if (GetScrollInfo(n.hwnd, SB_VERT, &shown) && shown.nMin == si.nMin && shown.nMax == si.nMax &&
      shown.nPage == si.nPage && shown.nPos == si.nPos)
    return;
  SetScrollInfo(n.hwnd, SB_VERT, &si, TRUE);
}

// Scrolls so that a data row is fully visible. If the row is above the view, topRow jumps to it at
// once; otherwise topRow moves down one row at a time until the row's bottom fits in the client
// area. Fixed rows are always shown and left alone.
void EnsureRowShown(Native& n, const GridModel& m, int row) {
  GridState& s = *n.grid;
  if (row < m.FixedRows()) return;
  if (row < s.topRow) s.topRow = row;
  const int height = ClientHeight(n.hwnd);
  // The guard caps the steps at the row count. The loop also stops when the row is hidden or has
  // become the top row, since it cannot rise further.
  for (int guard = 0; guard < m.Rows(); ++guard) {
    RECT r;
    const Layout l = MakeLayout(m, s, height);
    if (CellRect(m, l, 0, row, r) && r.bottom <= height) break;
    if (m.RowHeight(row) <= 0 || s.topRow >= row) break;
    ++s.topRow;
  }
  UpdateScrollBar(n, m);
}

// Paints every laid-out cell. Fixed cells get button face with a raised edge. The current cell, or
// the whole current row with row select, is highlighted when the control is enabled and the grid
// is focused or row-selecting. Each cell's right and bottom lines fill the gap MakeLayout left for
// them.
void Paint(Native& n, HDC dc) {
  NativeBackend& b = TheBackend();
  Control& c = *n.control;
  GridModel m(c);
  RECT client;
  GetClientRect(n.hwnd, &client);
  const Layout l = MakeLayout(m, *n.grid, client.bottom);
  // WM_ERASEBKGND is suppressed, so the whole client area is filled here, including the area below
  // the last row.
  FillRect(dc, &client, b.BrushFor(NativeBackend::ColorOf(clWindow)));
  SelectObject(dc, n.font);
  SetBkMode(dc, TRANSPARENT);
  const bool focused = GetFocus() == n.hwnd;
  for (auto [r, top] : l.rows) {
    for (int col = 0; col < m.Cols(); ++col) {
      RECT cell{l.colX[static_cast<size_t>(col)], top, l.colX[static_cast<size_t>(col)] + m.ColWidth(col),
                top + m.RowHeight(r)};
      const bool fixed = col < m.FixedCols() || r < m.FixedRows();
      const bool current = r == m.Row() && (col == m.Col() || (m.RowSelect() && col >= m.FixedCols()));
      const bool selected = !fixed && current && c.EnabledInTree() && (focused || m.RowSelect());
      COLORREF bg = NativeBackend::ColorOf(fixed ? clBtnFace : clWindow);
      COLORREF fg = NativeBackend::ColorOf(c.Font().Color());
      if (selected) {
        bg = GetSysColor(COLOR_HIGHLIGHT);
        fg = GetSysColor(COLOR_HIGHLIGHTTEXT);
      }
      FillRect(dc, &cell, b.BrushFor(bg));
      if (fixed) DrawEdge(dc, &cell, BDR_RAISEDINNER, BF_RECT);
      SetTextColor(dc, fg);
      const std::wstring text = plat::Utf8ToWide(m.Cell(col, r));
      // ETO_CLIPPED keeps long text inside its cell, drawn 2 pixels in from the corner.
      ExtTextOutW(dc, cell.left + 2, cell.top + 2, ETO_CLIPPED, &cell, text.c_str(), static_cast<UINT>(text.size()),
                  nullptr);
      if (l.line == 0) continue;
      // The lines are one pixel wide and reach one pixel past the corner, so neighbouring cells'
      // lines meet.
      RECT right{cell.right, cell.top, cell.right + 1, cell.bottom + 1};
      RECT below{cell.left, cell.bottom, cell.right + 1, cell.bottom + 1};
      HBRUSH line = b.BrushFor(fixed ? kFixedLine : kCellLine);
      FillRect(dc, &right, line);
      FillRect(dc, &below, line);
    }
  }
}

LRESULT CALLBACK EditorProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

// Opens the EDIT child over the current cell after scrolling it into view. When typed is given, it
// replaces the cell's text and the caret sits at its end; otherwise the cell's text is shown fully
// selected.
void OpenEditor(Native& n, const wchar_t* typed) {
  GridState& s = *n.grid;
  GridModel m(*n.control);
  // Nothing happens if an edit is already open, the current cell is not editable, or the control
  // is not enabled in its tree.
  if (s.editing || !m.Editable() || !n.control->EnabledInTree()) return;
  EnsureRowShown(n, m, m.Row());
  RECT cell;
  // The cell can still be outside the layout, for example a row of zero height, and then no editor
  // opens.
  if (!CellRect(m, MakeLayout(m, s, ClientHeight(n.hwnd)), m.Col(), m.Row(), cell)) return;
  const std::wstring text = typed != nullptr ? std::wstring(typed) : plat::Utf8ToWide(m.Cell(m.Col(), m.Row()));
  s.editor = CreateWindowExW(0, L"EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, cell.left + 2,
                             cell.top + 2, cell.right - cell.left - 2, cell.bottom - cell.top - 2, n.hwnd, nullptr,
                             TheBackend().Module(), nullptr);
  if (s.editor == nullptr) return;
  // editing is set only once the window exists, so a failed create leaves the grid not editing.
  s.editing = true;
  SendMessageW(s.editor, WM_SETFONT, reinterpret_cast<WPARAM>(n.font), FALSE);
  Subclass(s.editor, EditorProc);
  SetFocus(s.editor);
  const auto end = static_cast<LPARAM>(text.size());
  // With typed, start and end are equal, which puts the caret after the character; otherwise 0 to
  // end selects the whole text.
  SendMessageW(s.editor, EM_SETSEL, typed != nullptr ? end : 0, end);
}

// The grid's record, looked up anew: after a call into the widgets it may
// be gone (the widget's work, a plug-in's handler, freed the grid), and then
// nothing of it may be touched.
Native* GridOf(HWND h) {
  Native* n = TheBackend().Find(h);
  // A record without a control or grid state also counts as gone.
  return n != nullptr && n->control != nullptr && n->grid != nullptr ? n : nullptr;
}

// The text typed goes to the widget as the user's edit of the current cell
// (which may refuse it); Escape drops it. False when the grid is gone.
bool CloseEditor(HWND h, bool commit) {
  Native* n = GridOf(h);
  if (n == nullptr) return false;
  GridState& s = *n->grid;
  // With no edit open there is nothing to commit and the grid still exists, so the result is true.
  if (!s.editing) return true;
  HWND editor = s.editor;
  // Taken before anything changes: a failure here leaves the edit open.
  const int length = GetWindowTextLengthW(editor);
  // One extra wchar holds the terminator that GetWindowTextW writes, and resize trims it again.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(editor, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  const std::string utf8 = plat::WideToUtf8(text);
  // The state is cleared before the window goes, so the kCloseEditorMessage its focus loss posts
  // finds no edit open.
  s.editing = false;
  s.editor = nullptr;
  // Focus moves to the grid first, so it is not left on a destroyed window.
  if (GetFocus() == editor) SetFocus(h);
  DestroyWindow(editor);
  if (commit) {
    n = GridOf(h);
    if (n == nullptr) return false;
    Control* c = n->control;
    // The control comes from the fresh record. The widget may refuse the text or free the grid,
    // which the GridOf check below detects.
    Guarded([c, &utf8] { GridModel(*c).Edit(utf8); });
  }
  if (GridOf(h) == nullptr) return false;
  InvalidateRect(h, nullptr, FALSE);
  return true;
}

LRESULT EditorMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const WNDPROC base = BaseProc(h);
  if (base == nullptr) return DefaultProc(h, msg, wp, lp);
  HWND grid = GetParent(h);
  switch (msg) {
    // Asks for all keys so Enter, Escape and the arrows reach the editor instead of dialog
    // navigation.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | CallWindowProcW(base, h, msg, wp, lp);
    case WM_KEYDOWN:
      if (wp == VK_RETURN || wp == VK_ESCAPE) {
        CloseEditor(grid, wp == VK_RETURN);
        return 0;
      }
      if (wp == VK_UP || wp == VK_DOWN) {
        // Up and Down commit the edit, then move the selection as if the key were pressed on the
        // grid, unless the grid is gone.
        if (CloseEditor(grid, true)) SendMessageW(grid, WM_KEYDOWN, wp, lp);
        return 0;
      }
      break;
    case WM_CHAR:
      // The WM_CHAR that follows Enter or Escape is swallowed, since the key-down already closed
      // the editor.
      if (wp == VK_RETURN || wp == VK_ESCAPE) return 0;
      break;
    // Posted so the close runs after the focus change completes and can check where focus went.
    case WM_KILLFOCUS: PostMessageW(grid, kCloseEditorMessage, 0, 0); break;
    case WM_NCDESTROY:
      Unsubclass(h);
      break;
    default: break;
  }
  return DefaultProc(h, msg, wp, lp, base);
}

LRESULT CALLBACK EditorProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return Entered(EditorMessage, h, msg, wp, lp); }

// A user's choice of a cell: the edit in progress ends first (so that the
// widget validates it), then the widget is asked. False when the grid is
// gone.
bool SelectCell(HWND h, int c, int r) {
  // A commit the widget refuses still closes the editor; only a grid that is gone stops the
  // selection here.
  if (!CloseEditor(h, true)) return false;
  Control* control = GridOf(h)->control;
  bool taken = false;
  Guarded([&] { taken = GridModel(*control).Select(c, r); });
  Native* n = GridOf(h);
  if (n == nullptr) return false;
  // The row is scrolled into view only when the widget accepted the selection.
  if (taken) EnsureRowShown(*n, GridModel(*n->control), r);
  InvalidateRect(h, nullptr, FALSE);
  return true;
}

// The next shown row up or down from r; r itself at the ends.
int NextShownRow(const GridModel& m, int r, int step) {
  // Hidden rows are skipped and fixed rows are never returned. For example, with rows 3 and 4
  // hidden, down from 2 gives 5.
  for (int k = r + step; k >= m.FixedRows() && k < m.Rows(); k += step)
    if (m.RowHeight(k) > 0) return k;
  return r;
}

// Each key does one thing; the grid is not touched after it (it may be gone).
void KeyDown(Native& n, WPARAM key) {
  // m, c and h are taken up front; a key's handler may free the grid, so n is not read again
  // afterwards.
  const GridModel m(*n.control);
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  Control* c = n.control;
  HWND h = n.hwnd;
  switch (key) {
    case VK_UP: SelectCell(h, m.Col(), NextShownRow(m, m.Row(), -1)); break;
    case VK_DOWN:
      // Down on the last shown row appends a row instead, where the value list editor allows
      // adding.
      if (NextShownRow(m, m.Row(), 1) == m.Row() && m.CanAdd()) {
        Guarded([c] { GridModel(*c).AddRow(); });
      } else {
        SelectCell(h, m.Col(), NextShownRow(m, m.Row(), 1));
      }
      break;
    // Left and Right stop at the first non-fixed column and at the last column.
    case VK_LEFT: SelectCell(h, std::max(m.FixedCols(), m.Col() - 1), m.Row()); break;
    case VK_RIGHT: SelectCell(h, std::min(m.Cols() - 1, m.Col() + 1), m.Row()); break;
    case VK_F2:
    case VK_RETURN: OpenEditor(n, nullptr); break;
    case VK_INSERT: Guarded([c] { GridModel(*c).AddRow(); }); break;
    case VK_DELETE:
      // Delete removes a row only while Ctrl is held.
      if (ctrl) Guarded([c] { GridModel(*c).DeleteRow(); });
      break;
    default: break;
  }
}

void Scroll(Native& n, int delta) {
  GridModel m(*n.control);
  // UpdateScrollBar clamps the new topRow, so scrolling past either end stops there.
  n.grid->topRow += delta;
  UpdateScrollBar(n, m);
  InvalidateRect(n.hwnd, nullptr, FALSE);
}

LRESULT Introspect(Native& n, UINT msg, WPARAM wp, LPARAM lp) {
  GridModel m(*n.control);
  // wp packs the column in its low word and the row in its high word; the current-cell and size
  // replies use the same packing.
  const int c = static_cast<int>(wp & 0xFFFF), r = static_cast<int>(wp >> 16);
  switch (msg) {
    case kGridGetCellText: {
      auto* out = reinterpret_cast<GridCellText*>(lp);
      const std::wstring text = plat::Utf8ToWide(m.Cell(c, r));
      // With no buffer or a size of zero, the reply is the text's length in wchars, so a caller
      // can size a buffer.
      if (out == nullptr || out->Size <= 0) return static_cast<LRESULT>(text.size());
      // The text is cut to Size-1 wchars and terminated. For example, Size 4 with "hello" copies
      // "hel" and returns 3.
      const size_t count = std::min(text.size(), static_cast<size_t>(out->Size - 1));
      text.copy(out->Buffer, count);
      out->Buffer[count] = L'\0';
      return static_cast<LRESULT>(count);
    }
    case kGridGetCellRect: {
      RECT cell;
      // The reply is zero when the cell is not laid out; otherwise lp points at four ints: left,
      // top, right and bottom.
      if (!CellRect(m, MakeLayout(m, *n.grid, ClientHeight(n.hwnd)), c, r, cell)) return 0;
      auto* out = reinterpret_cast<int*>(lp);
      out[0] = cell.left;
      out[1] = cell.top;
      out[2] = cell.right;
      out[3] = cell.bottom;
      return 1;
    }
    case kGridGetCurrent: return (m.Row() << 16) | m.Col();
    case kGridGetSize: return (m.Rows() << 16) | m.Cols();
    default: return 0;
  }
}

}  // namespace

// Brings the scroll bar and topRow in line with the widget's rows and the window's size.
void SyncGrid(Native& n) {
  if (n.grid->editing) return;  // the picture follows when the edit ends
  UpdateScrollBar(n, GridModel(*n.control));
}

namespace {

LRESULT GridMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Forget runs before the lookup, so on the final message GridOf finds no record and the default
  // path handles it.
  if (msg == WM_NCDESTROY) TheBackend().Forget(h);
  Native* n = GridOf(h);
  if (n == nullptr) return DefaultProc(h, msg, wp, lp);
  if (msg >= kGridGetCellText && msg <= kGridGetSize) return Introspect(*n, msg, wp, lp);
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      n->invalid = false;
      const PaintScope paint(h);
      Paint(*n, paint.Dc());
      return 0;
    }
    // Arrows and characters are requested so the grid gets navigation and type-to-edit keys.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(h, nullptr, FALSE); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(h);
      // SetFocus sends focus messages first, so the record is looked up again before use.
      if ((n = GridOf(h)) == nullptr) return 0;
      const GridModel m(*n->control);
      int c, r;
      // Clicks on fixed cells or outside the cells do nothing. A double click opens the editor
      // only after the selection succeeded.
      if (HitCell(m, MakeLayout(m, *n->grid, ClientHeight(h)), static_cast<short>(LOWORD(lp)),
                  static_cast<short>(HIWORD(lp)), c, r) &&
          c >= m.FixedCols() && r >= m.FixedRows() && SelectCell(h, c, r) && msg == WM_LBUTTONDBLCLK) {
        if (Native* still = GridOf(h)) OpenEditor(*still, nullptr);
      }
      return 0;
    }
    case WM_KEYDOWN: KeyDown(*n, wp); return 0;
    case WM_CHAR:
      // Characters below space do not start an edit; a printable one opens the editor with that
      // character as its text.
      if (wp >= 0x20) {
        const wchar_t typed[2] = {static_cast<wchar_t>(wp), L'\0'};
        OpenEditor(*n, typed);
      }
      return 0;
    case kCloseEditorMessage:
      // Commits only if focus went somewhere other than the editor, such as another control.
      if (n->grid->editing && GetFocus() != n->grid->editor) CloseEditor(h, true);
      return 0;
    case WM_VSCROLL: {
      const int code = LOWORD(wp);
      GridModel m(*n->control);
      // One page is the number of scrolling rows that fit from the current topRow.
      const int page = RowsThatFit(m, *n->grid, ClientHeight(h));
      if (code == SB_LINEUP) Scroll(*n, -1);
      if (code == SB_LINEDOWN) Scroll(*n, 1);
      if (code == SB_PAGEUP) Scroll(*n, -page);
      if (code == SB_PAGEDOWN) Scroll(*n, page);
      // The thumb position counts scrolling rows from 0, so the delta is the target topRow minus
      // the current one. For example, position 3 with one fixed row and topRow 2 scrolls by 2.
      if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) Scroll(*n, HIWORD(wp) + m.FixedRows() - n->grid->topRow);
      return 0;
    }
    // Each wheel message moves one row, up for a positive delta, whatever its size.
    case WM_MOUSEWHEEL: Scroll(*n, static_cast<short>(HIWORD(wp)) > 0 ? -1 : 1); return 0;
    case WM_SIZE: SyncGrid(*n); break;
    default: break;
  }
  return DefaultProc(h, msg, wp, lp);
}

}  // namespace

LRESULT CALLBACK GridProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return Entered(GridMessage, h, msg, wp, lp); }

}  // namespace ui::win32
