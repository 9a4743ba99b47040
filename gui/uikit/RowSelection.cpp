#include "uikit/RowSelection.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace formivex {

void SelectRow(QAbstractItemView& view, const QModelIndex& index) {
  view.selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view.scrollTo(index);
}

}  // namespace formivex
