#include "finderui/ElementTableWidget.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "finderui/ElementRowsModel.h"

namespace formivex {

ElementTableWidget::ElementTableWidget(ElementChooser chooser, QWidget* parent)
    : QWidget(parent), chooser_(std::move(chooser)) {
  model_ = new ElementRowsModel(this);
  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("elementTable"));
  view_->setModel(model_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                         QAbstractItemView::SelectedClicked);
  view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
  view_->installEventFilter(this);
  connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.column() == ElementRowsModel::Symbol)
      chooseSymbol(index.row());
    else
      view_->edit(index);
  });
  // A cell typed in is an edit; Enter in its editor commits it, then runs the search.
  connect(view_->itemDelegate(), &QAbstractItemDelegate::commitData, this,
          &ElementTableWidget::edited);
  connect(view_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
            if (hint == QAbstractItemDelegate::SubmitModelCache) emit searchRequested();
          });

  presetBox_ = new QComboBox(this);
  presetBox_->setObjectName(QStringLiteral("elementPresets"));
  presetBox_->addItem(QStringLiteral("Presets"));
  for (const ElementPreset& preset : kElementPresets)
    presetBox_->addItem(
        QString::fromUtf8(preset.name.data(), static_cast<qsizetype>(preset.name.size())));
  connect(presetBox_, &QComboBox::activated, this, [this](int index) {
    if (index > 0) applyPreset(static_cast<std::size_t>(index - 1));
    presetBox_->setCurrentIndex(0);
  });
  addButton_ = new QPushButton(QStringLiteral("Add..."), this);
  removeButton_ = new QPushButton(QStringLiteral("Remove"), this);
  addButton_->setAutoDefault(false);
  removeButton_->setAutoDefault(false);
  connect(addButton_, &QPushButton::clicked, this, &ElementTableWidget::addElement);
  connect(removeButton_, &QPushButton::clicked, this, &ElementTableWidget::removeCurrentRow);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(addButton_);
  buttons->addWidget(removeButton_);
  buttons->addWidget(presetBox_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  layout->addLayout(buttons);
}

std::vector<ElementRowText> ElementTableWidget::rows() const { return model_->rows(); }

void ElementTableWidget::setRows(std::vector<ElementRowText> rows) {
  model_->setRows(std::move(rows));
}

void ElementTableWidget::setFaults(std::map<int, QString> faults) {
  model_->setFaults(std::move(faults));
}

void ElementTableWidget::applyPreset(std::size_t index) {
  if (index >= kElementPresets.size()) return;
  model_->setRows(ApplyPreset(model_->rows(), kElementPresets[index]));
  emit edited();
}

void ElementTableWidget::addElement() {
  if (!chooser_) return;
  const std::optional<std::string> symbol = chooser_(this);
  if (!symbol || symbol->empty()) return;
  const int row = model_->appendRow({*symbol, "0", "10"});
  view_->setCurrentIndex(model_->index(row, ElementRowsModel::Max));
  emit edited();
}

void ElementTableWidget::removeCurrentRow() {
  const QModelIndex current = view_->currentIndex();
  if (current.isValid()) {
    model_->removeRowAt(current.row());
    emit edited();
  }
}

void ElementTableWidget::chooseSymbol(int row) {
  if (!chooser_) return;
  const std::optional<std::string> symbol = chooser_(this);
  if (symbol && !symbol->empty()) {
    model_->setSymbol(row, *symbol);
    emit edited();
  }
}

bool ElementTableWidget::eventFilter(QObject* watched, QEvent* event) {
  // Keys of the table itself, not those a cell editor passes on: Enter runs the search instead
  // of moving the cursor (an editor's Enter commits first, see closeEditor above).
  if (watched == view_ && event->type() == QEvent::KeyPress && view_->hasFocus()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      emit searchRequested();
      return true;
    }
    if (key == Qt::Key_Delete) {
      removeCurrentRow();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace formivex
