#pragma once

#include "printing/PrintedTable.h"

class QListWidget;
class QTableView;

namespace formivex {

/// The table a print of `list` prints: its columns in model order (whatever their order on
/// screen) with the model's titles and horizontal alignment, visible unless hidden or 0 wide;
/// its rows as the model holds them (a SortListCtrl's display order); the lines of
/// `headerLines`, or no header lines when it is nullptr. With `fitColumns` the list's columns are
/// first fitted to their contents, on screen too, so a 0-wide column prints.
PrintedTable TableToPrint(QTableView& list, const QListWidget* headerLines, bool fitColumns);

}  // namespace formivex
