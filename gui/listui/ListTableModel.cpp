#include "listui/ListTableModel.h"

#include <QPersistentModelIndex>
#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

namespace formivex {
ListTableModel::ListTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int ListTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int ListTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ListTableModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
      const std::string_view text = cellText(index.row(), index.column());
      return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(columns_[index.column()].alignment | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant ListTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size()))
    return QAbstractTableModel::headerData(section, orientation, role);
  switch (role) {
    case Qt::DisplayRole:
      return columns_[section].title;
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(columns_[section].alignment | Qt::AlignVCenter);
    default:
      return {};
  }
}

int ListTableModel::insertListColumn(int index, const QString& title, Qt::Alignment alignment) {
  const int column = std::clamp(index, 0, static_cast<int>(columns_.size()));
  toTextRows();
  beginInsertColumns(QModelIndex(), column, column);
  columns_.insert(columns_.begin() + column, Column{title, alignment});
  if (!order_.empty()) repack(column);
  endInsertColumns();
  return column;
}

QString ListTableModel::columnTitle(int column) const {
  return column >= 0 && column < static_cast<int>(columns_.size()) ? columns_[column].title
                                                                   : QString();
}

Qt::Alignment ListTableModel::columnAlignment(int column) const {
  return column >= 0 && column < static_cast<int>(columns_.size()) ? columns_[column].alignment
                                                                   : Qt::AlignLeft;
}

void ListTableModel::clearRows() {
  if (order_.empty()) return;
  beginResetModel();
  rows_.clear();
  formulaRows_ = FormulaRows();
  typed_ = false;
  order_.clear();
  order_.shrink_to_fit();
  itemData_.clear();
  itemData_.shrink_to_fit();
  endResetModel();
}

void ListTableModel::setRows(const std::vector<std::vector<std::string>>& rows) {
  PackedRows packed;
  for (const auto& row : rows) packed.append(row);
  setRows(std::move(packed));
}

void ListTableModel::setRows(PackedRows rows) {
  std::vector<std::uint32_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::uint32_t{0});
  beginResetModel();
  rows_ = std::move(rows);
  formulaRows_ = FormulaRows();
  typed_ = false;
  order_ = std::move(order);
  itemData_.clear();
  itemData_.shrink_to_fit();
  endResetModel();
}

void ListTableModel::setRows(FormulaRows rows) {
  std::vector<std::uint32_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::uint32_t{0});
  beginResetModel();
  rows_.clear();
  formulaRows_ = std::move(rows);
  typed_ = true;
  order_ = std::move(order);
  itemData_.clear();
  itemData_.shrink_to_fit();
  endResetModel();
}

void ListTableModel::toTextRows() {
  if (!typed_) return;
  PackedRows packed;
  std::array<std::string, 4> cells;
  std::array<std::string_view, 4> views;
  for (std::size_t row = 0; row < formulaRows_.size(); ++row) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
      cells[c].clear();
      formulaRows_.AppendCell(row, static_cast<int>(c), cells[c]);
      views[c] = cells[c];
    }
    packed.append(views.data(), views.size());
  }
  rows_ = std::move(packed);
  formulaRows_ = FormulaRows();
  typed_ = false;
}

int ListTableModel::insertListRow(int index, const std::string& column0) {
  if (index < 0) return -1;
  toTextRows();
  const int row = std::min(index, static_cast<int>(order_.size()));
  const std::string_view cell = column0;
  const std::size_t stored = rows_.append(&cell, 1);
  beginInsertRows(QModelIndex(), row, row);
  order_.insert(order_.begin() + row, static_cast<std::uint32_t>(stored));
  if (!itemData_.empty()) itemData_.insert(itemData_.begin() + row, 0);
  endInsertRows();
  return row;
}

std::string_view ListTableModel::cellText(int row, int column) const {
  if (!holds(row) || column < 0) return {};
  if (typed_) {
    cell_.clear();
    formulaRows_.AppendCell(stored(row), column, cell_);
    return cell_;
  }
  return rows_.cell(stored(row), static_cast<std::size_t>(column));
}

std::optional<FormulaRow> ListTableModel::formulaRow(int row) const {
  if (!typed_ || !holds(row)) return std::nullopt;
  return formulaRows_.row(stored(row));
}

bool ListTableModel::setCellText(int row, int column, std::string text) {
  if (!holds(row) || column < 0 || column >= static_cast<int>(columns_.size())) return false;
  toTextRows();
  // A packed row never changes: the row is stored again with the new cell.
  std::vector<std::string_view> cells = rows_.cells(stored(row));
  if (static_cast<int>(cells.size()) <= column) cells.resize(static_cast<std::size_t>(column) + 1);
  cells[static_cast<std::size_t>(column)] = text;
  order_[static_cast<std::size_t>(row)] =
      static_cast<std::uint32_t>(rows_.append(cells.data(), cells.size()));
  // Replaced versions are dropped once they outnumber the rows shown.
  if (rows_.size() > 2 * order_.size() + 64) repack();
  const QModelIndex changed = index(row, column);
  emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::ToolTipRole});
  return true;
}

quint64 ListTableModel::itemData(int row) const {
  return holds(row) && !itemData_.empty() ? itemData_[static_cast<std::size_t>(row)] : 0;
}

bool ListTableModel::setItemData(int row, quint64 data) {
  if (!holds(row)) return false;
  if (itemData_.empty()) {
    if (data == 0) return true;
    itemData_.assign(order_.size(), 0);
  }
  itemData_[static_cast<std::size_t>(row)] = data;
  return true;
}

std::vector<std::vector<std::string>> ListTableModel::rowTexts() const {
  std::vector<std::vector<std::string>> texts;
  texts.reserve(order_.size());
  for (const std::uint32_t row : order_) {
    std::vector<std::string> cells(columns_.size());
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (typed_) {
        formulaRows_.AppendCell(row, static_cast<int>(c), cells[c]);
      } else {
        cells[c] = rows_.cell(row, c);
      }
    }
    texts.push_back(std::move(cells));
  }
  return texts;
}

void ListTableModel::repack(int insertColumn) {
  PackedRows packed;
  std::vector<std::string_view> cells;
  for (std::uint32_t& row : order_) {
    cells = rows_.cells(row);
    if (insertColumn >= 0 && static_cast<int>(cells.size()) > insertColumn)
      cells.insert(cells.begin() + insertColumn, std::string_view());
    row = static_cast<std::uint32_t>(packed.append(cells.data(), cells.size()));
  }
  rows_ = std::move(packed);
}

bool ListTableModel::applyOrder(const std::vector<std::size_t>& order) {
  if (order.size() != order_.size()) return false;
  // newRowOf[old] = new position; also proves order is a permutation.
  std::vector<int> newRowOf(order.size(), -1);
  for (std::size_t position = 0; position < order.size(); ++position) {
    const std::size_t old = order[position];
    if (old >= order.size() || newRowOf[old] != -1) return false;
    newRowOf[old] = static_cast<int>(position);
  }

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<std::uint32_t> rows(order_.size());
  for (std::size_t position = 0; position < order.size(); ++position)
    rows[position] = order_[order[position]];
  order_ = std::move(rows);
  if (!itemData_.empty()) {
    std::vector<quint64> itemData(itemData_.size());
    for (std::size_t position = 0; position < order.size(); ++position)
      itemData[position] = itemData_[order[position]];
    itemData_ = std::move(itemData);
  }

  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before)
    after.append(this->index(newRowOf[index.row()], index.column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  return true;
}

RowOrder ListTableModel::sortOrder(int column, SortKind kind, bool ascending, int low,
                                   int high) const {
  const std::size_t rowCount = order_.size();
  const int columnCount = static_cast<int>(columns_.size());
  if (!typed_ || column < 0 || column >= columnCount) {
    return SortRowOrder(
        rowCount, columnCount,
        [this, column](std::size_t row) { return cellText(static_cast<int>(row), column); }, column,
        kind, ascending, low, high);
  }
  if (kind == SortKind::Real && column >= kRowRdbColumn && column <= kRowDeviationColumn) {
    return SortRowOrderByValue(
        rowCount,
        [this, column](std::size_t row) {
          return formulaRows_.shownValue(stored(static_cast<int>(row)), column);
        },
        ascending, low, high);
  }
  // Text (and integer) keys of typed rows: the column's cells, made once.
  std::vector<std::string> texts(rowCount);
  for (std::size_t row = 0; row < rowCount; ++row)
    formulaRows_.AppendCell(stored(static_cast<int>(row)), column, texts[row]);
  return SortRowOrder(
      rowCount, columnCount, [&texts](std::size_t row) -> std::string_view { return texts[row]; },
      column, kind, ascending, low, high);
}

}  // namespace formivex
