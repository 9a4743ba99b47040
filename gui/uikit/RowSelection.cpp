#include "uikit/RowSelection.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace formivex {

void SetUpRowTable(QTableView& view, QAbstractItemView::SelectionMode mode) {
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.setSelectionMode(mode);
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
  view.verticalHeader()->hide();
  view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 6);
  view.setWordWrap(false);
}

void SelectRow(QAbstractItemView& view, const QModelIndex& index) {
  view.selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view.scrollTo(index);
}

}  // namespace formivex
