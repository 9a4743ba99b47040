#include "finderui/ElementSearchDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "elements/CatalogueLocation.h"
#include "elements/CatalogueReader.h"
#include "elements/ElementSubstitution.h"
#include "uikit/UserPrompts.h"

namespace formivex {
namespace {

enum Column { Symbol, MassNumber, ExactMass, Abundance, Valence, ColumnCount };
constexpr int kSortRole = Qt::UserRole;

// Rows whose symbol holds the text (any case) or whose mass number begins with it.
class SearchFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void setText(const QString& text) {
    text_ = text.trimmed();
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    if (text_.isEmpty()) return true;
    const QAbstractItemModel* source = sourceModel();
    const QString symbol = source->index(row, Symbol, parent).data().toString();
    const QString number = source->index(row, MassNumber, parent).data().toString();
    return symbol.contains(text_, Qt::CaseInsensitive) || number.startsWith(text_);
  }

 private:
  QString text_;
};

QStandardItem* Cell(const QString& text, const QVariant& sortValue, bool right) {
  auto* item = new QStandardItem(text);
  item->setData(sortValue, kSortRole);
  item->setEditable(false);
  if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

}  // namespace

ElementSearchDialog::ElementSearchDialog(std::vector<CatalogueEntry> entries, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Choose an element"));
  setObjectName(QStringLiteral("elementSearchDialog"));
  model_ = new QStandardItemModel(0, ColumnCount, this);
  model_->setHorizontalHeaderLabels({QStringLiteral("Symbol"), QStringLiteral("Mass number"),
                                     QStringLiteral("Exact mass (u)"),
                                     QStringLiteral("Abundance (%)"), QStringLiteral("Valence")});
  for (const CatalogueEntry& entry : entries) {
    const auto texts = CatalogueRowTexts(entry);
    model_->appendRow(
        {Cell(QString::fromStdString(entry.symbol), {}, false),
         Cell(QString::number(entry.atomicWeight), entry.atomicWeight, true),
         Cell(QString::fromStdString(texts[kMassColumn]).trimmed(), entry.exactMass, true),
         Cell(QString::number(entry.relativeAbundance, 'g', 6), entry.relativeAbundance, true),
         Cell(QString::number(entry.valence), entry.valence, true)});
    model_->item(model_->rowCount() - 1, Symbol)
        ->setData(QString::fromStdString(entry.symbol), kSortRole);
  }
  auto* filter = new SearchFilter(this);
  proxy_ = filter;
  proxy_->setSourceModel(model_);
  proxy_->setSortRole(kSortRole);

  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("elementSearch"));
  search_->setPlaceholderText(QStringLiteral("symbol or mass number, e.g. Cl or 37"));
  search_->setClearButtonEnabled(true);
  connect(search_, &QLineEdit::textChanged, this,
          [filter](const QString& text) { filter->setText(text); });
  auto* label = new QLabel(QStringLiteral("&Search:"), this);
  label->setBuddy(search_);

  view_ = new QTableView(this);
  view_->setModel(proxy_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setSortingEnabled(true);
  view_->sortByColumn(-1, Qt::AscendingOrder);
  view_->verticalHeader()->hide();
  view_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  view_->horizontalHeader()->setStretchLastSection(true);
  connect(view_, &QTableView::doubleClicked, this, &ElementSearchDialog::accept);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &ElementSearchDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(label);
  searchRow->addWidget(search_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(searchRow);
  layout->addWidget(view_, 1);
  layout->addWidget(buttons);
  resize(480, 520);
  search_->setFocus();
}

void ElementSearchDialog::accept() {
  // The row chosen, else the first shown (Enter in the search field).
  QModelIndex row = view_->currentIndex();
  if (!row.isValid() || !view_->selectionModel()->isRowSelected(row.row(), {}))
    row = proxy_->index(0, Symbol);
  if (!row.isValid()) return;  // nothing shown: stay open
  chosen_ = proxy_->index(row.row(), Symbol).data().toString().toStdString();
  QDialog::accept();
}

std::optional<std::string> ElementSearchDialog::Choose(QWidget* parent) {
  const auto path = LocateCatalogue(QCoreApplication::applicationDirPath().toStdString());
  CatalogueEntries read;
  if (path) read = ReadCatalogueEntries(*path);
  if (read.entries.empty()) {
    const QString why =
        !path ? QStringLiteral("No element catalogue (elements.txt) was found.")
              : QString::fromStdString(read.error.empty() ? path->string() + " holds no entries"
                                                          : read.error);
    UserPrompts::Current().message(parent, QStringLiteral("Formivex Finder"), why,
                                   QMessageBox::Warning, QMessageBox::Ok);
    return std::nullopt;
  }
  ElementSearchDialog dialog(std::move(read.entries), parent);
  if (dialog.exec() != QDialog::Accepted || dialog.chosenSymbol().empty()) return std::nullopt;
  return dialog.chosenSymbol();
}

}  // namespace formivex
