#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "report/SpectrumSummary.h"
#include "spectra/SpectrumRecord.h"

namespace formivex {

/// The run overview: one row per spectrum of the file opened, in file order: its label,
/// precursor m/z and retention time from the file, and once searched its best candidate
/// (formula, ion type, share), the explained MS/MS intensity, the isotope similarity and the
/// fit flags (scoring/RunSummary.h). Cell texts are the summary file's (SpectrumSummaryCells);
/// SortRole gives numbers as numbers, a missing value below every number.
class RunOverviewModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column {
    Label,
    PrecursorMz,
    RetentionTime,
    Formula,
    IonType,
    Share,
    ExplainedIntensity,
    IsotopeSimilarity,
    Flags,
    ColumnCount
  };
  static constexpr int SortRole = Qt::UserRole;

  explicit RunOverviewModel(QObject* parent = nullptr);

  /// One row per record, not yet searched: label, m/z, retention time and the file's ion type.
  void setSpectra(const std::vector<SpectrumRecord>& records);
  /// The summary of spectrum `row` once searched; out of range: ignored.
  void setSummary(int row, SpectrumSummaryRow summary);
  /// The searched rows in file order, as SpectrumSummaryText writes them.
  std::vector<SpectrumSummaryRow> searchedSummaries() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<SpectrumSummaryRow> rows_;
  std::vector<bool> searched_;
  std::vector<QStringList> texts_;
};

}  // namespace formivex
