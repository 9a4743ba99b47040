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
class QVBoxLayout;

namespace formivex {

class DetailsWidget;
class FragmentPlot;

/// The details dock of the finder window: the selected candidate in the shared details widget
/// (masses, deviation, RDB, rule verdicts, isotope pattern plot), and a box for the measured
/// peaks of the compound. Pasting peaks or pressing "Score all" hands them out through
/// measuredPeaksChanged(), and the window scores every candidate with them; the plot overlays
/// them.
class CandidateDetailsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit CandidateDetailsPanel(std::shared_ptr<const IsotopeTable> table,
                                 QWidget* parent = nullptr);

  /// Shows a candidate of a query at `measuredMz`, or nothing; with the query's MS/MS peaks,
  /// also what the candidate explains of them (FragmentPlot).
  void showCandidate(const std::optional<CandidateRow>& row, double measuredMz = 0.0,
                     const std::vector<IsotopePeak>& fragmentPeaks = {});
  /// The details widget of the candidate shown, nullptr when none is.
  DetailsWidget* detailsWidget() const { return widget_; }
  /// The MS/MS plot, shown while the candidate's query has MS/MS peaks.
  FragmentPlot* fragmentPlot() const { return fragmentPlot_; }

  /// Drops the measured peaks of an earlier run (the box keeps its text, to score again).
  void forgetMeasuredPeaks() { measured_.clear(); }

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
  static FormulaDetails DetailsOf(const Candidate& candidate, double measuredMz);

 signals:
  void measuredPeaksChanged(const std::vector<formivex::IsotopePeak>& peaks);

 private:
  std::shared_ptr<const IsotopeTable> table_;
  std::vector<IsotopePeak> measured_;
  QVBoxLayout* widgetLayout_ = nullptr;
  QLabel* nothing_ = nullptr;
  DetailsWidget* widget_ = nullptr;
  FragmentPlot* fragmentPlot_ = nullptr;
  QPlainTextEdit* peaksEdit_ = nullptr;
  QLabel* peaksFault_ = nullptr;
};

}  // namespace formivex
