#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <optional>
#include <vector>

#include "finder/Candidate.h"

namespace formivex {

/// One line of the finder window's results: a candidate of one query.
struct CandidateRow {
  std::size_t query = 0;         ///< index of its query in the run, from 0
  QString queryText;             ///< the query as shown: its label, else its measured m/z
  Candidate candidate;           ///< with its isotope score and score once scored
  std::size_t clusterPeaks = 0;  ///< peaks of the measured cluster it was scored against; 0: none
  /// Where the run's ranking of its query holds it whole: list and place in the list. The
  /// row's own copy may leave out what the table does not show (the explained peaks).
  std::size_t list = 0;
  std::size_t position = 0;
};

/// The candidates of a run as a table, the columns a chemist reads first leading: query,
/// formula, adduct, ppm, share (percent of the query), score, isotope similarity
/// (IsotopeSimilarityText; the isotope score in its tooltip), rules ("5/6" passed; each
/// verdict in its tooltip), then ion, mass, m/z, mDa, RDB. Cell texts are the command line's
/// (CandidateCellTexts with scores); SortRole gives the value a column sorts by (numbers as
/// numbers).
class CandidateTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column {
    Query,
    Formula,
    Adduct,
    Ppm,
    Share,
    Score,
    Isotopes,
    Rules,
    Ion,
    Mass,
    Mz,
    MilliDalton,
    Rdb,
    ColumnCount
  };
  static constexpr int SortRole = Qt::UserRole;

  explicit CandidateTableModel(QObject* parent = nullptr);

  void setRows(std::vector<CandidateRow> rows);
  /// Empties the table, its rows freed on a thread of their own (BackgroundRelease.h).
  void releaseRows();
  const std::vector<CandidateRow>& rows() const { return rows_; }

  /// The column titles and the given rows' cells, tab-separated, one line each (header first),
  /// every line ending in a line feed.
  QString tabSeparatedText(const std::vector<int>& rows) const;
  /// The text of a cell as shown.
  QString cellText(int row, int column) const;
  /// The tooltip of a cell: each rule's verdict, the raw isotope score, ppm with mDa.
  QString toolTip(int row, int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<CandidateRow> rows_;
  std::vector<QStringList> texts_;  ///< CandidateCellTexts per row
};

}  // namespace formivex
