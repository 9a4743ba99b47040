#include "finderui/CandidateColumnChooser.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

#include "finderui/CandidateTableModel.h"

namespace formivex {
namespace {

using M = CandidateTableModel;

QString Title(const QTableView* view, int column) {
  return view->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

}  // namespace

CandidateColumnChooser::CandidateColumnChooser(QTableView* view)
    : QObject(view), view_(view), menu_(new QMenu(QStringLiteral("Columns"), view)) {
  QStringList firstHidden;
  for (const int column : {M::Score, M::Ion, M::Mass, M::Mz, M::MilliDalton, M::Rdb})
    firstHidden << Title(view, column);
  const QStringList hidden = store_.hiddenColumns(firstHidden);
  for (int column = 0; column < M::ColumnCount; ++column) {
    if (column == M::Query || column == M::Formula) continue;
    QAction* action = menu_->addAction(Title(view, column));
    action->setCheckable(true);
    action->setData(column);
    const bool shown = !hidden.contains(Title(view, column));
    action->setChecked(shown);
    view_->setColumnHidden(column, !shown);
    connect(action, &QAction::toggled, this,
            [this, column](bool checked) { setShown(column, checked); });
  }
  view_->setColumnHidden(M::Query, true);
  QHeaderView* header = view_->horizontalHeader();
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(header, &QWidget::customContextMenuRequested, this,
          [this, header](const QPoint& at) { menu_->popup(header->mapToGlobal(at)); });
}

void CandidateColumnChooser::setQueryCount(std::size_t queries) {
  view_->setColumnHidden(M::Query, queries <= 1);
}

void CandidateColumnChooser::setShown(int column, bool shown) {
  for (QAction* action : menu_->actions()) {
    if (action->data().toInt() == column && action->isChecked() != shown) {
      action->setChecked(shown);  // toggles back here
      return;
    }
  }
  view_->setColumnHidden(column, !shown);
  if (shown && view_->columnWidth(column) < 8) view_->resizeColumnToContents(column);
  save();
}

void CandidateColumnChooser::save() {
  QStringList hidden;
  for (QAction* action : menu_->actions()) {
    if (!action->isChecked()) hidden << action->text();
  }
  store_.saveHiddenColumns(hidden);
  store_.sync();
}

}  // namespace formivex
