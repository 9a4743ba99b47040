#include "listui/ListTableModel.h"

#include <QPersistentModelIndex>
#include <algorithm>
#include <utility>

namespace formivex {
namespace {
const std::string kNoText;
}  // namespace

ListTableModel::ListTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int ListTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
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
      const std::string& text = cellText(index.row(), index.column());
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
  beginInsertColumns(QModelIndex(), column, column);
  columns_.insert(columns_.begin() + column, Column{title, alignment});
  for (auto& row : rows_) {
    if (static_cast<int>(row.size()) > column) row.insert(row.begin() + column, std::string());
  }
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
  if (rows_.empty()) return;
  beginResetModel();
  rows_.clear();
  itemData_.clear();
  endResetModel();
}

void ListTableModel::setRows(std::vector<std::vector<std::string>> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  itemData_.assign(rows_.size(), 0);
  endResetModel();
}

int ListTableModel::insertListRow(int index, const std::string& column0) {
  if (index < 0) return -1;
  const int row = std::min(index, static_cast<int>(rows_.size()));
  beginInsertRows(QModelIndex(), row, row);
  rows_.insert(rows_.begin() + row, std::vector<std::string>{column0});
  itemData_.insert(itemData_.begin() + row, 0);
  endInsertRows();
  return row;
}

const std::string& ListTableModel::cellText(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0) return kNoText;
  const auto& cells = rows_[row];
  return column < static_cast<int>(cells.size()) ? cells[column] : kNoText;
}

bool ListTableModel::setCellText(int row, int column, std::string text) {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 ||
      column >= static_cast<int>(columns_.size()))
    return false;
  auto& cells = rows_[row];
  if (static_cast<int>(cells.size()) <= column) cells.resize(column + 1);
  cells[column] = std::move(text);
  const QModelIndex changed = index(row, column);
  emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::ToolTipRole});
  return true;
}

quint64 ListTableModel::itemData(int row) const {
  return row >= 0 && row < static_cast<int>(itemData_.size()) ? itemData_[row] : 0;
}

bool ListTableModel::setItemData(int row, quint64 data) {
  if (row < 0 || row >= static_cast<int>(itemData_.size())) return false;
  itemData_[row] = data;
  return true;
}

std::vector<std::vector<std::string>> ListTableModel::rowTexts() const {
  std::vector<std::vector<std::string>> texts;
  texts.reserve(rows_.size());
  for (const auto& row : rows_) {
    std::vector<std::string> cells(columns_.size());
    for (std::size_t c = 0; c < cells.size() && c < row.size(); ++c) cells[c] = row[c];
    texts.push_back(std::move(cells));
  }
  return texts;
}

bool ListTableModel::applyOrder(const std::vector<std::size_t>& order) {
  if (order.size() != rows_.size()) return false;
  // newRowOf[old] = new position; also proves order is a permutation.
  std::vector<int> newRowOf(order.size(), -1);
  for (std::size_t position = 0; position < order.size(); ++position) {
    const std::size_t old = order[position];
    if (old >= order.size() || newRowOf[old] != -1) return false;
    newRowOf[old] = static_cast<int>(position);
  }

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<std::vector<std::string>> rows(rows_.size());
  std::vector<quint64> itemData(itemData_.size());
  for (std::size_t position = 0; position < order.size(); ++position) {
    rows[position] = std::move(rows_[order[position]]);
    itemData[position] = itemData_[order[position]];
  }
  rows_ = std::move(rows);
  itemData_ = std::move(itemData);

  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before)
    after.append(this->index(newRowOf[index.row()], index.column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  return true;
}

}  // namespace formivex
