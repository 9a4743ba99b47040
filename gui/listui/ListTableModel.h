#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <Qt>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/FormulaRows.h"
#include "report/PackedRows.h"
#include "report/RowSort.h"

namespace formivex {

/// Rows of UTF-8 cell texts with one 64-bit item data value per row, under titled columns.
/// A row may hold fewer cells than there are columns; the missing cells read as empty texts.
/// Rows are held packed (report/PackedRows.h) with a display order on top, so a list of millions
/// of rows stays small and a sort moves only the order; texts become QStrings only when shown.
/// Rows of the calculator may be held as values instead (report/FormulaRows.h): their cells are
/// made when asked for, and a sort of a numeric column reads the numbers. Any edit turns them
/// into text rows first.
class ListTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ListTableModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  /// Inserts a column at index (clamped to 0..columnCount); existing rows get an empty cell.
  /// Returns the column's index.
  int insertListColumn(int index, const QString& title, Qt::Alignment alignment);
  QString columnTitle(int column) const;
  Qt::Alignment columnAlignment(int column) const;

  /// Removes every row; the columns stay.
  void clearRows();
  /// Replaces all rows at once; item data of every row becomes 0.
  void setRows(const std::vector<std::vector<std::string>>& rows);
  void setRows(PackedRows rows);
  /// Replaces all rows with typed result rows (four columns: formula, RDB, mass, deviation).
  void setRows(FormulaRows rows);
  /// Inserts a row at index (beyond the end: appended) with column 0 set. Returns its index, or
  /// -1 for a negative index (nothing inserted).
  int insertListRow(int index, const std::string& column0);

  /// The cell's text; empty for a cell outside the table. Valid until the rows change, and for
  /// typed rows only until the next call.
  std::string_view cellText(int row, int column) const;
  /// The values of a typed row; nothing for text rows, the "No matches" row or a row outside.
  std::optional<FormulaRow> formulaRow(int row) const;
  /// What typed rows' formulas are written with (empty for text rows).
  const RowFormat& formulaFormat() const { return formulaRows_.format(); }
  /// Sets a cell; false (and no change) for a row or column outside the table.
  bool setCellText(int row, int column, std::string text);
  /// 0 for a row outside the table.
  quint64 itemData(int row) const;
  bool setItemData(int row, quint64 data);

  /// The rows in their current order, each with exactly columnCount() cells.
  std::vector<std::vector<std::string>> rowTexts() const;

  /// Puts the rows in a new order: order[newRow] = old row; must be a permutation of all rows
  /// (anything else is refused with false). Selection, current row and any other persistent
  /// index move with their rows.
  bool applyOrder(const std::vector<std::size_t>& order);

  /// The order SortRowOrder gives for the rows low..high (high -1: the last row) by a column, over
  /// the cells' texts; for typed rows a real column is sorted by ShownValue, the same order.
  /// May throw std::bad_alloc.
  RowOrder sortOrder(int column, SortKind kind, bool ascending, int low, int high) const;

 private:
  struct Column {
    QString title;
    Qt::Alignment alignment;
  };
  bool holds(int row) const { return row >= 0 && row < static_cast<int>(order_.size()); }
  std::size_t stored(int row) const { return order_[static_cast<std::size_t>(row)]; }
  /// Packs the rows anew in display order (after edits, to drop replaced rows).
  void repack(int insertColumn = -1);
  /// Turns typed rows into text rows, in place (the order stays).
  void toTextRows();

  std::vector<Column> columns_;
  PackedRows rows_;          ///< every row ever stored; edits append a new version
  FormulaRows formulaRows_;  ///< the rows instead, when typed_
  bool typed_ = false;
  mutable std::string cell_;          ///< the last cell made of a typed row
  std::vector<std::uint32_t> order_;  ///< display row -> stored row
  std::vector<quint64> itemData_;     ///< by display row; empty while every value is 0
};

}  // namespace formivex
