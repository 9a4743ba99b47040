#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>
#include <optional>
#include <vector>

namespace formivex {

/// One column of a printed table.
struct PrintedColumn {
  QString title;
  /// Qt::AlignLeft, AlignHCenter or AlignRight.
  Qt::Alignment alignment = Qt::AlignLeft;
  /// A column that is not visible takes no room on the page (a hidden or 0-wide list column).
  bool visible = true;
};

/// What a print run prints: the owner's header lines, the columns in the order they print, and
/// the rows (texts by column index; a missing cell prints empty). A plain value, built from a
/// list view by TableToPrint (listdialog/) or directly by formivex-cli --pdf.
struct PrintedTable {
  /// Lines printed in every page header below the title; nullopt when the owner has no header
  /// lines at all (the header box then keeps the time stamp inside its 4 lines).
  std::optional<QStringList> headerLines;
  std::vector<PrintedColumn> columns;
  QList<QStringList> rows;
};

/// Characters of column `column`'s widest text (its title included), at most 254; -1 for a
/// column that does not exist.
int ColumnTextLength(const PrintedTable& table, int column);

}  // namespace formivex
