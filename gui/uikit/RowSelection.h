#pragma once

class QAbstractItemView;
class QModelIndex;

namespace formivex {

/// Makes the row of `index` (of the view's own model) the current and only selected one and
/// scrolls it into view, as a click on it would.
void SelectRow(QAbstractItemView& view, const QModelIndex& index);

}  // namespace formivex
