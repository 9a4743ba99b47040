#pragma once

#include <QPointF>
#include <QWidget>
#include <vector>

#include "finder/Candidate.h"
#include "isotopes/IsotopePattern.h"

class QChart;
class QChartView;
class QLabel;
class QScatterSeries;
class QValueAxis;

namespace formivex {

/// A query's MS/MS spectrum and what one candidate explains of it, as a mirror plot: measured
/// peaks point up (intensity relative to the largest = 100), each explained peak in its own
/// colour and labelled with its fragment ion, the others grey; the explained fragments'
/// calculated m/z point down. Hovering a peak shows its m/z, intensity, fragment, loss and error
/// in ppm; Copy puts the peaks on the clipboard as text.
class FragmentPlot : public QWidget {
  Q_OBJECT

 public:
  explicit FragmentPlot(QWidget* parent = nullptr);

  /// Shows `peaks` (m/z, any intensity unit) with what `candidate` explains of them (its
  /// fragments; none: every peak grey). No peaks: an empty plot.
  void showSpectrum(const std::vector<IsotopePeak>& peaks, const Candidate& candidate);

  /// The text shown for the measured peak nearest `mz` (m/z, intensity, and for an explained one
  /// fragment, loss and error in ppm); empty when no peak is shown.
  QString peakText(double mz) const;
  /// Every peak shown, tab-separated with a header line: m/z, intensity (%), fragment, loss,
  /// calculated m/z, error (ppm).
  QString peaksText() const;
  void copyPeaks();

  QChart* chart() const { return chart_; }

 private:
  struct ShownPeak {
    double mz = 0.0;
    double intensity = 0.0;  ///< relative to the largest shown = 100
    const ExplainedPeak* explained = nullptr;
  };

  void redraw();
  /// Stacks the labels of neighbouring explained peaks so that none covers another.
  void placeLabels();

  std::vector<ShownPeak> shown_;
  Candidate candidate_;  ///< owns the explained peaks shown_ points to
  struct Label {
    QScatterSeries* series;
    QPointF peak;  ///< the top of its peak
  };
  std::vector<Label> labels_;  ///< most intense peak first
  bool placing_ = false;
  QChart* chart_ = nullptr;
  QChartView* chartView_ = nullptr;
  QValueAxis* xAxis_ = nullptr;
  QValueAxis* yAxis_ = nullptr;
  QLabel* summary_ = nullptr;
};

}  // namespace formivex
