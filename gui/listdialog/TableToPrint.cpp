#include "listdialog/TableToPrint.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QListWidget>
#include <QTableView>

namespace formivex {
namespace {

Qt::Alignment ColumnAlignment(const QVariant& value) {
  const Qt::Alignment alignment = Qt::Alignment::fromInt(value.toInt());
  if (alignment & Qt::AlignHCenter) return Qt::AlignHCenter;
  if (alignment & Qt::AlignRight) return Qt::AlignRight;
  return Qt::AlignLeft;
}

}  // namespace

PrintedTable TableToPrint(QTableView& list, const QListWidget* headerLines, bool fitColumns) {
  PrintedTable table;
  if (headerLines) {
    QStringList lines;
    for (int line = 0; line < headerLines->count(); ++line) {
      const QListWidgetItem* item = headerLines->item(line);
      lines << (item ? item->text() : QString());
    }
    table.headerLines = lines;
  }
  const QAbstractItemModel* model = list.model();
  if (!model) return table;
  const int columns = model->columnCount();
  if (fitColumns)
    for (int column = 0; column < columns; ++column) list.resizeColumnToContents(column);
  const QHeaderView* header = list.horizontalHeader();
  for (int column = 0; column < columns; ++column) {
    PrintedColumn printed;
    printed.title = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    printed.alignment =
        ColumnAlignment(model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole));
    printed.visible = !header->isSectionHidden(column) && header->sectionSize(column) > 0;
    table.columns.push_back(printed);
  }
  const int rows = model->rowCount();
  table.rows.reserve(rows);
  for (int row = 0; row < rows; ++row) {
    QStringList cells;
    cells.reserve(columns);
    for (int column = 0; column < columns; ++column)
      cells << model->index(row, column).data(Qt::DisplayRole).toString();
    table.rows << cells;
  }
  return table;
}

}  // namespace formivex
