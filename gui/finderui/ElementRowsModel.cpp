#include "finderui/ElementRowsModel.h"

#include <QBrush>
#include <QColor>

namespace formivex {
namespace {

std::string& Cell(ElementRowText& row, int column) {
  if (column == ElementRowsModel::Symbol) return row.symbol;
  return column == ElementRowsModel::Min ? row.min : row.max;
}

}  // namespace

ElementRowsModel::ElementRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ElementRowsModel::setRows(std::vector<ElementRowText> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  faults_.clear();
  endResetModel();
}

int ElementRowsModel::appendRow(ElementRowText row) {
  const int index = static_cast<int>(rows_.size());
  beginInsertRows({}, index, index);
  rows_.push_back(std::move(row));
  endInsertRows();
  return index;
}

void ElementRowsModel::removeRowAt(int row) {
  if (row < 0 || row >= rowCount()) return;
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
  setFaults({});
}

void ElementRowsModel::setSymbol(int row, const std::string& symbol) {
  setData(index(row, Symbol), QString::fromStdString(symbol), Qt::EditRole);
}

void ElementRowsModel::setFaults(std::map<int, QString> faults) {
  faults_ = std::move(faults);
  if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

QString ElementRowsModel::fault(int row) const {
  const auto found = faults_.find(row);
  return found == faults_.end() ? QString() : found->second;
}

int ElementRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ElementRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant ElementRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  ElementRowText row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return QString::fromStdString(Cell(row, index.column()));
    case Qt::ToolTipRole:
      return fault(index.row());
    case Qt::BackgroundRole:
      if (!fault(index.row()).isEmpty()) return QBrush(QColor(255, 210, 210));
      return {};
    case Qt::TextAlignmentRole:
      return index.column() == Symbol ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                      : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant ElementRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  switch (section) {
    case Symbol:
      return QStringLiteral("Element");
    case Min:
      return QStringLiteral("Min");
    case Max:
      return QStringLiteral("Max");
    default:
      return {};
  }
}

Qt::ItemFlags ElementRowsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool ElementRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount()) return false;
  Cell(rows_[static_cast<std::size_t>(index.row())], index.column()) =
      value.toString().trimmed().toStdString();
  faults_.erase(index.row());
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
  return true;
}

}  // namespace formivex
