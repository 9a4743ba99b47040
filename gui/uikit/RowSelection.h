#pragma once

#include <QAbstractItemView>

class QModelIndex;
class QTableView;

namespace formivex {

/// Sets `view` up as a read-only table of rows, the way every list of the windows reads:
/// whole rows selected (`mode`: one or many), no editing, no row numbers, rows one line of
/// text high, no wrapping.
void SetUpRowTable(QTableView& view, QAbstractItemView::SelectionMode mode);

/// Makes the row of `index` (of the view's own model) the current and only selected one and
/// scrolls it into view, as a click on it would.
void SelectRow(QAbstractItemView& view, const QModelIndex& index);

}  // namespace formivex
