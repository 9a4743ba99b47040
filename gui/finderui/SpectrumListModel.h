#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "spectra/SpectrumRecord.h"

namespace formivex {

/// The spectra of a file as a table in file order: label, precursor m/z (as the file gives it),
/// ion type, MS/MS peak count, MS1 peak count. Holds the records themselves, for their queries.
class SpectrumListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { Label, PrecursorMz, IonType, MsmsPeaks, Ms1Peaks, ColumnCount };

  explicit SpectrumListModel(QObject* parent = nullptr);

  void setRecords(std::vector<SpectrumRecord> records);
  /// Empties the list, its records freed on a thread of their own (BackgroundRelease.h).
  void releaseRecords();
  const std::vector<SpectrumRecord>& records() const { return records_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<SpectrumRecord> records_;
};

}  // namespace formivex
