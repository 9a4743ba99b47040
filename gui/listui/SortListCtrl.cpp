/*
 * Shows a table whose rows sort themselves when a column header is clicked. Cell and row calls are
 * passed on to the ListTableModel, with text turned into UTF-8 on the way in and back into QString
 * on the way out. A click runs through OnHeaderItemClick(), which settles direction and arrow and
 * then picks a sort by the kind declared for the column. All sorts end in sortRows(), which first
 * asks the model for an order and applies it only if one was made. A column's kind is looked up at
 * each click, so it has to be declared before the click that should use it.
 */
#include "listui/SortListCtrl.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <algorithm>
#include <new>
#include <utility>

#include "listui/SortListHeader.h"

namespace formivex {
namespace {

// The wait cursor for the lifetime of one sort; calls nest.
class WaitCursor {
 public:
  // Without a QGuiApplication there is no cursor to change, so the cast gives null and both halves
  // of the class do nothing.
  WaitCursor() : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (shown_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (shown_) QGuiApplication::restoreOverrideCursor();
  }
  // A copy would restore the cursor twice for a single override.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  // Qt keeps override cursors on a stack, so the destructor may pop one only if the constructor
  // pushed one.
  bool shown_;
};

// The sign is tested before the cast: -1 would become 4294967295 with a 32-bit unsigned, which is
// also what declaring column -1 stores, and the two would match.
bool Contains(const std::vector<unsigned>& columns, int column) {
  return column >= 0 &&
         std::find(columns.begin(), columns.end(), static_cast<unsigned>(column)) != columns.end();
}

std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

// Model and header are children of the view, so Qt deletes them with it and the raw pointers need
// no cleanup.
SortListCtrl::SortListCtrl(QWidget* parent)
    : QTableView(parent), model_(new ListTableModel(this)), header_(new SortListHeader(this)) {
  setHorizontalHeader(header_);
  setModel(model_);
  setShowGrid(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Qt's built-in sorting stays off because the sectionClicked connection below does the work;
  // with both active, a click would sort twice.
  setSortingEnabled(false);
  setTabKeyNavigation(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  verticalHeader()->hide();
  // Uniform row heights keep very long lists fast to lay out and scroll.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  fitRowHeight();
  connect(header_, &QHeaderView::sectionClicked, this, &SortListCtrl::OnHeaderItemClick);
}

SortListCtrl::~SortListCtrl() = default;

void SortListCtrl::insertColumn(int index, const QString& title, int width,
                                Qt::Alignment alignment) {
  // The width is set on the index the model returns, not on the one passed in. A width of 0 takes
  // the header's hint, which already includes room for the sort arrow.
  const int column = model_->insertListColumn(index, title, alignment);
  setColumnWidth(column, width > 0 ? width : header_->sectionSizeHint(column));
}

int SortListCtrl::columnCount() const { return model_->columnCount(); }

void SortListCtrl::deleteAllItems() { model_->clearRows(); }

int SortListCtrl::insertItem(int index, const QString& column0) {
  return model_->insertListRow(index, ToUtf8(column0));
}

bool SortListCtrl::setItemText(int row, int column, const QString& text) {
  return model_->setCellText(row, column, ToUtf8(text));
}

QString SortListCtrl::itemText(int row, int column) const {
  const std::string_view text = model_->cellText(row, column);
  // The size is passed along because a string_view need not end in a null character.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int SortListCtrl::itemCount() const { return model_->rowCount(); }

void SortListCtrl::setItemData(int row, quint64 data) { model_->setItemData(row, data); }

quint64 SortListCtrl::itemData(int row) const { return model_->itemData(row); }

void SortListCtrl::setRows(const std::vector<std::vector<std::string>>& rows) {
  model_->setRows(rows);
}

void SortListCtrl::setRows(PackedRows rows) { model_->setRows(std::move(rows)); }

void SortListCtrl::setRows(FormulaRows rows) { model_->setRows(std::move(rows)); }

std::vector<std::vector<std::string>> SortListCtrl::rowTexts() const { return model_->rowTexts(); }

// Selection ranges come in no promised row order, so the smallest top wins: ranges 7-7 and 3-5
// give 3.
int SortListCtrl::selectedRow() const {
  const QItemSelectionModel* selection = selectionModel();
  if (selection == nullptr) return -1;
  int first = -1;
  for (const QItemSelectionRange& range : selection->selection()) {
    if (range.isValid() && (first == -1 || range.top() < first)) first = range.top();
  }
  return first;
}

ListTableModel* SortListCtrl::listModel() const { return model_; }

void SortListCtrl::AddIntegerColumn(int column) { integerColumns_.push_back(column); }

void SortListCtrl::AddRealColumn(int column) { realColumns_.push_back(column); }

bool SortListCtrl::IsIntegerColumn(int column) const { return Contains(integerColumns_, column); }

bool SortListCtrl::IsRealColumn(int column) const { return Contains(realColumns_, column); }

bool SortListCtrl::SortByText(int column, bool ascending, int low, int high) {
  return sortRows(column, SortKind::Text, ascending, low, high);
}

bool SortListCtrl::SortByInteger(int column, bool ascending, int low, int high) {
  return sortRows(column, SortKind::Integer, ascending, low, high);
}

bool SortListCtrl::SortByReal(int column, bool ascending, int low, int high) {
  return sortRows(column, SortKind::Real, ascending, low, high);
}

int SortListCtrl::sortColumn() const { return sortColumn_; }

bool SortListCtrl::ascending() const { return ascending_; }

int SortListCtrl::arrowColumn() const { return header_->arrowColumn(); }

void SortListCtrl::OnHeaderItemClick(int column) {
  // Only the header calls this, with one of its sections; anything else changes nothing.
  if (column < 0 || column >= columnCount()) return;
  // A fresh control starts with column 0 and ascending, so a first click on column 0 sorts
  // descending, while a first click on column 2 sorts ascending.
  ascending_ = column == sortColumn_ ? !ascending_ : true;
  sortColumn_ = column;
  // Direction and arrow change before the sort and whatever its result, so they also move on a
  // list too short to sort.
  header_->setArrow(column, ascending_);
  if (IsIntegerColumn(column)) {
    SortByInteger(column, ascending_);
  } else if (IsRealColumn(column)) {
    SortByReal(column, ascending_);
  } else {
    SortByText(column, ascending_);
  }
}

void SortListCtrl::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange) fitRowHeight();
}

void SortListCtrl::fitRowHeight() {
  // Text height plus four pixels: a font 16 pixels high gives rows of 20. changeEvent() calls this
  // again because the section size does not follow the font by itself.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

bool SortListCtrl::sortRows(int column, SortKind kind, bool ascending, int low, int high) {
  // Declared first, so the cursor comes back on each way out, exceptions included.
  WaitCursor wait;
  // The keys of millions of rows may not fit in what memory is left: then nothing moves.
  RowOrder result;
  try {
    result = model_->sortOrder(column, kind, ascending, low, high);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!result.sorted) return false;
  model_->applyOrder(result.order);
  return true;
}

}  // namespace formivex
