#include "finderui/SpectraListPanel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "finderui/SpectrumListModel.h"
#include "uikit/RowSelection.h"

namespace formivex {

SpectraListPanel::SpectraListPanel(QWidget* parent) : QWidget(parent) {
  model_ = new SpectrumListModel(this);
  title_ = new QLabel(tr("No spectrum file open (File > Open spectra...)."), this);
  title_->setWordWrap(true);
  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("spectraList"));
  view_->setModel(model_);
  SetUpRowTable(*view_, QAbstractItemView::SingleSelection);
  view_->horizontalHeader()->setStretchLastSection(true);
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!quiet_ && current.isValid()) emit spectrumChosen(current.row());
          });

  messages_ = new QPlainTextEdit(this);
  messages_->setObjectName(QStringLiteral("spectraMessages"));
  messages_->setReadOnly(true);
  messages_->setMaximumHeight(messages_->fontMetrics().height() * 5);
  messages_->setVisible(false);

  runAll_ = new QPushButton(tr("&Run all"), this);
  runAll_->setAutoDefault(false);
  runAll_->setEnabled(false);
  connect(runAll_, &QPushButton::clicked, this, &SpectraListPanel::runAllRequested);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(runAll_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_);
  layout->addWidget(view_, 1);
  layout->addWidget(messages_);
  layout->addLayout(buttons);
}

void SpectraListPanel::showFile(const QString& name, SpectraFile file) {
  fileName_ = name;
  const std::size_t count = file.records.size();
  model_->setRecords(std::move(file.records));
  view_->resizeColumnsToContents();
  title_->setText(tr("%1: %2 spectr%3%4")
                      .arg(name)
                      .arg(count)
                      .arg(count == 1 ? "um" : "a")
                      .arg(file.skipped ? tr(", %1 skipped").arg(file.skipped) : QString()));
  messages_->setPlainText(file.messages.join(u'\n'));
  messages_->setVisible(!file.messages.isEmpty());
  runAll_->setEnabled(count > 0);
}

void SpectraListPanel::addMessages(const QStringList& messages) {
  if (messages.isEmpty()) return;
  for (const QString& message : messages) messages_->appendPlainText(message);
  messages_->setVisible(true);
}

void SpectraListPanel::highlight(int row) {
  const QModelIndex index = model_->index(row, 0);
  if (!index.isValid() || view_->currentIndex().row() == row) return;
  quiet_ = true;
  SelectRow(*view_, index);
  quiet_ = false;
}

int SpectraListPanel::currentRow() const {
  return view_->currentIndex().isValid() ? view_->currentIndex().row() : -1;
}

}  // namespace formivex
