/*
 * Tests StringGrid cells and selection, and the ValueListEditor's key/value rows. Row 0 of the
 * editor holds the titles, so its data rows start at 1. The fixture shows the form before each
 * test.
 */
#include <gtest/gtest.h>

#include "ui/Form.h"
#include "ui/StringGrid.h"
#include "ui/ValueListEditor.h"

using namespace ui;

class Grids : public ::testing::Test {
 protected:
  void SetUp() override { form.Show(); }
  Form form{"f"};
};

TEST_F(Grids, StringGridCellsAndRefusedSelection) {
  StringGrid& g = form.Make<StringGrid>("StringGrid1");
  g.SetFixedCols(0);
  g.SetFixedRows(0);
  g.SetColCount(8);
  g.SetRowCount(9);
  g.SetDefaultColWidth(56);
  // Cells are addressed (column, row). With 8 columns and 9 rows, (7, 8) is the last cell, and (8,
  // 0) is outside: it reads empty and ignores writes.
  g.SetCell(7, 8, "7001");
  EXPECT_EQ(g.Cell(7, 8), "7001");
  EXPECT_EQ(g.Cell(8, 0), "");
  g.SetCell(8, 0, "ignored");
  EXPECT_EQ(g.ColWidth(3), 56);
  // Shrinking to 4 columns drops the contents of columns 4..7, so growing back gives empty cells.
  g.SetColCount(4);
  g.SetColCount(8);
  EXPECT_EQ(g.Cell(7, 8), "");  // dropped with the column

  EXPECT_TRUE(g.Select(2, 3));
  g.OnSelectCell = [](Component&, int, int, bool& can) { can = false; };
  // The veto keeps the previous selection, 2,3.
  EXPECT_FALSE(g.Select(4, 4));
  EXPECT_EQ(g.Col(), 2);
  EXPECT_EQ(g.Row(), 3);
}

ValueListEditor& MakeEditor(Form& f) {
  ValueListEditor& v = f.Make<ValueListEditor>("vle");
  v.SetTitleCaptions("Параметр", "Значение");
  // These four strings become rows 1..4 under the title row, so "Скважина" is row 3.
  v.SetStrings({"Месторождение=1", "Площадь=1", "Скважина=7", "Папка=Измерения1"});
  return v;
}

TEST_F(Grids, ValueListLookupIgnoresLetterCaseAndTakesTheFirst) {
  ValueListEditor& v = MakeEditor(form);
  // The inserted key differs from "Папка" only in letter case. Lookup ignores case and takes the
  // first match, the original row.
  v.InsertRow("ПАПКА", "second", true);
  EXPECT_EQ(v.Values("папка"), "Измерения1");
  EXPECT_EQ(v.Values("missing"), "");
  int row = 0;
  ASSERT_TRUE(v.FindRow("СКВАЖИНА", row));
  EXPECT_EQ(row, 3);
  v.SetValues("Файл сохранения", "x.000");
  // An unknown key is appended: title + 4 + 1 inserted + 1 new = 7 rows, the new one at 6.
  EXPECT_EQ(v.RowCount(), 7);
  EXPECT_EQ(v.Key(6), "Файл сохранения");
  // A known key, matched regardless of case, gets the new value and keeps its stored spelling.
  // Strings() counts data rows from 0, so index 2 is row 3.
  v.SetValues("скважина", "12");
  EXPECT_EQ(v.Strings()[2], "Скважина=12");
  EXPECT_EQ(v.Text().rfind("Месторождение=1\r\nПлощадь=1\r\n", 0), 0u);
  EXPECT_EQ(v.Cell(0, 0), "Параметр");
  EXPECT_EQ(v.Cell(1, 0), "Значение");
}

TEST_F(Grids, ValueListRowHeightsAndDeletedRows) {
  ValueListEditor& v = MakeEditor(form);
  // Rows 1..4 exist, so 4 is the last one that can be set.
  EXPECT_TRUE(v.SetRowHeight(4, 0));
  EXPECT_FALSE(v.SetRowHeight(5, 0));  // beyond the last row: skipped
  EXPECT_EQ(v.RowHeight(4), 0);
  EXPECT_TRUE(v.DeleteRow(1));
  // Deleting row 1 moves old row 4, with its zero height, to row 3, and "Площадь" up to row 1.
  EXPECT_EQ(v.RowHeight(3), 0);  // heights move with their rows
  EXPECT_EQ(v.Key(1), "Площадь");
  // Only rows 1..3 are left.
  EXPECT_FALSE(v.DeleteRow(4));
}

TEST_F(Grids, LeavingAnEditedCellValidatesBeforeTheNextSelection) {
  ValueListEditor& v = MakeEditor(form);
  std::string log;
  v.OnValidate = [&](Component&, int col, int row, const std::string& key, const std::string& value) {
    log += "validate " + std::to_string(col) + "," + std::to_string(row) + " " + key + "=" + value + "; ";
  };
  v.OnSelectCell = [&](Component&, int col, int row, bool& can) {
    log += "select " + std::to_string(col) + "," + std::to_string(row) + "; ";
    can = col == 1;
  };
  ASSERT_TRUE(v.Select(1, 3));
  ASSERT_TRUE(v.EditCell("12a"));
  EXPECT_FALSE(v.Select(0, 2));  // key cells refused here
  // Leaving the edited cell validates it with its key and new value before the next selection is
  // even asked. Validation happens although that selection is then refused.
  EXPECT_EQ(log, "select 1,3; validate 1,3 Скважина=12a; select 0,2; ");
  log.clear();
  EXPECT_TRUE(v.Select(1, 2));  // nothing edited since: no validation
  EXPECT_EQ(log, "select 1,2; ");
}

TEST_F(Grids, KeyOptionsGovernWhatTheUserMayDo) {
  ValueListEditor& v = MakeEditor(form);
  ASSERT_TRUE(v.Select(0, 1));
  // By default a key cell (column 0) cannot be edited, and the user can neither add nor delete
  // rows.
  EXPECT_FALSE(v.EditCell("Новое"));
  EXPECT_EQ(v.AddRowByUser(), -1);
  EXPECT_FALSE(v.DeleteRowByUser());

  v.SetKeyOptions(keyEdit | keyAdd | keyDelete | keyUnique);
  // With keyUnique, a key equal to another one regardless of case is refused.
  EXPECT_FALSE(v.EditCell("площадь"));  // would duplicate a key
  EXPECT_TRUE(v.EditCell("Новое"));
  EXPECT_EQ(v.Strings()[0], "Новое=1");
  // The added row goes below the last, row 5. Deleting a row brings the count back to title + 4.
  EXPECT_EQ(v.AddRowByUser(), 5);
  EXPECT_TRUE(v.DeleteRowByUser());
  EXPECT_EQ(v.RowCount(), 5);
}
