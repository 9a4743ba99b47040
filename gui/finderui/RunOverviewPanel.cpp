/*
 * Puts a sorting and filtering proxy between the overview model and its table, and turns a change
 * of the table's current row into a request for that spectrum. Row numbers going in or out of the
 * panel are those of the source model, so each is mapped through the proxy. Two members decide
 * whether a change counts as a choice: quiet_ silences changes the panel causes itself, and
 * chosen_ drops repeats of the same spectrum.
 */
#include "finderui/RunOverviewPanel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "finderui/RunOverviewModel.h"
#include "uikit/RowSelection.h"

namespace formivex {

RunOverviewPanel::RunOverviewPanel(QWidget* parent) : QWidget(parent) {
  model_ = new RunOverviewModel(this);
  proxy_ = new QSortFilterProxyModel(this);
  proxy_->setSourceModel(model_);
  // Sorting compares the numbers behind the cells, while the filter goes on matching the displayed
  // texts, its default role.
  proxy_->setSortRole(RunOverviewModel::SortRole);
  // Column -1 makes the filter look in every column.
  proxy_->setFilterKeyColumn(-1);
  proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);

  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("runOverview"));
  view_->setModel(proxy_);
  view_->setSortingEnabled(true);
  // Switching sorting on sorts at once by the header's current section. Section -1 for both
  // indicator and proxy brings back file order until a header is clicked.
  view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  proxy_->sort(-1);
  SetUpRowTable(*view_, QAbstractItemView::SingleSelection);
  view_->horizontalHeader()->setStretchLastSection(true);
  // What a chemist reads first leads: spectrum, formula, ion type, share, fit; the label is
  // elided (whole in its tooltip).
  QHeaderView* header = view_->horizontalHeader();
  // Each column goes to position 1, right after the label, and pushes the earlier ones along, so
  // the list runs backwards: the result is label, formula, ion type, share, fit.
  for (const int column : {RunOverviewModel::Flags, RunOverviewModel::Share,
                           RunOverviewModel::IonType, RunOverviewModel::Formula}) {
    // moveSection() takes visual positions, and these shift with every move, so the position is
    // looked up anew each time.
    header->moveSection(header->visualIndex(column), 1);
  }
  header->resizeSection(RunOverviewModel::Label, view_->fontMetrics().averageCharWidth() * 11);
  header->setSectionResizeMode(RunOverviewModel::IonType, QHeaderView::ResizeToContents);
  header->resizeSection(RunOverviewModel::Share, view_->fontMetrics().averageCharWidth() * 9);
  header->setSectionResizeMode(RunOverviewModel::Formula, QHeaderView::ResizeToContents);
  view_->setTextElideMode(Qt::ElideMiddle);
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (quiet_ || !current.isValid()) return;
            // Sorting moves the current row, not the spectrum.
            const int spectrum = proxy_->mapToSource(current).row();
            if (spectrum == chosen_) return;
            chosen_ = spectrum;
            emit spectrumChosen(spectrum);
          });
  // Row numbers mean other spectra after a reset. Without this, choosing row 0 of a new file would
  // be ignored if row 0 was the last one chosen in the old file.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { chosen_ = -1; });
  // Nor does filtering choose another spectrum.
  connect(proxy_, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { quiet_ = true; });
  connect(proxy_, &QAbstractItemModel::layoutChanged, this, [this] { quiet_ = false; });

  filterEdit_ = new QLineEdit(this);
  filterEdit_->setObjectName(QStringLiteral("overviewFilter"));
  filterEdit_->setPlaceholderText(tr("Filter spectra by label, formula, ion type or flag"));
  filterEdit_->setClearButtonEnabled(true);
  empty_ = new QLabel(this);
  empty_->setObjectName(QStringLiteral("overviewEmpty"));
  empty_->setVisible(false);
  connect(filterEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Hiding the current row can make the view pick another one, which must not start a request.
    quiet_ = true;
    proxy_->setFilterFixedString(text);
    quiet_ = false;
    // An empty table is explained only when the filter caused it, not when the model has no
    // spectra.
    const bool hidesAll = proxy_->rowCount() == 0 && model_->rowCount() > 0;
    empty_->setText(hidesAll ? tr("The filter hides all %1 spectra.").arg(model_->rowCount())
                             : QString());
    empty_->setVisible(hidesAll);
  });

  auto* title = new QLabel(tr("Run &overview:"), this);
  title->setBuddy(filterEdit_);
  auto* row = new QHBoxLayout;
  row->addWidget(title);
  row->addWidget(filterEdit_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(row);
  layout->addWidget(empty_);
  layout->addWidget(view_, 1);
}

// A spectrum the filter hides, or a row out of range, has no index in the proxy; the current row
// and chosen_ then stay as they are.
void RunOverviewPanel::highlight(int row) {
  const QModelIndex shown = proxy_->mapFromSource(model_->index(row, 0));
  if (!shown.isValid()) return;
  quiet_ = true;
  // Recorded here because the silenced handler will not do it; a later move onto this same
  // spectrum then asks for nothing.
  chosen_ = row;
  SelectRow(*view_, shown);
  quiet_ = false;
}

int RunOverviewPanel::currentSpectrum() const {
  const QModelIndex current = proxy_->mapToSource(view_->currentIndex());
  return current.isValid() ? current.row() : -1;
}

}  // namespace formivex
