#include "finderui/SpectrumListModel.h"

#include "finder/CandidateOutput.h"
#include "finderui/BackgroundRelease.h"

namespace formivex {

SpectrumListModel::SpectrumListModel(QObject* parent) : QAbstractTableModel(parent) {}

void SpectrumListModel::releaseRecords() {
  beginResetModel();
  ReleaseInBackground(std::move(records_));
  records_.clear();
  endResetModel();
}

void SpectrumListModel::setRecords(std::vector<SpectrumRecord> records) {
  beginResetModel();
  records_ = std::move(records);
  endResetModel();
}

int SpectrumListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(records_.size());
}

int SpectrumListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant SpectrumListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const SpectrumRecord& record = records_[static_cast<std::size_t>(index.row())];
  if (role == Qt::TextAlignmentRole && index.column() != Label && index.column() != IonType)
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (role == Qt::ToolTipRole && index.column() == Label)
    return tr("Line %1 of the file").arg(record.line);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case Label:
      return QString::fromStdString(record.label);
    case PrecursorMz:
      return record.precursorMz ? QString::fromStdString(MeasuredMzText(*record.precursorMz))
                                : QString();
    case IonType:
      return QString::fromStdString(record.ionType);
    case MsmsPeaks:
      return static_cast<qulonglong>(record.msms.size());
    case Ms1Peaks:
      return static_cast<qulonglong>(record.ms1.size());
    default:
      return {};
  }
}

QVariant SpectrumListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case Label:
      return tr("Spectrum");
    case PrecursorMz:
      return tr("Precursor m/z");
    case IonType:
      return tr("Ion type");
    case MsmsPeaks:
      return tr("MS/MS peaks");
    case Ms1Peaks:
      return tr("MS1 peaks");
    default:
      return {};
  }
}

}  // namespace formivex
