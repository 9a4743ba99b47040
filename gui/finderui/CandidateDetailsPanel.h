#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "details/FormulaDetails.h"
#include "finderui/CandidateTableModel.h"
#include "isotopes/IsotopePattern.h"
#include "isotopes/IsotopeTable.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace formivex {

class DetailsWidget;
class FragmentPlot;

/// The details dock of the finder window: the selected candidate in the shared details widget
/// (masses, deviation, RDB, rule verdicts, isotope pattern plot), and a box for the measured
/// peaks of the compound. Pasting peaks or pressing "Score all" hands them out through
/// measuredPeaksChanged(), and the window scores every candidate with them; the plot mirrors
/// them. The peaks belong to the query they were given for: a new query clears them.
class CandidateDetailsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit CandidateDetailsPanel(std::shared_ptr<const IsotopeTable> table,
                                 QWidget* parent = nullptr);

  /// Shows a candidate of a query at `measuredMz`, or nothing; with the query's MS/MS peaks,
  /// also what the candidate explains of them (FragmentPlot).
  void showCandidate(const std::optional<CandidateRow>& row, double measuredMz = 0.0,
                     const std::vector<IsotopePeak>& fragmentPeaks = {});

  /// The run shown now is of the query `key`, named `name` for the reader ("m/z 195.0877").
  /// Peaks given for another query are cleared, box and all, and the box says so; peaks given
  /// before any query are taken as this one's.
  void setQuery(const QString& key, const QString& name);
  /// The peaks in the box when they belong to the query `key` (given for it, or before any
  /// query) and read; empty otherwise. Find scores a query with them.
  std::vector<IsotopePeak> peaksFor(const QString& key) const;
  /// The run shown was scored with `peaks` (the box's): they are overlaid again.
  void setScoredPeaks(std::vector<IsotopePeak> peaks);
  /// Marks the measured cluster as belonging to another ion or fitting no candidate
  /// (QueryResult::clusterWarning); empty: neither.
  void showClusterWarning(const QString& text);
  /// The note under the peaks box (cleared peaks, a cluster warning), empty when none.
  QString peaksNote() const;
  /// What the measured cluster says of the elements, with a warning for each hinted element
  /// the element box lacks (scoring/ElementHints.h); empty: nothing.
  void showElementHints(const QString& text);
  QString elementHintsNote() const;
  /// Offers one click that adds the hinted elements `ranges` ("Cl0-2") the box lacks; empty:
  /// nothing to add.
  void offerHintedElements(const QString& ranges);
  QPushButton* addHintsButton() const { return addHints_; }
  /// The details widget of the candidate shown, nullptr when none is.
  DetailsWidget* detailsWidget() const { return widget_; }
  /// The MS/MS plot, shown while the candidate's query has MS/MS peaks.
  FragmentPlot* fragmentPlot() const { return fragmentPlot_; }

  /// Puts the clipboard's text in the peaks box and scores with it.
  void pastePeaks();
  /// Reads the peaks box; a fault is shown under it, peaks go to measuredPeaksChanged().
  void scoreAll();
  /// The reading fault shown under the peaks box, empty when none.
  QString peaksFault() const;

  QPlainTextEdit* peaksEdit() const { return peaksEdit_; }

  /// What the details widget shows of a candidate of a query at `measuredMz`: the neutral
  /// formula as title, the ion's pattern at its m/z, the rules' verdicts, and rows worded as the
  /// candidate table: the ion, "Neutral mass" (u), "Ion m/z", the measured m/z, the deviation in
  /// mDa and ppm, RDB, score and share, each text as `find` writes it (never "-0.00").
  /// With an isotope score, "Isotopes:" gives its similarity over `clusterPeaks` measured peaks
  /// (IsotopeSimilarityText) and the score.
  static FormulaDetails DetailsOf(const Candidate& candidate, double measuredMz,
                                  std::size_t clusterPeaks = 0);

 signals:
  void measuredPeaksChanged(const std::vector<formivex::IsotopePeak>& peaks);
  void addHintedElementsRequested();

 private:
  std::shared_ptr<const IsotopeTable> table_;
  std::vector<IsotopePeak> measured_;
  QScrollArea* detailsArea_ = nullptr;
  QVBoxLayout* widgetLayout_ = nullptr;
  QLabel* nothing_ = nullptr;
  DetailsWidget* widget_ = nullptr;
  FragmentPlot* fragmentPlot_ = nullptr;
  QPlainTextEdit* peaksEdit_ = nullptr;
  QLabel* peaksFault_ = nullptr;
  QLabel* peaksNote_ = nullptr;
  QLabel* hintsNote_ = nullptr;
  QPushButton* addHints_ = nullptr;
  QString query_, queryName_;            ///< of the run shown
  QString peaksQuery_, peaksQueryName_;  ///< the query the peaks were given for
  QString cleared_, clusterWarning_;     ///< the notes under the box
};

}  // namespace formivex
