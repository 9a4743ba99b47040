#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <Qt>
#include <cstddef>
#include <string>
#include <vector>

namespace formivex {

/// Rows of UTF-8 cell texts with one 64-bit item data value per row, under titled columns.
/// A row may hold fewer cells than there are columns; the missing cells read as empty texts.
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
  void setRows(std::vector<std::vector<std::string>> rows);
  /// Inserts a row at index (beyond the end: appended) with column 0 set. Returns its index, or
  /// -1 for a negative index (nothing inserted).
  int insertListRow(int index, const std::string& column0);

  /// The cell's text; empty for a cell outside the table.
  const std::string& cellText(int row, int column) const;
  /// Sets a cell; false (and no change) for a row or column outside the table.
  bool setCellText(int row, int column, std::string text);
  /// 0 for a row outside the table.
  quint64 itemData(int row) const;
  bool setItemData(int row, quint64 data);

  /// The rows in their current order, each with exactly columnCount() cells.
  std::vector<std::vector<std::string>> rowTexts() const;
  const std::vector<std::vector<std::string>>& rows() const { return rows_; }

  /// Puts the rows in a new order: order[newRow] = old row; must be a permutation of all rows
  /// (anything else is refused with false). Selection, current row and any other persistent
  /// index move with their rows.
  bool applyOrder(const std::vector<std::size_t>& order);

 private:
  struct Column {
    QString title;
    Qt::Alignment alignment;
  };
  std::vector<Column> columns_;
  std::vector<std::vector<std::string>> rows_;
  std::vector<quint64> itemData_;
};

}  // namespace formivex
