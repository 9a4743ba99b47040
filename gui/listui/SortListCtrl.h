#pragma once

#include <QString>
#include <QTableView>
#include <Qt>
#include <string>
#include <vector>

#include "listui/ListTableModel.h"
#include "report/PackedRows.h"
#include "report/RowSort.h"

namespace formivex {

class SortListHeader;

/// A report-style list that sorts its own rows when a column header is clicked: a click on a new
/// column sorts it ascending, a click on the same column again reverses the direction, and the
/// sorted column shows an arrow at the right of its title. Columns are compared as text unless
/// declared integer or real columns. Rows move as a whole: texts, item data, selection and current
/// row travel together. Column indices never change, even when the user drags headers around.
class SortListCtrl : public QTableView {
  Q_OBJECT

 public:
  explicit SortListCtrl(QWidget* parent = nullptr);
  ~SortListCtrl() override;

  /// Inserts a column; width in pixels, 0 or less picks a width that fits the title.
  void insertColumn(int index, const QString& title, int width,
                    Qt::Alignment alignment = Qt::AlignLeft);
  int columnCount() const;

  void deleteAllItems();
  /// Inserts a row with its column 0 text; an index beyond the end appends. Returns the row's
  /// index, or -1 for a negative index.
  int insertItem(int index, const QString& column0);
  /// false for a row or column outside the list.
  bool setItemText(int row, int column, const QString& text);
  /// Empty for a cell outside the list.
  QString itemText(int row, int column) const;
  int itemCount() const;
  void setItemData(int row, quint64 data);
  /// 0 for a row outside the list.
  quint64 itemData(int row) const;

  /// Replaces all rows at once (fast); cells are UTF-8, by column index.
  void setRows(const std::vector<std::vector<std::string>>& rows);
  void setRows(PackedRows rows);
  /// Replaces all rows with typed result rows; cells are made when shown.
  void setRows(FormulaRows rows);
  /// The rows in display order, each with columnCount() cells, by column index.
  std::vector<std::vector<std::string>> rowTexts() const;
  /// The first selected row, or -1.
  int selectedRow() const;
  ListTableModel* listModel() const;

  /// Declare a column as compared by its leading integer or real number. Any index is accepted;
  /// one that names no column has no effect. A column in both lists is an integer column.
  void AddIntegerColumn(int column);
  void AddRealColumn(int column);
  bool IsIntegerColumn(int column) const;
  bool IsRealColumn(int column) const;

  /// Sort rows low..high (high -1: the last row) by a column. false, and nothing moved, when the
  /// column is not a column of the list, the range is not inside the list or holds fewer than two
  /// rows, or memory for the sort's keys ran out. Shows the wait cursor while it runs.
  bool SortByText(int column, bool ascending, int low = 0, int high = -1);
  bool SortByInteger(int column, bool ascending, int low = 0, int high = -1);
  bool SortByReal(int column, bool ascending, int low = 0, int high = -1);

  /// The column of the last header click (0 on a fresh control) and its direction.
  int sortColumn() const;
  bool ascending() const;
  /// The column that shows the arrow, or -1 before the first click.
  int arrowColumn() const;

  /// What a click on a column header does: direction, arrow, then a sort of the whole list.
  void OnHeaderItemClick(int column);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void fitRowHeight();
  bool sortRows(int column, SortKind kind, bool ascending, int low, int high);

  ListTableModel* model_;
  SortListHeader* header_;
  int sortColumn_ = 0;
  bool ascending_ = true;
  std::vector<unsigned> integerColumns_;
  std::vector<unsigned> realColumns_;
};

}  // namespace formivex
