#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <vector>

#include "finder/Candidate.h"
#include "isotopes/IsotopePattern.h"

class QChart;
class QTreeWidget;
class QChartView;
class QLabel;
class QScatterSeries;
class QValueAxis;

namespace formivex {

/// A query's MS/MS spectrum and what one candidate explains of it, as a mirror plot: measured
/// peaks point up (intensity relative to the largest = 100), explained ones in one colour, the
/// others grey; the explained fragments' calculated m/z point down in another; a legend names
/// the three above it. Only the most intense explained peaks whose labels fit without overlap are
/// labelled with their fragment ion, next to their peaks (PlaceLabels); hovering any peak shows
/// its m/z, intensity, fragment, loss and error in ppm. Beside the plot, the explained peaks'
/// fragments and losses with their errors; Copy puts the peaks on the clipboard as text.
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
  /// The fragments and losses of the explained peaks, most intense first.
  QTreeWidget* lossList() const { return lossList_; }
  /// The sentence under the plot: how many peaks the candidate explains and how much intensity.
  QString summaryText() const;
  /// The label boxes placed at the last layout, in plot pixels; none intersects another.
  const std::vector<QRectF>& labelBoxes() const { return labelBoxes_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct ShownPeak {
    double mz = 0.0;
    double intensity = 0.0;  ///< relative to the largest shown = 100
    const ExplainedPeak* explained = nullptr;
  };

  void redraw();
  /// Labels the most intense explained peaks that fit without overlap (PlaceLabels).
  void placeLabels();

  std::vector<ShownPeak> shown_;
  Candidate candidate_;  ///< owns the explained peaks shown_ points to
  struct Label {
    QScatterSeries* series;
    QPointF peak;  ///< the top of its peak
  };
  std::vector<Label> labels_;  ///< most intense peak first
  std::vector<QRectF> labelBoxes_;
  bool placing_ = false;
  QChart* chart_ = nullptr;
  QChartView* chartView_ = nullptr;
  QValueAxis* xAxis_ = nullptr;
  QValueAxis* yAxis_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* legend_ = nullptr;  ///< the colours' names
  QTreeWidget* lossList_ = nullptr;
};

}  // namespace formivex
